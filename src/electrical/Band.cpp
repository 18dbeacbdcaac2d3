/*
 * Builds the sweep's log-spaced band, shares it out between solver processes, and finds where X
 * changes sign across the sweep's points.
 */
#include "Band.h"

#include "PhysicalConstants.h"

#include <algorithm>
#include <cmath>

namespace electrical {

Band defaultBand(const DipoleShape &shape, double frequencyMHz)
{
    const double spanM = (2 * shape.lengthCm + shape.gapCm) / 100;
    // With a 1 m span and c of about 3e8 m/s, the half-wave frequency is about 150 MHz, so the
    // band stops near 225 MHz.
    const double halfWaveMHz = SpeedOfLight / (2 * spanM) / 1e6;
    return {std::min(1.0, frequencyMHz / 2), 1.5 * halfWaveMHz, 100};
}

std::vector<double> bandFrequencies(const Band &band)
{
    std::vector<double> f;
    if (band.points <= 0)
        return f;
    if (band.points == 1)
        return {band.startMHz};
    // The steps are equal in ln f: 3 points from 1 to 100 MHz give 1, 10 and 100. The last is set
    // to stop exactly so that rounding drops out.
    const double step = std::log(band.stopMHz / band.startMHz) / (band.points - 1);
    for (int i = 0; i < band.points; ++i)
        f.push_back(band.startMHz * std::exp(step * i));
    f.back() = band.stopMHz;
    return f;
}

std::optional<std::size_t> firstReactanceCrossing(const std::vector<NecPoint> &points)
{
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double x0 = points[i].z.imag(), x1 = points[i + 1].z.imag();
        // A point with X exactly 0 can end a crossing but never starts one.
        if ((x0 < 0 && x1 >= 0) || (x0 > 0 && x1 <= 0))
            return i;
    }
    return std::nullopt;
}

std::size_t closestToZeroReactance(const std::vector<NecPoint> &points)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (std::abs(points[i].z.imag()) < std::abs(points[best].z.imag()))
            best = i;
    return best;
}

double interpolatedCrossingMHz(const NecPoint &a, const NecPoint &b)
{
    const double la = std::log(a.frequencyMHz), lb = std::log(b.frequencyMHz);
    const double xa = a.z.imag(), xb = b.z.imag();
    if (xa == xb)
        return a.frequencyMHz;
    // The fraction xa / (xa - xb) places the zero on the log axis: X of -30 at 10 MHz and 10 at 20
    // MHz give 0.75, about 16.8 MHz.
    return std::exp(la + (lb - la) * xa / (xa - xb));
}

std::vector<std::vector<double>> sweepChunks(const std::vector<double> &frequencies, int processes)
{
    std::vector<std::size_t> order;
    const std::size_t stride = std::max<std::size_t>(1, std::size_t(processes));
    std::vector<bool> taken(frequencies.size(), false);
    // Strides halving from a sixteenth of the band or so, so that each pass
    // falls between the frequencies of the passes before it.
    for (std::size_t step = 16; order.size() < frequencies.size(); step = std::max<std::size_t>(1, step / 2))
        for (std::size_t i = 0; i < frequencies.size(); i += step)
            if (!taken[i]) {
                taken[i] = true;
                order.push_back(i);
            }
    std::vector<std::vector<double>> chunks;
    std::size_t next = 0;
    while (next < order.size()) {
        const std::size_t left = order.size() - next;
        // Each chunk takes the remaining count over twice the processes: 100 frequencies and 4
        // processes give chunks of 12, 11, 9 and so on, down to 1 once fewer than 8 remain.
        const std::size_t size = std::max<std::size_t>(1, left / (2 * stride));
        std::vector<double> mhz;
        for (std::size_t i = 0; i < size; ++i)
            mhz.push_back(frequencies[order[next + i]]);
        std::sort(mhz.begin(), mhz.end());
        chunks.push_back(std::move(mhz));
        next += size;
    }
    return chunks;
}

} // namespace electrical
