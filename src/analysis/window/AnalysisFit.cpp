// The analysis window and the sweep's rational fit: where the run solves
// only some of the band's frequencies, what the window keeps of the fit
// and what it says of the figures read off it.

#include "AnalysisWindow.h"

#include "FitTexts.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>

using electrical::NecPoint;

void AnalysisWindow::fitReady(const electrical::SweepFit &fit)
{
    m_fit = fit;
    if (m_running)
        status->setText(runningStatus(m_done, m_total));
    if (!m_replot->isActive())
        m_replot->start();
}

bool AnalysisWindow::anyFitted() const
{
    return std::any_of(m_points.begin(), m_points.end(), [](const NecPoint &p) { return !p.solved; });
}

QString AnalysisWindow::runningStatus(int done, int total) const
{
    if (!m_fit)
        return QStringLiteral("Solving: %1 of %2 frequencies").arg(done).arg(total);
    const auto solved = std::count_if(m_points.begin(), m_points.end(), [](const NecPoint &p) { return p.solved; });
    return shown(electrical::fitProgressLine(int(solved), m_bandPoints, m_fit->difference));
}

QString AnalysisWindow::fittedDoneStatus() const
{
    int solved = 0, fitted = 0;
    // The fit's own figure is its largest over the whole band, the points'
    // only at theirs: the first says more, where the run gave it.
    double difference = m_fit ? m_fit->difference : 0;
    for (const NecPoint &p : m_points) {
        if (p.solved) {
            ++solved;
            continue;
        }
        ++fitted;
        // Unknown at one point, the fit's agreement is unknown.
        if (!m_fit && !std::isnan(difference) && !(p.fitDifference <= difference))
            difference = p.fitDifference;
    }
    return shown(electrical::fitDoneLine(solved, fitted, int(m_omitted.size()), difference));
}

QString AnalysisWindow::fitNote(const NecPoint &point) const
{
    return point.solved ? QString() : shown(electrical::fitPointNote(point.fitDifference));
}
