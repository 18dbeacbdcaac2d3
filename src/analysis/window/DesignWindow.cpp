/*
 * Runs the design window's life cycle: the constructor checks the starting element and frequency
 * and builds the widgets, design() clears the last answer and starts a search through the chosen
 * starter, and the receiver callbacks fill the progress line and, at the end, the outcome. The
 * flags m_designing, m_analysing and m_cancelled are shared by every callback: a report that
 * arrives after its flag is cleared is dropped, and setBusy turns the flags into the Cancel and
 * Use buttons' states. An uncancelled search that ends with a shape goes on to startAnalysis,
 * while the other endings emit designEnded here.
 */
#include "DesignWindow.h"

#include "Band.h"
#include "DecimalText.h"
#include "FieldSpinBox.h"
#include "FigureWidgets.h"
#include "FigureNumbers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

using electrical::DesignOutcome;

// Dark red when wrong, otherwise the parent's text colour, so the label needs a parent widget.
void DesignWindow::setWrong(QLabel *label, bool wrong)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText,
                 wrong ? QColor(180, 0, 0) : label->parentWidget()->palette().color(QPalette::WindowText));
    label->setPalette(pal);
}

// The !(x > 0) tests also reject NaN, and they throw before any widget is built; the setters below
// replace null starters with the nec2c ones.
DesignWindow::DesignWindow(const DesignSettings &settings, QWidget *parent, DesignStarter design,
                           AnalysisStarter analysis, WidestBandStarter band)
    : QWidget(parent, Qt::Window), HandlerGuard(this), m_settings(settings)
{
    if (!(settings.diameterCm > 0) || !(settings.lengthCm > 0))
        throw std::runtime_error("There is no element to design from with a Diameter of "
                                 + nevik::ShortestText(settings.diameterCm) + " cm and a Length of "
                                 + nevik::ShortestText(settings.lengthCm) + " cm");
    if (!(settings.frequencyMHz > 0))
        throw std::runtime_error("There is no design for a Frequency of " + nevik::ShortestText(settings.frequencyMHz)
                                 + " MHz");
    setDesignStarter(std::move(design));
    setAnalysisStarter(std::move(analysis));
    setWidestBandStarter(std::move(band));
    // Closing the window destroys it, and the destructor stops whatever run is under way.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Design for %1 MHz").arg(settings.frequencyMHz, 0, 'f', 3));
    resize(760, 520);

    QLayout *inputs = buildInputs();
    buildBandTable();
    progressText = figureLabel(this, QStringLiteral("Progress"));
    // shown swaps the decimal point for the locale's separator, as in every figure line.
    progressText->setText(QStringLiteral("Design an element of %1 x %2 cm anew for %3 MHz.")
                              .arg(shown(electrical::fixed(settings.diameterCm, 1)))
                              .arg(shown(electrical::fixed(settings.lengthCm, 1)))
                              .arg(shown(electrical::fixed(settings.frequencyMHz, 3))));
    messageText = figureLabel(this, QStringLiteral("Search result"));
    sizeText = figureLabel(this, QStringLiteral("Design size"));
    QFont big = sizeText->font();
    big.setBold(true);
    sizeText->setFont(big);
    matchText = figureLabel(this, QStringLiteral("Design match"));
    trimmingText = figureLabel(this, QStringLiteral("Trimming"));
    solvesText = figureLabel(this, QStringLiteral("Solver calls"));
    analysisText = figureLabel(this, QStringLiteral("Analysis of the design"));
    resonanceText = figureLabel(this, QStringLiteral("Resonance of the design"));
    bandText = figureLabel(this, QStringLiteral("SWR band of the design"));
    convergenceText = figureLabel(this, QStringLiteral("Mesh convergence of the design"));
    gainText = figureLabel(this, QStringLiteral("Average gain of the design"));

    bestMatchButton = new QPushButton(QStringLiteral("Design for &best match"), this);
    // Hidden until showDesign finds no resonance under a goal other than best match.
    bestMatchButton->setVisible(false);
    useButton = new QPushButton(QStringLiteral("&Use these dimensions"), this);
    useButton->setToolTip(QStringLiteral("Puts D and L into the main window's fields and analyses the element"));
    useButton->setEnabled(false);
    for (QPushButton *b : {bestMatchButton, useButton})
        b->setAutoDefault(false);
    connect(bestMatchButton, &QPushButton::clicked, this, [this] { guarded([this] { designBestMatch(); }); });
    connect(useButton, &QPushButton::clicked, this, [this] { guarded([this] { useDimensions(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(progressText);
    auto *message = new QHBoxLayout;
    message->addWidget(messageText, 1);
    message->addWidget(bestMatchButton);
    layout->addLayout(message);
    layout->addWidget(bandTable);
    for (QLabel *label : {sizeText, matchText, trimmingText, solvesText, analysisText, resonanceText, bandText,
                          convergenceText, gainText})
        layout->addWidget(label);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(useButton);
    layout->addLayout(buttons);
}

// The search is released without cancel(), which would report through designFinished into a window
// being destroyed; only the analysis is cancelled.
DesignWindow::~DesignWindow()
{
    m_design.reset();
    if (m_analysis)
        m_analysis->cancel();
}

// Refreshes at once, since the Use button depends on a user being set.
void DesignWindow::setDesignUser(DesignUser user)
{
    m_user = std::move(user);
    setBusy();
}

void DesignWindow::setDesignStarter(DesignStarter starter)
{
    // An empty function falls back to the nec2c search, as the other two setters do.
    m_designStarter = starter ? std::move(starter) : DesignStarter(&startNecDesign);
}

void DesignWindow::setAnalysisStarter(AnalysisStarter starter)
{
    m_analysisStarter = starter ? std::move(starter) : AnalysisStarter(&startNecAnalysis);
}

void DesignWindow::setFieldDecimals(int decimals)
{
    m_settings.fieldDecimals = decimals;
    // Redraws the size line with the new rounding when an outcome is held.
    if (m_outcome)
        showDesign(*m_outcome);
}

void DesignWindow::setWidestBandStarter(WidestBandStarter starter)
{
    m_bandStarter = starter ? std::move(starter) : WidestBandStarter(&startNecWidestBand);
}

// Releases the last search and cancels the last analysis before clearing the flags, so their late
// reports find nothing running and are dropped.
void DesignWindow::design()
{
    m_design.reset();
    if (m_analysis)
        m_analysis->cancel();
    m_analysis.reset();
    m_designing = m_analysing = m_cancelled = false;
    m_outcome.reset();
    clearAnswer();
    // Refused inputs stop here with their reasons in red and nothing running.
    if (const QString refused = refusedInputs(); !refused.isEmpty()) {
        progressText->setText(refused + tr(": nothing is designed until then."));
        setWrong(progressText, true);
        setBusy();
        return;
    }
    setWrong(progressText, false);
    // The request is kept because later reports are shown against its target and reference.
    m_asked = request();
    progressText->setText(QStringLiteral("Designing..."));
    // Set before the starter runs, since a starter may report or finish before returning;
    // designFinished then clears it before the run is stored.
    m_designing = true;
    setBusy();
    // A starter may report, even fail, before it returns.
    std::unique_ptr<DesignRunning> run;
    try {
        run = widestBand() ? m_bandStarter(m_asked, swrLimit->value(), *this) : m_designStarter(m_asked, *this);
    } catch (...) {
        m_designing = false;
        setBusy();
        throw;
    }
    m_design = std::move(run);
}

void DesignWindow::designBestMatch()
{
    // Index 1 is best match; changing it also re-enables keep through the goal signal.
    goal->setCurrentIndex(1);
    design();
}

// With a search running, the run's cancel() reports through designFinished, which clears
// m_designing; m_cancelled makes finishWith say Stopped and skip the analysis.
void DesignWindow::cancel()
{
    if (m_designing) {
        m_cancelled = true;
        // The run reports the best so far before this returns.
        m_design->cancel();
        if (m_designing) { // a stand-in that said nothing
            m_designing = false;
            progressText->setText(QStringLiteral("Stopped."));
            setBusy();
            emit designEnded();
        }
    } else if (m_analysing) {
        m_analysis->cancel();
        endAnalysis(QStringLiteral("Analysis stopped: the figures so far stay."));
    }
}

// Does nothing without a user, an outcome or a shape; D and L are rounded as the main window's
// fields round them, while the layout and gap pass unchanged.
void DesignWindow::useDimensions()
{
    if (!m_user || !m_outcome || !m_outcome->shape)
        return;
    DesignedElement e;
    e.diameterCm = electrical::fieldRounded(m_outcome->shape->diameterCm, m_settings.fieldDecimals);
    e.lengthCm = electrical::fieldRounded(m_outcome->shape->lengthCm, m_settings.fieldDecimals);
    e.layout = m_outcome->shape->layout;
    e.gapCm = m_outcome->shape->gapCm;
    m_user(e);
}

// Ignored once the search is no longer running; the best design is added only when it has a shape.
void DesignWindow::designProgressed(int round, int solves, const DesignOutcome &best)
{
    guarded([&] {
        if (!m_designing)
            return;
        QString line = QStringLiteral("Round %1, %2 solver calls").arg(round).arg(solves);
        if (best.shape)
            line += QStringLiteral(": best so far ")
                + shown(electrical::designSizeLine(*best.shape, m_settings.fieldDecimals)) + QStringLiteral(", ")
                + shown(electrical::designMatchLine(best.atTarget.z, m_asked.targetMHz, m_asked.referenceOhms));
        progressText->setText(line);
    });
}

void DesignWindow::designFinished(const DesignOutcome &outcome, int rounds, int solves)
{
    guarded([&] {
        // The run's rounds and solves become the solver-calls line, for example "412 solver calls
        // in 9 rounds".
        if (m_designing)
            finishWith(outcome, QStringLiteral("%1 solver calls in %2 rounds").arg(solves).arg(rounds));
    });
}

// Stores and shows the outcome, then chooses the ending: cancelled, failed or shapeless outcomes
// emit designEnded here, and any other goes on to the analysis of the design.
void DesignWindow::finishWith(const DesignOutcome &outcome, const QString &solves)
{
    m_designing = false;
    m_outcome = outcome;
    showDesign(outcome);
    solvesText->setText(solves);
    const bool failed = outcome.status == DesignOutcome::Status::Failed;
    if (m_cancelled)
        progressText->setText(outcome.shape ? QStringLiteral("Stopped: the best design so far stays.")
                                            : QStringLiteral("Stopped before any design was solved."));
    else
        progressText->setText(failed ? QStringLiteral("The design failed.") : QStringLiteral("Designed."));
    // Red only for a failure the user did not cause by stopping.
    setWrong(progressText, failed && !m_cancelled);
    setBusy();
    if (m_cancelled || failed || !outcome.shape) {
        emit designEnded();
        return;
    }
    startAnalysis();
}

// Unlike the other reports it does not check m_designing, so a failure always clears the search.
void DesignWindow::designFailed(const QString &message)
{
    guarded([&] {
        m_designing = false;
        progressText->setText(QStringLiteral("The design failed: ") + errorBoxText(message));
        setWrong(progressText, true);
        setBusy();
        emit designEnded();
    });
}

// The message and the best match offer always change; the size, match and trimming lines change
// only with a shape, otherwise staying as clearAnswer left them.
void DesignWindow::showDesign(const DesignOutcome &outcome)
{
    messageText->setText(QString::fromStdString(outcome.message));
    setWrong(messageText, outcome.status == DesignOutcome::Status::Failed);
    bestMatchButton->setVisible(outcome.status == DesignOutcome::Status::NoResonance
                                && m_asked.goal != electrical::DesignGoal::BestMatch);
    if (!outcome.shape)
        return;
    sizeText->setText(shown(electrical::designSizeLine(*outcome.shape, m_settings.fieldDecimals)));
    matchText->setText(
        shown(electrical::designMatchLine(outcome.atTarget.z, m_asked.targetMHz, m_asked.referenceOhms)));
    trimmingText->setText(shown(electrical::trimmingLine(outcome.mhzPerCm)));
}

// Empties every answer line, the band table and the analysis data held, so a new run's figures
// never mix with the last one's.
void DesignWindow::clearAnswer()
{
    for (QLabel *label : {messageText, sizeText, matchText, trimmingText, solvesText, analysisText, resonanceText,
                          bandText, convergenceText, gainText})
        label->clear();
    bestMatchButton->setVisible(false);
    showTable({});
    m_points.clear();
    m_entered.reset();
    m_convergence.clear();
}

// Use needs a user, no search under way and a shaped outcome; an analysis still running does not
// block it.
void DesignWindow::setBusy()
{
    cancelButton->setEnabled(m_designing || m_analysing);
    useButton->setEnabled(m_user && !m_designing && m_outcome && m_outcome->shape);
}

QString DesignWindow::shown(const std::string &figure) const
{
    // As the analysis window's figures: the screen's decimal separator.
    return QString::fromStdString(electrical::withDecimalPoint(figure, locale().decimalPoint().toStdString()));
}
