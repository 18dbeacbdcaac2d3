#pragma once
// AnalysisWindow: what two elements do electrically as a dipole, for the
// element the main window's fields held when it was opened.
//
//   feed, gap, band inputs --(a pause after a change)--> AnalysisStarter
//       --> AnalysisRun (nec2c processes) --reports, each with its values-->
//       the AnalysisReceiver functions below --> AnalysisCharts, the figure
//       labels, DipoleSketch
//   reference impedance --> SWR and figures recomputed from the points held
//   Save buttons --> save dialog --> electrical::touchstone / sweepCsv /
//       the reported deck --> writeFileBytes (atomic)
//
// The window holds the sweep's points as they come, sorted by frequency,
// and the latest rational fit through them when the run solves only some
// of the band: the plots then draw the fit and mark the solves, and every
// figure read off the fit says so (AnalysisFit.cpp). The model's
// arithmetic and the files' texts are in src/electrical, the solvers'
// processes in src/analysis/solver. What reacts to the user runs
// guarded, as the main window's handlers do (HandlerGuard): a fault is
// shown in the error box.

#include "AnalysisRun.h"
#include "FieldSpinBox.h"
#include "FigureTexts.h"
#include "HandlerGuard.h"
#include "NecOutput.h"
#include "SweepReport.h"
#include "Touchstone.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <complex>
#include <functional>
#include <optional>
#include <vector>

class AnalysisCharts;
class DesignWindow;
class DipoleSketch;
class MatchPanel;
class QComboBox;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QTimer;

class AnalysisWindow : public QWidget, public AnalysisReceiver, public HandlerGuard {
    Q_OBJECT

public:
    // D and L in cm, f in MHz, as the fields read. A null starter runs nec2c.
    AnalysisWindow(double diameterCm, double lengthCm, double frequencyMHz, QWidget *parent = nullptr,
                   AnalysisStarter starter = {});
    ~AnalysisWindow() override;

    QComboBox *feed;
    // Each takes "." or "," and keeps what is typed; one outside its range
    // warns, and the analysis waits until it is back inside.
    FieldSpinBox *gap;
    FieldSpinBox *referenceImpedance;
    FieldSpinBox *bandStart;
    FieldSpinBox *bandStop;
    FieldSpinBox *bandPoints;
    QPushButton *cancelButton;
    QPushButton *saveTouchstoneButton;
    QPushButton *saveCsvButton;
    QPushButton *saveDeckButton;
    QPushButton *designButton; // Design for the frequency...
    QProgressBar *progressBar;
    QLabel *status;
    // The figures at the entered frequency, one label each, in the order
    // of electrical::FigureTexts, then the resonance and the convergence.
    QLabel *impedanceText;
    QLabel *swrText;
    QLabel *lengthText;
    QLabel *capacitanceText;
    QLabel *loadingText;
    QLabel *bandwidthText;
    QLabel *meshText;
    QLabel *gainText;
    QLabel *resonanceText;
    QLabel *convergenceText;          // at the entered frequency
    QLabel *resonanceConvergenceText; // at the resonance, or where X is closest to 0
    QLabel *omittedText;              // the band frequencies left out, and why
    QLabel *assumptionsText;
    AnalysisCharts *charts;
    DipoleSketch *sketch;
    // The user's measurement and the matching networks, shown below the
    // plots by matchButton; their sweeps are drawn over the model's.
    QPushButton *matchButton;
    MatchPanel *matchPanel;

    AnalysisRequest request() const;
    const std::vector<electrical::NecPoint> &points() const { return m_points; }
    const std::optional<electrical::SweepFit> &fit() const { return m_fit; }
    bool running() const { return m_running; }

    // Reports from the run, in any order of frequency (see AnalysisReceiver).
    // The grid is kept, and shown with the next figures.
    void gridReady(const electrical::SweepGrid &grid) override;
    void enteredReady(const electrical::NecPoint &point) override;
    // A point read off the fit never takes the place of one solved there.
    void pointReady(const electrical::NecPoint &point) override;
    // The latest is kept and drawn; the status line says how far it agrees.
    void fitReady(const electrical::SweepFit &fit) override;
    // Never plotted nor saved; the entered frequency's figures then say why.
    void pointOmitted(double frequencyMHz, const QString &reason) override;
    void progressed(int done, int total) override;
    void resonanceFound(const electrical::Resonance &resonance) override;
    void convergenceFound(const electrical::Convergence &convergence) override;
    void smallAntennaFound(const electrical::SmallAntennaFigures &figures) override;
    void convergenceLost(electrical::Convergence::At at, const QString &message) override;
    void runFinished() override;
    void runFailed(const QString &message) override;

    // Opens a design window for this element and frequency, with the feed,
    // gap and reference set here; told through designOpened.
    DesignWindow *designClick();

    // Starts the analysis afresh from the inputs; stops one under way.
    void recompute();
    void cancel();

    // The sweep as the files hold it: the band's points with the one at the
    // entered frequency among them (in place of one read off the fit there).
    std::vector<electrical::NecPoint> savedSweep() const;
    // What the save buttons write, to a path; throw FileWriteError.
    void saveTouchstone(const QString &path) const;
    void saveCsv(const QString &path) const;
    void saveDeck(const QString &path) const;

    // Asks for the name to save under; without one, nothing can be saved.
    using SaveNameAsker =
        std::function<std::optional<QString>(QWidget *parent, const QStringList &filters, const QString &name)>;
    void setSaveNameAsker(SaveNameAsker ask) { m_askName = std::move(ask); }

signals:
    // After every report has been shown; tests and benchmarks wait on it.
    void analysisEnded();
    // A design window opened from here, for whoever takes its dimensions.
    void designOpened(DesignWindow *window);

protected:
    virtual std::optional<QString> askSaveFileName(const QString &filter, const QString &name);

private:
    QLayout *buildInputs();
    // The inputs a run is made from, and what is wrong with them: each
    // input outside its range, by its range; empty when a run may start.
    QList<FieldSpinBox *> solvedInputs() const;
    QString refusedInputs() const;
    void scheduleRecompute();
    void showFigures();
    // A figure's text as the window shows it.
    QString shown(const std::string &figure) const;
    QString extrapolationText() const;
    void setRunning(bool running);
    void saveWith(const QString &filter, const QString &suffix, void (AnalysisWindow::*write)(const QString &) const);
    electrical::SweepSource source() const;
    // What the status line says of a sweep under way, and of one that has
    // ended, where some of its figures come from the fit.
    QString runningStatus(int done, int total) const;
    QString fittedDoneStatus() const;
    // Said beside a figure at a frequency the fit gives, empty for a solve.
    QString fitNote(const electrical::NecPoint &point) const;
    bool anyFitted() const;
    // Two reports of one frequency, as the solver's list and the text it
    // printed may differ in the last bits.
    static bool sameFrequency(double a, double b);

    double m_diameterCm, m_lengthCm, m_frequencyMHz;
    AnalysisStarter m_starter;
    std::unique_ptr<AnalysisRun> m_run;
    QTimer *m_pause;
    QTimer *m_replot; // points come in bursts: the plots follow at most every 100 ms
    void replot();
    // The panel follows the sweep while it shows.
    void updateMatch();
    int m_matchGrowth = 0; // what the window grew by to show the panel
    std::vector<electrical::NecPoint> m_points;
    std::optional<electrical::SweepFit> m_fit; // the latest, while it belongs to this run
    int m_bandPoints = 0;                      // as the run was asked for
    int m_done = 0, m_total = 0;               // as last reported
    std::optional<electrical::NecPoint> m_entered;
    std::vector<std::pair<double, QString>> m_omitted;
    QString m_enteredOmitted;
    std::optional<electrical::Resonance> m_resonance;
    std::optional<electrical::Convergence> m_convergenceAtEntered, m_convergenceAtResonance;
    std::optional<electrical::SmallAntennaFigures> m_small;
    QString m_convergenceLostAtEntered, m_convergenceLostAtResonance;
    bool m_running = false;
    bool m_failed = false;
    electrical::SweepGrid m_grid; // as last reported; empty until then
    QString m_stopped;  // why the last run ended early, if it did
    QString m_refused;  // why no run started, if none did
    QString m_saveFolder;
    SaveNameAsker m_askName;
};
