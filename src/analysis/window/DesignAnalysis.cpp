// The full analysis of the final design, as the analysis window runs it
// with its default band: what the design window shows of its reports.

#include "DesignWindow.h"

#include "Band.h"
#include "FieldSpinBox.h"
#include "FigureNumbers.h"
#include "FigureTexts.h"

#include <QLabel>

#include <algorithm>

using electrical::NecPoint;

void DesignWindow::startAnalysis()
{
    AnalysisRequest r;
    r.dipole = *m_outcome->shape;
    r.frequencyMHz = m_asked.targetMHz;
    r.band = electrical::defaultBand(r.dipole, r.frequencyMHz);
    // The previous run's points, entered point and convergence lines are cleared first so the new
    // run's reports are not mixed with them.
    m_points.clear();
    m_entered.reset();
    // Slot 0 holds the entered frequency's convergence line and slot 1 the resonance's; empty
    // slots are dropped when shown.
    m_convergence = {QString(), QString()};
    analysisText->setText(QStringLiteral("Analysing the design from %1 to %2 MHz...")
                              .arg(shown(electrical::fixed(r.band.startMHz, 3)))
                              .arg(shown(electrical::fixed(r.band.stopMHz, 3))));
    setWrong(analysisText, false);
    // Set before the starter is called, as endAnalysis clears it if the run reports its end during
    // that call.
    m_analysing = true;
    setBusy();
    std::unique_ptr<AnalysisRun> run;
    try {
        run = m_analysisStarter(r, *this);
    } catch (...) {
        m_analysing = false;
        analysisText->setText(QStringLiteral("No analysis of the design."));
        setBusy();
        emit designEnded();
        throw;
    }
    // If a report already ended the analysis inside the starter call, the run is not kept and is
    // destroyed here.
    if (m_analysing)
        m_analysis = std::move(run);
}

void DesignWindow::endAnalysis(const QString &state)
{
    m_analysing = false;
    analysisText->setText(state);
    // The band line is recomputed from every point received, including a run that failed part way.
    showBand();
    setBusy();
    emit designEnded();
}

void DesignWindow::showBand()
{
    // The band's points and the entered one are searched together; the band text is left as it was
    // when there are no points or the SWR limit field is not usable.
    std::vector<NecPoint> all = m_points;
    if (m_entered)
        all.push_back(*m_entered);
    const double zref = m_asked.referenceOhms, limit = swrLimit->value();
    if (!all.empty() && swrLimit->isUsable())
        bandText->setText(shown(electrical::swrBandLine(electrical::swrBandAround(all, m_asked.targetMHz, zref, limit),
                                                        m_asked.targetMHz, zref, limit)));
}

void DesignWindow::enteredReady(const NecPoint &point)
{
    guarded([&] {
        m_entered = point;
        electrical::FiguresAtFrequency f;
        f.frequencyMHz = m_asked.targetMHz;
        f.z = point.z;
        f.referenceOhms = m_asked.referenceOhms;
        // Converts centimetres to metres and doubles; for example lengthCm 75 gives 1.5 m.
        f.antennaLengthM = 2 * m_outcome->shape->lengthCm / 100;
        f.averageGain = point.averageGain;
        gainText->setText(shown(electrical::figureTexts(f).gain));
    });
}

void DesignWindow::pointReady(const NecPoint &point)
{
    // Points are kept in arrival order, not sorted by frequency.
    guarded([&] { m_points.push_back(point); });
}

void DesignWindow::progressed(int done, int total)
{
    guarded([&] {
        // A late progress report after the analysis ended does not overwrite the final text.
        if (m_analysing)
            analysisText->setText(QStringLiteral("Analysing the design: %1 of %2 frequencies").arg(done).arg(total));
    });
}

void DesignWindow::resonanceFound(const electrical::Resonance &resonance)
{
    guarded([&] {
        resonanceText->setText(shown(electrical::resonanceLine(resonance.point.frequencyMHz, resonance.point.z,
                                                               resonance.crossing, resonance.kind)));
    });
}

void DesignWindow::convergenceFound(const electrical::Convergence &c)
{
    guarded([&] {
        // The entered frequency fills slot 0; resonance and the closest-to-zero-X case share slot
        // 1, so whichever came last is shown.
        const bool atEntered = c.at == electrical::Convergence::At::EnteredFrequency;
        const char *where = atEntered                        ? "at"
            : c.at == electrical::Convergence::At::Resonance ? "of the resonance at"
                                                             : "where X is closest to 0, at";
        m_convergence[atEntered ? 0 : 1] = shown(electrical::convergenceLine(where, c.coarseMHz, c.difference));
        QStringList lines = m_convergence;
        lines.removeAll(QString());
        convergenceText->setText(lines.join(QLatin1Char('\n')));
    });
}

void DesignWindow::convergenceLost(electrical::Convergence::At at, const QString &message)
{
    guarded([&] {
        // A lost check replaces that slot's line, so each slot shows only its latest outcome.
        m_convergence[at == electrical::Convergence::At::EnteredFrequency ? 0 : 1] =
            QStringLiteral("Mesh convergence not checked: %1").arg(errorBoxText(message));
        QStringList lines = m_convergence;
        lines.removeAll(QString());
        convergenceText->setText(lines.join(QLatin1Char('\n')));
    });
}

void DesignWindow::runFinished()
{
    guarded(
        [&] { endAnalysis(QStringLiteral("Analysis of the design: %1 frequencies solved.").arg(m_points.size())); });
}

void DesignWindow::runFailed(const QString &message)
{
    guarded([&] {
        endAnalysis(QStringLiteral("The analysis of the design failed: ") + errorBoxText(message));
        // Set after endAnalysis, which writes the text this marks as wrong.
        setWrong(analysisText, true);
    });
}
