/*
 * Runs the electrical analysis of one element and shows what each run reports: the window is the
 * AnalysisReceiver of its own runs and keeps every report in members that showFigures, replot,
 * updateMatch and the status line read. An edit to the solved inputs waits in a pause timer, then
 * recompute cancels any run, clears every kept report and starts a new run through the starter.
 * Point reports are merged into a frequency-ordered list and drawn at most once every 100 ms
 * through a second timer. runFinished, runFailed and cancel each close a run by writing the
 * status, calling setRunning(false) and emitting analysisEnded. The match panel is given the sweep
 * only while it is shown.
 */
#include "AnalysisWindow.h"

#include "AnalysisCharts.h"
#include "Contour.h"
#include "DecimalText.h"
#include "DesignWindow.h"
#include "DipoleSketch.h"
#include "FieldSpinBox.h"
#include "FigureWidgets.h"
#include "FitTexts.h"
#include "MatchPanel.h"
#include "OmittedPoints.h"
#include "DipoleStatics.h"
#include "TextFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using electrical::NecPoint;

namespace {

// Long enough that typing "2.5" starts one run, not three.
constexpr int RecomputePauseMs = 400;

} // namespace

AnalysisWindow::AnalysisWindow(double diameterCm, double lengthCm, double frequencyMHz, QWidget *parent,
                               AnalysisStarter starter)
    : QWidget(parent, Qt::Window), HandlerGuard(this), m_diameterCm(diameterCm), m_lengthCm(lengthCm),
      m_frequencyMHz(frequencyMHz), m_starter(starter ? std::move(starter) : AnalysisStarter(&startNecAnalysis))
{
    // Negated tests also refuse NaN; the throw leaves no window for such an element.
    if (!(diameterCm > 0) || !(lengthCm > 0))
        throw std::runtime_error("There is no element to analyse with a Diameter of "
                                 + nevik::ShortestText(diameterCm) + " cm and a Length of "
                                 + nevik::ShortestText(lengthCm) + " cm");
    if (!(frequencyMHz > 0))
        throw std::runtime_error("There is no analysis at a Frequency of " + nevik::ShortestText(frequencyMHz)
                                 + " MHz");
    // Closing deletes the window, and the destructor then cancels any run still reporting to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Electrical analysis - %1 x %2 cm")
                       .arg(diameterCm, 0, 'f', 1)
                       .arg(lengthCm, 0, 'f', 1));
    resize(1080, 680);

    // Single-shot, so each start restarts the 400 ms wait.
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(RecomputePauseMs);
    connect(m_pause, &QTimer::timeout, this, [this] { guarded([this] { recompute(); }); });

    // Gathers point reports that arrive close together into one redraw.
    m_replot = new QTimer(this);
    m_replot->setSingleShot(true);
    m_replot->setInterval(100);
    connect(m_replot, &QTimer::timeout, this, [this] { guarded([this] { replot(); }); });

    QLayout *inputs = buildInputs();

    charts = new AnalysisCharts(this);
    sketch = new DipoleSketch(this);
    sketch->setElement(nevik::ThinnedContour(diameterCm, lengthCm, 0.05), lengthCm);

    impedanceText = figureLabel(this);
    swrText = figureLabel(this);
    lengthText = figureLabel(this);
    capacitanceText = figureLabel(this);
    loadingText = figureLabel(this);
    bandwidthText = figureLabel(this);
    meshText = figureLabel(this);
    gainText = figureLabel(this);
    resonanceText = figureLabel(this);
    convergenceText = figureLabel(this);
    resonanceConvergenceText = figureLabel(this);
    omittedText = figureLabel(this);
    assumptionsText = figureLabel(this);
    assumptionsText->setText(shown(electrical::assumptionsSentence()));
    QFont big = impedanceText->font();
    big.setBold(true);
    impedanceText->setFont(big);

    auto *figures = new QVBoxLayout;
    figures->addWidget(sketch);
    for (QLabel *label : {impedanceText, swrText, lengthText, capacitanceText, loadingText, bandwidthText,
                          resonanceText, meshText, gainText, convergenceText, resonanceConvergenceText,
                          omittedText})
        figures->addWidget(label);
    figures->addStretch(1);
    figures->addWidget(assumptionsText);

    auto *middle = new QHBoxLayout;
    middle->addWidget(charts, 3);
    middle->addLayout(figures, 2);

    designButton = new QPushButton(QStringLiteral("D&esign for the frequency..."), this);
    designButton->setAutoDefault(false);
    connect(designButton, &QPushButton::clicked, this, [this] { guarded([this] { designClick(); }); });

    matchPanel = new MatchPanel(this);
    matchPanel->setVisible(false);
    matchButton = new QPushButton(QStringLiteral("Matc&hing and measurement"), this);
    matchButton->setCheckable(true);
    matchButton->setAutoDefault(false);
    matchButton->setToolTip(QStringLiteral("Your analyser's measurement beside the model, and the networks that "
                                           "match the element to the line"));
    connect(matchButton, &QPushButton::toggled, this, [this](bool on) {
        guarded([this, on] {
            // The window grows by the panel rather than squeezing the plots
            // and figures above it, as far as the screen has room, and gives
            // back what it took when the panel goes.
            const int panelHeight = matchPanel->sizeHint().height() + layout()->spacing();
            matchPanel->setVisible(on);
            if (!isMaximized() && !isFullScreen()) {
                if (on) {
                    const QScreen *s = screen();
                    // The room is what lies between the window's frame and the screen's usable
                    // bottom; without a screen the window grows by the whole panel.
                    const int room = s ? s->availableGeometry().bottom() - frameGeometry().bottom() : panelHeight;
                    // Room of 120 against a panel of 200 grows the window by 120, and 120 is what
                    // hiding gives back.
                    m_matchGrowth = std::clamp(room, 0, panelHeight);
                    resize(width(), height() + m_matchGrowth);
                } else {
                    // Never below the height the layout needs.
                    resize(width(), std::max(minimumSizeHint().height(), height() - m_matchGrowth));
                    m_matchGrowth = 0;
                }
            }
            // Showing the panel gives it the sweep at once; hidden, updateMatch returns without
            // touching it.
            updateMatch();
        });
    });
    connect(matchPanel, &MatchPanel::measurementChanged, this,
            [this](const std::vector<NecPoint> &points, const QString &name) {
                guarded([&] { charts->setMeasurement(points, name); });
            });
    connect(matchPanel, &MatchPanel::matchedChanged, this,
            [this](const std::vector<NecPoint> &points) { guarded([&] { charts->setMatched(points); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(status, 1);
    buttons->addWidget(designButton);
    buttons->addWidget(matchButton);
    buttons->addWidget(saveTouchstoneButton);
    buttons->addWidget(saveCsvButton);
    buttons->addWidget(saveDeckButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(middle, 1);
    layout->addWidget(matchPanel);
    layout->addLayout(buttons);

    // The band's defaults come from the element and frequency; signals are blocked so setting
    // three boxes does not start the pause three times.
    const electrical::Band band = electrical::defaultBand(request().dipole, frequencyMHz);
    {
        const QSignalBlocker b1(bandStart), b2(bandStop), b3(bandPoints);
        bandStart->setValue(band.startMHz);
        bandStop->setValue(band.stopMHz);
        bandPoints->setValue(band.points);
    }
    // The first run starts once the window's loop runs, so that whoever
    // opened the window sees it before any report.
    QTimer::singleShot(0, this, [this] { guarded([this] { recompute(); }); });
}

AnalysisWindow::~AnalysisWindow()
{
    if (m_run)
        m_run->cancel();
}

void AnalysisWindow::scheduleRecompute()
{
    // Each edit restarts the wait, so recompute runs once the edits stop.
    m_pause->start();
}

void AnalysisWindow::recompute()
{
    // A direct call stops a pending pause, so that no second run follows it.
    m_pause->stop();
    // The old run is cancelled before any state is cleared, so none of its reports land on the new
    // run's state.
    if (m_run)
        m_run->cancel();
    m_run.reset();
    const AnalysisRequest r = request();
    m_points.clear();
    m_fit.reset();
    m_bandPoints = r.band.points;
    m_done = m_total = 0;
    m_entered.reset();
    m_omitted.clear();
    m_enteredOmitted.clear();
    omittedText->clear();
    m_resonance.reset();
    m_convergenceAtEntered.reset();
    m_convergenceAtResonance.reset();
    m_small.reset();
    m_convergenceLostAtEntered.clear();
    m_convergenceLostAtResonance.clear();
    m_grid = {};
    m_stopped.clear();
    m_failed = false;
    // The bar is emptied until the new run reports its total.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    // Nothing is solved for an input out of its range, rather than for a
    // number the person did not type.
    m_refused = refusedInputs();
    if (!m_refused.isEmpty()) {
        // The plots keep their axes, the band's that was last solved.
        charts->setPoints({}, referenceImpedance->value());
        charts->setResonance(std::nullopt);
        status->setText(m_refused + tr(": nothing is solved until then."));
        setRunning(false);
        showFigures();
        emit analysisEnded();
        return;
    }
    sketch->setDipole(r.dipole);
    charts->reset(r.frequencyMHz, r.band.startMHz, r.band.stopMHz);
    status->setText(QStringLiteral("Solving..."));
    setRunning(true);
    showFigures();
    // A starter may report, even fail, before it returns.
    std::unique_ptr<AnalysisRun> run;
    try {
        run = m_starter(r, *this);
    } catch (...) {
        setRunning(false);
        throw;
    }
    // No run object: reports made during the start are all there is.
    if (!run)
        return;
    if (m_running)
        m_run = std::move(run);
    // Shown again, as reports made during the start may have changed the figures.
    showFigures();
}

DesignWindow *AnalysisWindow::designClick()
{
    DesignSettings settings;
    settings.diameterCm = m_diameterCm;
    settings.lengthCm = m_lengthCm;
    settings.frequencyMHz = m_frequencyMHz;
    settings.layout = request().dipole.layout;
    // An unusable gap or reference is not passed on, and DesignSettings keeps its own value for
    // it.
    if (gap->isUsable())
        settings.gapCm = gap->value();
    if (referenceImpedance->isUsable())
        settings.referenceOhms = referenceImpedance->value();
    // Beside this window, not inside it: it outlives this one.
    auto *window = new DesignWindow(settings, parentWidget() ? parentWidget() : this, {}, m_starter);
    emit designOpened(window);
    window->show();
    return window;
}

void AnalysisWindow::cancel()
{
    // Nothing to stop: Escape and the Cancel button then do nothing.
    if (!m_running)
        return;
    if (m_run)
        m_run->cancel();
    // Draws points still waiting on the replot timer, so the figures said to stay are on the
    // plots.
    replot();
    m_stopped = QStringLiteral("Stopped: the figures solved so far stay.");
    if (m_fit)
        m_stopped += QStringLiteral(" The curves between them are the rational fit through them, which agrees with "
                                    "itself ")
                     + shown(electrical::fitAgreement(m_fit->difference)) + QLatin1Char('.');
    status->setText(m_stopped);
    setRunning(false);
    showFigures();
    emit analysisEnded();
}

bool AnalysisWindow::sameFrequency(double a, double b)
{
    // Relative to the larger magnitude: 100 and 100.00000005 differ by 5e-8, within 1e-7, and are
    // the same; 0 matches only 0.
    return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

void AnalysisWindow::gridReady(const electrical::SweepGrid &grid)
{
    m_grid = grid;
}

void AnalysisWindow::enteredReady(const NecPoint &point)
{
    m_entered = point;
    showFigures();
}

void AnalysisWindow::pointReady(const NecPoint &point)
{
    // Binary search keeps m_points sorted by frequency, which replot and updateMatch rely on.
    const auto at = std::lower_bound(m_points.begin(), m_points.end(), point.frequencyMHz,
                                     [](const NecPoint &p, double f) { return p.frequencyMHz < f; });
    if (at != m_points.end() && sameFrequency(at->frequencyMHz, point.frequencyMHz)) {
        // A point at a frequency already held replaces it unless that would put a fitted point
        // over a solved one.
        if (point.solved || !at->solved)
            *at = point;
    } else
        m_points.insert(at, point);
    if (!m_replot->isActive())
        m_replot->start();
}

void AnalysisWindow::pointOmitted(double frequencyMHz, const QString &reason)
{
    // An omitted entered frequency drops its figure and keeps the reason for showFigures to print.
    if (sameFrequency(frequencyMHz, m_frequencyMHz)) {
        m_entered.reset();
        m_enteredOmitted = reason;
    }
    // At most one held point is removed, and a redraw is scheduled only when one was; every report
    // is added to the omitted list, repeats included.
    const auto at = std::find_if(m_points.begin(), m_points.end(),
                                 [&](const NecPoint &p) { return sameFrequency(p.frequencyMHz, frequencyMHz); });
    if (at != m_points.end()) {
        m_points.erase(at);
        if (!m_replot->isActive())
            m_replot->start();
    }
    m_omitted.emplace_back(frequencyMHz, reason);
    omittedText->setText(omittedSentence(m_omitted));
    showFigures();
}

void AnalysisWindow::convergenceLost(electrical::Convergence::At at, const QString &message)
{
    // The line goes to the entered frequency's slot or to the resonance's, by where the check was.
    const QString line = QStringLiteral("Mesh convergence not checked: %1").arg(errorBoxText(message));
    (at == electrical::Convergence::At::EnteredFrequency ? m_convergenceLostAtEntered : m_convergenceLostAtResonance) =
        line;
    showFigures();
}

void AnalysisWindow::replot()
{
    // A direct redraw makes a pending one pointless; a NaN reference draws no SWR, and the fit's
    // curve is drawn only while a fit is held.
    m_replot->stop();
    // Against a reference out of its range no SWR is plotted.
    charts->setPoints(m_points,
                      referenceImpedance->isUsable() ? referenceImpedance->value()
                                                     : std::numeric_limits<double>::quiet_NaN(),
                      m_fit ? m_fit->curve : std::vector<NecPoint>{});
    updateMatch();
}

void AnalysisWindow::updateMatch()
{
    // Hidden, the panel waits: its networks follow the sweep once shown.
    // Against a reference out of its range it keeps what it had, as the
    // SWR does.
    if (matchPanel->isHidden() || !referenceImpedance->isUsable())
        return;
    // The panel reads its resonance and bands off what it is given: between
    // the band's points the fit's curve where there is one, and the
    // resonance as solved, so that they agree with the window's.
    std::vector<NecPoint> sweep = savedSweep();
    if (m_fit)
        sweep.insert(sweep.end(), m_fit->curve.begin(), m_fit->curve.end());
    if (m_resonance && m_resonance->crossing)
        sweep.push_back(m_resonance->point);
    // By frequency, a solved point before a fitted one at the same frequency, so unique keeps the
    // solved point of each group of near-equal frequencies: a solved and a fitted point at 14 MHz
    // leave the solved one.
    std::stable_sort(sweep.begin(), sweep.end(), [](const NecPoint &a, const NecPoint &b) {
        return a.frequencyMHz < b.frequencyMHz || (a.frequencyMHz == b.frequencyMHz && a.solved && !b.solved);
    });
    sweep.erase(std::unique(sweep.begin(), sweep.end(),
                            [](const NecPoint &a, const NecPoint &b) { return sameFrequency(a.frequencyMHz, b.frequencyMHz); }),
                sweep.end());
    matchPanel->setDipole(request().dipole);
    matchPanel->setSweep(sweep, referenceImpedance->value(), m_frequencyMHz, m_lengthCm);
}

void AnalysisWindow::progressed(int done, int total)
{
    // A total of 0 would make a 0 to 0 range and Qt's busy bar, so the range is at least 0 to 1,
    // and done is clamped into it.
    progressBar->setRange(0, std::max(total, 1));
    progressBar->setValue(std::clamp(done, 0, std::max(total, 1)));
    m_done = done;
    m_total = total;
    // Only while running, so the status written by cancel or a finish stays.
    if (m_running)
        status->setText(runningStatus(done, total));
}

void AnalysisWindow::resonanceFound(const electrical::Resonance &resonance)
{
    m_resonance = resonance;
    // The plots mark a resonance only: an antiresonance's high R is no
    // place to feed the element.
    const bool marked = resonance.crossing && resonance.kind == electrical::CrossingKind::Resonance;
    charts->setResonance(marked ? std::optional<double>(resonance.point.frequencyMHz) : std::nullopt);
    showFigures();
}

void AnalysisWindow::convergenceFound(const electrical::Convergence &convergence)
{
    // One slot for the entered frequency; every other place of check goes to the resonance's slot.
    if (convergence.at == electrical::Convergence::At::EnteredFrequency)
        m_convergenceAtEntered = convergence;
    else
        m_convergenceAtResonance = convergence;
    showFigures();
}

void AnalysisWindow::smallAntennaFound(const electrical::SmallAntennaFigures &figures)
{
    m_small = figures;
    showFigures();
}

void AnalysisWindow::runFinished()
{
    // The last points are drawn first; a sweep with fitted points gets the fit's wording, else
    // points and omitted frequencies are counted.
    replot();
    if (anyFitted())
        status->setText(fittedDoneStatus());
    else
        status->setText(m_omitted.empty() ? QStringLiteral("Done: %1 frequencies solved.").arg(m_points.size())
                                          : QStringLiteral("Done: %1 frequencies solved, %2 left out.")
                                                .arg(m_points.size())
                                                .arg(m_omitted.size()));
    setRunning(false);
    showFigures();
    emit analysisEnded();
}

void AnalysisWindow::runFailed(const QString &message)
{
    // Set before setRunning, which keeps the sweep's save buttons off and turns the status red.
    m_failed = true;
    replot();
    m_stopped = message;
    status->setText(QStringLiteral("The analysis failed: ") + errorBoxText(message));
    setRunning(false);
    showFigures();
    emit analysisEnded();
}

void AnalysisWindow::setRunning(bool running)
{
    m_running = running;
    cancelButton->setEnabled(running);
    // The sweep's files hold S11 and the SWR against the reference.
    const bool sweep = !running && !m_points.empty() && !m_failed && referenceImpedance->isUsable();
    saveTouchstoneButton->setEnabled(sweep);
    saveCsvButton->setEnabled(sweep);
    saveDeckButton->setEnabled(!running && !m_grid.deck.empty());
    QPalette pal = status->palette();
    // Red on failure or refused inputs, else the window's own text colour, which follows its
    // palette.
    const bool wrong = m_failed || !m_refused.isEmpty();
    pal.setColor(QPalette::WindowText, wrong ? QColor(180, 0, 0) : palette().color(QPalette::WindowText));
    status->setPalette(pal);
}

void AnalysisWindow::showFigures()
{
    const double zref = referenceImpedance->value();
    // Three cases: the entered point held, the entered frequency left out, or neither yet.
    if (m_entered) {
        electrical::FiguresAtFrequency f;
        f.frequencyMHz = m_frequencyMHz;
        f.z = m_entered->z;
        f.referenceOhms = zref;
        // Twice lengthCm in metres: 25 cm gives 0.5 m.
        f.antennaLengthM = 2 * m_lengthCm / 100;
        f.averageGain = m_entered->averageGain;
        f.meshSpacingM = m_grid.spacing;
        f.meshAlongSpacingM = m_grid.alongSpacing;
        f.small = m_small;
        const electrical::FigureTexts t = electrical::figureTexts(f);
        const QString fitted = fitNote(*m_entered);
        impedanceText->setText(fitted.isEmpty() ? shown(t.impedance) : shown(t.impedance) + QLatin1Char('\n') + fitted);
        swrText->setText(referenceImpedance->isUsable()
                             ? shown(t.swr)
                             : referenceImpedance->rangeSentence() + tr(": no SWR until then"));
        lengthText->setText(shown(t.length));
        gainText->setText(shown(t.gain));
        // Until the static figures arrive, the capacitance line says whether they are coming.
        if (!m_small) {
            capacitanceText->setText(electrical::electricallySmall(request().dipole, m_frequencyMHz)
                                         ? QStringLiteral("Capacitance: solving...")
                                         : QStringLiteral("Not electrically small at this frequency (2L + g above "
                                                          "\u03bb/10): no static figures"));
            loadingText->clear();
            bandwidthText->clear();
        } else {
            capacitanceText->setText(t.capacitanceCheck.empty()
                                         ? shown(t.capacitance)
                                         : shown(t.capacitance) + QLatin1Char('\n') + shown(t.capacitanceCheck));
            loadingText->setText(shown(t.loading));
            bandwidthText->setText(shown(t.bandwidth));
        }
    } else if (!m_enteredOmitted.isEmpty()) {
        // Three decimals, 14.2 as 14.200, in the window's decimal separator.
        impedanceText->setText(QStringLiteral("Z at %1 MHz: left out, %2")
                                   .arg(shown(QString::number(m_frequencyMHz, 'f', 3).toStdString()))
                                   .arg(m_enteredOmitted));
        for (QLabel *l : {swrText, lengthText, gainText})
            l->clear();
        // The static figures need no NEC-2.
        electrical::FiguresAtFrequency f;
        f.frequencyMHz = m_frequencyMHz;
        f.referenceOhms = zref;
        f.antennaLengthM = 2 * m_lengthCm / 100;
        f.small = m_small;
        const electrical::FigureTexts t = electrical::figureTexts(f);
        lengthText->setText(shown(t.length));
        capacitanceText->setText(m_small ? shown(t.capacitance)
                                 : electrical::electricallySmall(request().dipole, m_frequencyMHz)
                                     ? QStringLiteral("Capacitance: solving...")
                                     : QString());
        loadingText->setText(m_small ? shown(t.loading) : QString());
        bandwidthText->setText(m_small ? shown(t.bandwidth) : QString());
    } else {
        impedanceText->setText(QStringLiteral("Z at %1 MHz: %2")
                                   .arg(shown(QString::number(m_frequencyMHz, 'f', 3).toStdString()))
                                   .arg(m_running ? QStringLiteral("solving...") : QStringLiteral("not solved")));
        for (QLabel *l : {swrText, lengthText, capacitanceText, loadingText, bandwidthText, gainText})
            l->clear();
    }
    // No mesh line until the grid has a positive spacing; the grid's note follows on a line of its
    // own.
    QString mesh = m_grid.spacing > 0 ? shown(electrical::meshLine(m_grid.spacing, m_grid.alongSpacing)) : QString();
    if (!m_grid.note.empty())
        mesh += QLatin1Char('\n') + QString::fromStdString(m_grid.note);
    meshText->setText(mesh);
    if (m_resonance) {
        QString line = shown(electrical::resonanceLine(m_resonance->point.frequencyMHz, m_resonance->point.z,
                                                       m_resonance->crossing, m_resonance->kind));
        if (!m_resonance->point.solved)
            line += QLatin1Char('\n') + fitNote(m_resonance->point);
        if (!m_resonance->others.empty()) {
            line += QLatin1Char('\n') + shown(electrical::otherCrossingsLine(m_resonance->others));
            // Read off the band's points, some of which the fit gives.
            if (anyFitted())
                line += QStringLiteral("; the band's points between its solved frequencies read off the rational "
                                       "fit");
        }
        resonanceText->setText(line);
    } else
        resonanceText->setText(m_running ? QStringLiteral("Resonance: solving...") : QString());
    // The check's line, else its loss message, else empty.
    convergenceText->setText(m_convergenceAtEntered
                                 ? shown(electrical::convergenceLine("at", m_convergenceAtEntered->coarseMHz,
                                                                    m_convergenceAtEntered->difference))
                                 : m_convergenceLostAtEntered);
    // The wording follows where the check was and the crossing's kind.
    resonanceConvergenceText->setText(
        m_convergenceAtResonance
            ? shown(electrical::convergenceLine(m_convergenceAtResonance->at != electrical::Convergence::At::Resonance
                                                    ? "where X is closest to 0, at"
                                                    : m_resonance && m_resonance->kind
                                                                         == electrical::CrossingKind::Antiresonance
                                                        ? "of the antiresonance at"
                                                        : "of the resonance at",
                                               m_convergenceAtResonance->coarseMHz,
                                               m_convergenceAtResonance->difference))
                  + extrapolationText()
            : m_convergenceLostAtResonance);
}

// The resonance carried over the two densities, on a line of its own under
// their difference.
QString AnalysisWindow::extrapolationText() const
{
    // Only called with m_convergenceAtResonance set; an extrapolation not above 0, NaN included,
    // adds nothing.
    const electrical::Convergence &c = *m_convergenceAtResonance;
    if (!(c.extrapolatedMHz > 0))
        return {};
    return QLatin1Char('\n')
           + shown(electrical::extrapolationLine(c.extrapolatedMHz, c.extrapolationUncertainty,
                                                m_resonance ? m_resonance->kind : electrical::CrossingKind::Resonance));
}

QString AnalysisWindow::shown(const std::string &figure) const
{
    // The boxes write their numbers in the window's locale: so do the
    // figures beside them. The files keep a point, their format's.
    return QString::fromStdString(electrical::withDecimalPoint(figure, locale().decimalPoint().toStdString()));
}
