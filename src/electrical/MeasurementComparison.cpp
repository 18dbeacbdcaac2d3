/*
 * Compares a measured sweep with the modelled one. It finds each sweep's resonance and the run of
 * frequencies around its best SWR that stays under a limit, puts their difference into words, and
 * scales the element's length by the frequency ratio. Every function takes its points in rising
 * order of frequency.
 */
#include "MeasurementComparison.h"

#include "Band.h"
#include "DecimalText.h"
#include "FigureNumbers.h"
#include "Impedance.h"

#include <cmath>

namespace electrical {

std::optional<double> resonanceMHz(const std::vector<NecPoint> &points)
{
    const std::optional<std::size_t> i = firstReactanceCrossing(points);
    if (!i)
        return std::nullopt;
    // The crossing lies between the point returned and the next one.
    return interpolatedCrossingMHz(points[*i], points[*i + 1]);
}

std::optional<SwrBand> swrBand(const std::vector<NecPoint> &points, double r0, double limit)
{
    if (points.empty())
        return std::nullopt;
    std::vector<double> s(points.size());
    std::size_t best = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        s[i] = swr(points[i].z, r0);
        // A strict comparison keeps the first of equal minima.
        if (s[i] < s[best])
            best = i;
    }
    // NaN or infinite SWR everywhere also fails this test.
    if (!(s[best] < limit))
        return std::nullopt;
    // Where the SWR reaches the limit between an inside point i and an outside one o.
    const auto edge = [&](std::size_t i, std::size_t o) {
        // An infinite SWR outside cannot be interpolated, so the edge is put at that outside
        // point.
        if (std::isinf(s[o]))
            return points[o].frequencyMHz;
        const double t = (limit - s[i]) / (s[o] - s[i]);
        // For example, SWR 1.8 at 7.0 MHz and 2.4 at 7.1 MHz with a limit of 2 gives t = 1/3 and
        // an edge at 7.033 MHz.
        return points[i].frequencyMHz + t * (points[o].frequencyMHz - points[i].frequencyMHz);
    };
    std::size_t lo = best, hi = best;
    // Only the unbroken run around the best point counts. Other dips below the limit elsewhere in
    // the sweep are ignored.
    while (lo > 0 && s[lo - 1] < limit)
        --lo;
    while (hi + 1 < points.size() && s[hi + 1] < limit)
        ++hi;
    SwrBand band;
    band.fromStart = lo == 0;
    band.toEnd = hi + 1 == points.size();
    // A band that touches the sweep's end stops at the last point, as it may extend beyond what
    // was measured.
    band.lowMHz = band.fromStart ? points[lo].frequencyMHz : edge(lo, lo - 1);
    band.highMHz = band.toEnd ? points[hi].frequencyMHz : edge(hi, hi + 1);
    return band;
}

std::string swrBandText(const std::optional<SwrBand> &band, double limit)
{
    const std::string below = "SWR below " + nevik::ShortestText(limit);
    if (!band)
        return "SWR nowhere below " + nevik::ShortestText(limit);
    return below + (band->fromStart ? " from the sweep's start at " : " from ") + significant(band->lowMHz, 4)
        + (band->toEnd ? " to the sweep's end at " : " to ") + significant(band->highMHz, 4) + " MHz";
}

std::string resonanceComparison(double measuredMHz, double modelMHz)
{
    // For example, a measurement of 6.9 MHz against a model at 7.12 MHz gives -3.09, shown as "3.1
    // % below".
    const double percent = (measuredMHz - modelMHz) / modelMHz * 100;
    if (std::abs(percent) < 0.05)
        return "measured resonance on the model's";
    return "measured resonance " + fixed(std::abs(percent), 1) + " % " + (percent < 0 ? "below" : "above")
        + " the model";
}

double lengthForResonance(double lengthCm, double modelMHz, double measuredMHz)
{
    // For example, 100 cm with the model at 7.2 MHz and the measurement at 7.0 MHz gives 102.9 cm.
    // A lower measured resonance calls for a longer model.
    return lengthCm * modelMHz / measuredMHz;
}

} // namespace electrical
