// What the analysis window saves: the sweep as Touchstone and CSV, and the
// deck that was solved, each through the save dialog and written at once.

#include "AnalysisWindow.h"

#include "DecimalText.h"
#include "FieldSpinBox.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

using electrical::NecPoint;

namespace {

QString text(const std::string &s) { return QString::fromStdString(s); }

} // namespace

electrical::SweepSource AnalysisWindow::source() const
{
    // The saved files' description: the current request's dipole, the reference impedance in its
    // field, and the solver's name.
    electrical::SweepSource s;
    s.dipole = request().dipole;
    s.referenceOhms = referenceImpedance->value();
    s.program = "nec2c";
    return s;
}

std::vector<NecPoint> AnalysisWindow::savedSweep() const
{
    // The sweep with the entered frequency's point merged in, kept in order of frequency.
    std::vector<NecPoint> sweep = m_points;
    if (m_entered) {
        // lower_bound finds the first point not below the entered frequency, which needs m_points
        // sorted by frequency.
        const auto at = std::lower_bound(sweep.begin(), sweep.end(), m_entered->frequencyMHz,
                                         [](const NecPoint &p, double f) { return p.frequencyMHz < f; });
        // Inserted when no point matches by sameFrequency; a match is replaced only when it was
        // not solved and the entered point was, so an unsolved point at 14.2 gives way to a solve
        // at 14.2.
        if (at == sweep.end() || !sameFrequency(at->frequencyMHz, m_entered->frequencyMHz))
            sweep.insert(at, *m_entered);
        else if (!at->solved && m_entered->solved)
            *at = *m_entered;
    }
    return sweep;
}

void AnalysisWindow::saveTouchstone(const QString &path) const
{
    writeFileBytes(path, QByteArray::fromStdString(electrical::touchstone(source(), savedSweep())));
}

void AnalysisWindow::saveCsv(const QString &path) const
{
    writeFileBytes(path, QByteArray::fromStdString(electrical::sweepCsv(source(), savedSweep())));
}

void AnalysisWindow::saveDeck(const QString &path) const { writeFileBytes(path, QByteArray::fromStdString(m_grid.deck)); }

void AnalysisWindow::saveWith(const QString &filter, const QString &suffix,
                              void (AnalysisWindow::*write)(const QString &) const)
{
    const electrical::DipoleShape d = request().dipole;
    // The offered file name is made from the dipole's diameter, length, layout and gap, with the
    // suffix after a dot.
    const QString name = QStringLiteral("Nevik dipole %1 x %2, %3, gap %4.%5")
                             .arg(nevik::ShortestText(d.diameterCm).c_str(), nevik::ShortestText(d.lengthCm).c_str(),
                                  text(electrical::layoutName(d.layout)), nevik::ShortestText(d.gapCm).c_str(), suffix);
    // Offered in the folder last saved to, or as the bare name before any save.
    const QString offered = m_saveFolder.isEmpty() ? name : QDir(m_saveFolder).filePath(name);
    const std::optional<QString> path = askSaveFileName(filter, offered);
    // A cancelled dialog writes nothing and leaves the remembered folder as it was.
    if (!path)
        return;
    (this->*write)(*path);
    // Reached only after the write returns, so a write that throws leaves the remembered folder
    // unchanged.
    m_saveFolder = QFileInfo(*path).absolutePath();
}

std::optional<QString> AnalysisWindow::askSaveFileName(const QString &filter, const QString &name)
{
    // m_askName is the dialog hook; without one this throws, and nothing is written.
    if (!m_askName)
        throw std::runtime_error("This window has no save dialog");
    return m_askName(this, {filter, QStringLiteral("All files (*)")}, name);
}
