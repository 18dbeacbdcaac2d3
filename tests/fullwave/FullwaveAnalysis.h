#pragma once
// The analysis's own figures for an element, as the full-wave comparison
// reads them: one whole NecAnalysis (the radius calibrated at the entered
// frequency, the band swept, the resonance refined), with Z read off the
// sweep at the frequencies the FDTD table lists.

#include "NecAnalysis.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <complex>
#include <vector>

namespace fullwave {

struct AnalysisFigures {
    QString error; // empty when the analysis finished
    bool crossing = false;
    double resonanceMHz = 0;
    double resistanceAtResonance = 0;
    std::vector<electrical::NecPoint> points;

    // Z at f, interpolated linearly between the sweep's neighbours; 0 outside it.
    std::complex<double> zAt(double mhz) const
    {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const auto &a = points[i], &b = points[i + 1];
            if (mhz >= a.frequencyMHz && mhz <= b.frequencyMHz) {
                const double t = (mhz - a.frequencyMHz) / (b.frequencyMHz - a.frequencyMHz);
                return a.z + t * (b.z - a.z);
            }
        }
        return 0;
    }
};

// The band the comparison sweeps: a little beyond the listed frequencies on
// both sides, fine enough that interpolating Z between two points errs by
// far less than the tolerance.
inline electrical::Band comparisonBand(const std::vector<double> &listedMHz)
{
    const auto [lo, hi] = std::minmax_element(listedMHz.begin(), listedMHz.end());
    return {*lo * 0.9, *hi * 1.1, 81};
}

// The element as the analysis window solves it by default, at the entered
// frequency of the main window's default, 7.1 MHz.
inline constexpr double EnteredMHz = 7.1;

inline AnalysisFigures analyse(const electrical::DipoleShape &shape, const std::vector<double> &listedMHz,
                               int processes, int waitMs)
{
    using namespace electrical;
    AnalysisFigures out;
    NecAnalysis a;
    a.setProcessLimit(processes);
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&a, &NecAnalysis::resonance, &loop, [&out](const Resonance &r) {
        out.crossing = r.crossing && r.kind == CrossingKind::Resonance;
        out.resonanceMHz = r.point.frequencyMHz;
        out.resistanceAtResonance = r.point.z.real();
    });
    QObject::connect(&a, &NecAnalysis::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&a, &NecAnalysis::failed, &loop, [&](const QString &message) {
        ended = true;
        out.error = message;
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    a.start(shape, EnteredMHz, comparisonBand(listedMHz));
    if (!ended && a.isRunning())
        loop.exec();
    if (!ended && out.error.isEmpty())
        out.error = QStringLiteral("no end within %1 s").arg(waitMs / 1000);
    out.points = a.points();
    return out;
}

} // namespace fullwave
