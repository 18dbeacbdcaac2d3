// What the analysis window says of the frequencies and checks the solver
// could not solve: kept out of the plots and the files, and named with the
// reason under the figures.

#include "AnalysisWindow.h"

#include <QLabel>

#include <algorithm>

namespace {

QString megahertz(double f) { return QString::number(f, 'f', f < 10 ? 2 : 1); }

} // namespace

void AnalysisWindow::pointOmitted(double frequencyMHz, const QString &reason)
{
    const auto at = std::lower_bound(m_omitted.begin(), m_omitted.end(), frequencyMHz,
                                     [](const auto &o, double f) { return o.first < f; });
    if (at != m_omitted.end() && sameFrequency(at->first, frequencyMHz))
        at->second = reason;
    else
        m_omitted.insert(at, {frequencyMHz, reason});
    showOmitted();
}

void AnalysisWindow::convergenceLost(electrical::Convergence::At at, const QString &message)
{
    const QString line = QStringLiteral("Mesh convergence not checked: %1").arg(errorBoxText(message));
    (at == electrical::Convergence::At::EnteredFrequency ? m_convergenceLostAtEntered : m_convergenceLostAtResonance) =
        line;
    showFigures();
}

// Neighbours left out for the same reason make one range with its count.
void AnalysisWindow::showOmitted()
{
    QStringList groups;
    for (std::size_t i = 0; i < m_omitted.size();) {
        std::size_t j = i + 1;
        while (j < m_omitted.size() && m_omitted[j].second == m_omitted[i].second)
            ++j;
        const QString where = j - i == 1 ? QStringLiteral("%1 MHz").arg(megahertz(m_omitted[i].first))
                                         : QStringLiteral("%1 to %2 MHz, %3 frequencies")
                                               .arg(megahertz(m_omitted[i].first), megahertz(m_omitted[j - 1].first))
                                               .arg(j - i);
        groups << QStringLiteral("%1 (%2)").arg(where, m_omitted[i].second);
        i = j;
    }
    omittedText->setText(groups.isEmpty() ? QString() : QStringLiteral("Left out: ") + groups.join(QStringLiteral("; ")));
}
