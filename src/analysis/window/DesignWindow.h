#pragma once
// DesignWindow: finds the element's size for the entered frequency, and
// hands it to the main window's fields.
//
//   goal, what to keep, limits, feed, gap, reference, SWR limit
//       --Design--> DesignStarter --> electrical::DesignRun (nec2c)
//       --after each round--> the progress line, the best so far
//       --at its end--> the answer's figures (electrical::DesignFigures)
//       --> AnalysisStarter: the full analysis of the final design
//       --its reports--> resonance, SWR band, convergence, average gain
//   widest band: a WidestBandStarter instead, the table of the ratios
//       tried, the widest band's design analysed as above
//   Use these dimensions --> the DesignUser (the main window's fields,
//       then its analysis window)
//
// A cancelled search keeps the best design so far, and no analysis is run
// for it. What reacts to the user runs guarded (HandlerGuard).

#include "AnalysisRun.h"
#include "DesignFigures.h"
#include "DesignSearch.h"
#include "DesignStart.h"
#include "HandlerGuard.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FieldSpinBox;
class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QTableWidget;

// Where the design window starts from: the main window's element and
// frequency, with the analysis's feed and gap.
struct DesignSettings {
    double diameterCm = 15, lengthCm = 30, frequencyMHz = 7.1;
    electrical::FeedLayout layout = electrical::FeedLayout::WideEdges;
    double gapCm = 1.0;
    double referenceOhms = 50;
    int fieldDecimals = 1; // how the main window's fields round D and L
};

// The design the user takes: D and L as the fields round them.
struct DesignedElement {
    double diameterCm = 0, lengthCm = 0;
    electrical::FeedLayout layout = electrical::FeedLayout::WideEdges;
    double gapCm = 1.0;
};
using DesignUser = std::function<void(const DesignedElement &)>;

class DesignWindow : public QWidget,
                     public DesignReceiver,
                     public WidestBandReceiver,
                     public AnalysisReceiver,
                     public HandlerGuard {
    Q_OBJECT

public:
    // Null starters run nec2c.
    explicit DesignWindow(const DesignSettings &settings, QWidget *parent = nullptr, DesignStarter design = {},
                          AnalysisStarter analysis = {}, WidestBandStarter band = {});
    ~DesignWindow() override;

    QComboBox *goal; // resonance, best match, widest band
    QComboBox *keep; // the ratio, Diameter, Length
    FieldSpinBox *maxLength;
    FieldSpinBox *maxDiameter;
    QComboBox *feed;
    FieldSpinBox *gap;
    FieldSpinBox *referenceImpedance;
    FieldSpinBox *swrLimit;
    QPushButton *designButton;
    QPushButton *cancelButton;
    QPushButton *bestMatchButton; // shown when X does not cross zero
    QPushButton *useButton;
    QLabel *progressText;
    QLabel *messageText; // the search's sentence: outside the limits, no resonance, a failure
    QLabel *sizeText;
    QLabel *matchText;
    QLabel *trimmingText;
    QLabel *solvesText;
    QLabel *analysisText; // the analysis's state
    QLabel *resonanceText;
    QLabel *bandText;
    QLabel *convergenceText;
    QLabel *gainText;
    // The widest band's candidates, widest first; the best marked.
    QTableWidget *bandTable;

    // Where Use these dimensions goes; without one the button stays off.
    void setDesignUser(DesignUser user);
    void setDesignStarter(DesignStarter starter);
    void setAnalysisStarter(AnalysisStarter starter);
    void setWidestBandStarter(WidestBandStarter starter);
    // How the main window's fields round D and L (DesignSettings::fieldDecimals).
    void setFieldDecimals(int decimals);

    electrical::DesignRequest request() const;
    bool designing() const { return m_designing; }
    bool analysing() const { return m_analysing; }
    const std::optional<electrical::DesignOutcome> &outcome() const { return m_outcome; }
    // The final analysis's sweep, the entered frequency's point among them.
    const std::vector<electrical::NecPoint> &sweep() const { return m_points; }

    void design();
    // Stops the search (keeping the best so far) or the analysis.
    void cancel();
    // Switches the goal to best match and designs again.
    void designBestMatch();
    void useDimensions();

    void designProgressed(int round, int solves, const electrical::DesignOutcome &best) override;
    void designFinished(const electrical::DesignOutcome &outcome, int rounds, int solves) override;
    void designFailed(const QString &message) override;

    void bandProgressed(int ended, int count, int solves) override;
    void bandFinished(const std::vector<electrical::BandCandidate> &table, int solves) override;
    void bandFailed(const QString &message) override;

    void gridReady(const electrical::SweepGrid &) override {}
    void enteredReady(const electrical::NecPoint &point) override;
    void pointReady(const electrical::NecPoint &point) override;
    void pointOmitted(double, const QString &) override {}
    void progressed(int done, int total) override;
    void resonanceFound(const electrical::Resonance &resonance) override;
    void convergenceFound(const electrical::Convergence &convergence) override;
    void convergenceLost(electrical::Convergence::At at, const QString &message) override;
    void smallAntennaFound(const electrical::SmallAntennaFigures &) override {}
    void runFinished() override;
    void runFailed(const QString &message) override;

signals:
    // Once the search and the analysis after it have ended, whatever ended them.
    void designEnded();

private:
    QLayout *buildInputs();
    void buildBandTable();
    void finishWith(const electrical::DesignOutcome &outcome, const QString &solves);
    QString refusedInputs() const;
    bool widestBand() const;
    void showDesign(const electrical::DesignOutcome &outcome);
    void showTable(const std::vector<electrical::BandCandidate> &table);
    void clearAnswer();
    void startAnalysis();
    void endAnalysis(const QString &state);
    // The band below the SWR limit, from the analysis's points held.
    void showBand();
    void setBusy();
    QString shown(const std::string &figure) const;
    static void setWrong(QLabel *label, bool wrong);

    DesignSettings m_settings;
    DesignStarter m_designStarter;
    AnalysisStarter m_analysisStarter;
    WidestBandStarter m_bandStarter;
    DesignUser m_user;
    std::unique_ptr<DesignRunning> m_design;
    std::unique_ptr<AnalysisRun> m_analysis;
    bool m_designing = false, m_analysing = false;
    bool m_cancelled = false; // the search under way was stopped by the user
    std::optional<electrical::DesignOutcome> m_outcome;
    electrical::DesignRequest m_asked; // the request of the design shown
    std::vector<electrical::NecPoint> m_points;
    std::optional<electrical::NecPoint> m_entered;
    QStringList m_convergence; // at the frequency, and at the resonance
};
