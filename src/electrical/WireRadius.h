#pragma once
// The choice of the grid wires' radius. The equal-area radius makes such
// grids lose or gain power; NEC-2's average gain of a lossless model in free
// space must be 1, and it falls nearly linearly as the radius grows, so the
// factor on the equal-area radius is found by the secant through trials.
// The gain alone cannot choose it, though: with a thin feed it tunes the
// feed's junction (the factor followed the feed's radius, and the
// capacitance moved 5 % with it). The analysis therefore takes the factor
// at which NEC-2's low-frequency capacitance is the static solve's, and
// keeps the gain as a bound the factor may not leave.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace electrical {

// The first trials, run side by side, and the range a factor is kept in:
// above 0.75 the thinnest cells' wires would come closer than 8 radii to
// their own length.
inline constexpr double FirstRadiusFactors[] = {0.2, 0.35, 0.5, 0.65};
inline constexpr double MinRadiusFactor = 0.05;
inline constexpr double MaxRadiusFactor = 0.75;

// Close enough to 1 that no further trial is run.
inline constexpr double CalibrationTolerance = 0.005;

// The factor where the line through (k1, g1) and (k2, g2) gives a gain of 1.
inline double secantRadiusFactor(double k1, double g1, double k2, double g2)
{
    double k = g1 == g2 ? k1 : k1 + (1 - g1) * (k2 - k1) / (g2 - g1);
    if (!std::isfinite(k))
        k = k1;
    return std::clamp(k, MinRadiusFactor, MaxRadiusFactor);
}

// Where the gain is expected to reach 1 at `spacing` (metres), before any
// trial. The absolute radius that conserves power changes less than the
// spacing, so the factor grows as the cells shrink; fitted on the default
// element's grids in both layouts (0.34-0.48 at 1.875 cm, 0.46-0.54 at
// 1.33 cm). Only a first guess: other shapes move it.
inline double expectedRadiusFactor(double spacing)
{
    return std::clamp(0.403 * std::pow(0.01875 / spacing, 0.63), MinRadiusFactor, MaxRadiusFactor);
}

// A factor known at one spacing carried to another by the same law.
inline double scaledRadiusFactor(double factor, double fromSpacing, double toSpacing)
{
    return std::clamp(factor * std::pow(fromSpacing / toSpacing, 0.63), MinRadiusFactor, MaxRadiusFactor);
}

// Neighbouring trials of one round stand this ratio apart: the gain falls
// about 0.19 for each unit of ln(factor), so a factor within half a step of
// the one that gives 1 is within the tolerance.
inline constexpr double TrialRatio = 1.05;

// With fewer cores than such a round needs, a pair this ratio apart that
// brackets the guess, and the factor interpolated between them next.
inline constexpr double PairRatio = 1.25;

// `count` factors `ratio` apart centred on `centre`, in increasing order,
// shifted as a whole to stay within the kept range.
inline std::vector<double> radiusFactorTrials(double centre, int count, double ratio = TrialRatio)
{
    count = std::max(count, 1);
    double lowest = centre * std::pow(ratio, -(count - 1) / 2.0);
    const double span = std::pow(ratio, count - 1);
    lowest = std::clamp(lowest, MinRadiusFactor, std::max(MinRadiusFactor, MaxRadiusFactor / span));
    std::vector<double> k;
    for (int i = 0; i < count; ++i)
        k.push_back(std::clamp(lowest * std::pow(ratio, i), MinRadiusFactor, MaxRadiusFactor));
    return k;
}

// The next factor from every (factor, gain) tried so far: between the
// neighbouring pair whose gains straddle 1, linear in ln(factor), where the
// gain is nearly straight; with no such pair, the same line through the
// two closest to 1.
inline double interpolatedRadiusFactor(std::vector<std::pair<double, double>> tried)
{
    if (tried.empty())
        return expectedRadiusFactor(0.01875);
    if (tried.size() == 1)
        return tried.front().first;
    std::sort(tried.begin(), tried.end());
    for (std::size_t i = 0; i + 1 < tried.size(); ++i) {
        const auto [k1, g1] = tried[i];
        const auto [k2, g2] = tried[i + 1];
        if ((g1 - 1) * (g2 - 1) <= 0 && g1 != g2) {
            const double t = (1 - g1) / (g2 - g1);
            return std::clamp(std::exp(std::log(k1) + t * (std::log(k2) - std::log(k1))), MinRadiusFactor,
                              MaxRadiusFactor);
        }
    }
    std::sort(tried.begin(), tried.end(),
              [](const auto &a, const auto &b) { return std::abs(a.second - 1) < std::abs(b.second - 1); });
    const auto [k1, g1] = tried[0];
    const auto [k2, g2] = tried[1];
    if (g1 == g2 || k1 <= 0 || k2 <= 0)
        return secantRadiusFactor(k1, g1, k2, g2);
    const double k = std::exp(std::log(k1) + (1 - g1) * (std::log(k2) - std::log(k1)) / (g2 - g1));
    return std::isfinite(k) ? std::clamp(k, MinRadiusFactor, MaxRadiusFactor) : k1;
}

// The average gain a factor chosen for the capacitance must keep: inside
// the trusted 0.95-1.05 with a little room, since the band's other
// frequencies read a little apart from the calibration frequency's.
inline constexpr double CalibrationGainMargin = 0.045;

// Close enough to the static capacitance that no further trial is run.
inline constexpr double CapacitanceTolerance = 0.005;

// The first round's trials for the capacitance stand this ratio apart: the
// capacitance moves 5-10 % for each unit of ln(factor), so a factor within
// half a step of the right one is within about 0.5 %, and eight trials span
// a factor of 2.2.
inline constexpr double CapacitanceTrialRatio = 1.12;

// One trial: the factor, NEC-2's capacitance over the static one, and the
// average gain.
struct RadiusTrial {
    double factor = 0;
    double capacitanceRatio = 0;
    double averageGain = 0;
};

inline bool gainWithinMargin(double gain) { return std::abs(gain - 1) <= CalibrationGainMargin; }

// Good enough to stop: the capacitance within its tolerance and the gain
// within its margin.
inline bool radiusTrialSettles(const RadiusTrial &t)
{
    return gainWithinMargin(t.averageGain) && std::abs(t.capacitanceRatio - 1) <= CapacitanceTolerance;
}

// The trial to keep: of those whose gain keeps its margin the one whose
// capacitance is closest to the static one; with none, the gain closest to
// 1.
inline RadiusTrial bestRadiusTrial(const std::vector<RadiusTrial> &tried)
{
    const auto score = [](const RadiusTrial &t) {
        return gainWithinMargin(t.averageGain) ? std::abs(t.capacitanceRatio - 1) : 10 + std::abs(t.averageGain - 1);
    };
    return *std::min_element(tried.begin(), tried.end(),
                             [&](const RadiusTrial &a, const RadiusTrial &b) { return score(a) < score(b); });
}

// The next factor from the trials so far: where the capacitance ratio is 1,
// linear in ln(factor) as the gain is; if the gain read off the same line
// there leaves its margin, where it reaches the margin instead.
inline double capacitanceRadiusFactor(const std::vector<RadiusTrial> &tried)
{
    using Pairs = std::vector<std::pair<double, double>>;
    const auto shifted = [&](double (*value)(const RadiusTrial &), double by) {
        Pairs p;
        for (const RadiusTrial &t : tried)
            p.emplace_back(t.factor, value(t) + by);
        return p;
    };
    const auto ratio = [](const RadiusTrial &t) { return t.capacitanceRatio; };
    const auto gain = [](const RadiusTrial &t) { return t.averageGain; };
    const double k = interpolatedRadiusFactor(shifted(ratio, 0));
    if (tried.size() < 2)
        return k;
    // The gain at k, on the line through the two trials either side of it
    // (or the two nearest).
    std::vector<RadiusTrial> byDistance = tried;
    std::sort(byDistance.begin(), byDistance.end(), [k](const RadiusTrial &a, const RadiusTrial &b) {
        return std::abs(std::log(a.factor / k)) < std::abs(std::log(b.factor / k));
    });
    const RadiusTrial &a = byDistance[0], &b = byDistance[1];
    const double t = a.factor == b.factor ? 0 : std::log(k / a.factor) / std::log(b.factor / a.factor);
    const double g = a.averageGain + t * (b.averageGain - a.averageGain);
    if (!std::isfinite(g) || gainWithinMargin(g))
        return k;
    // The factor where the gain comes back a little inside the margin it
    // left: on the margin itself, rounding could leave it outside.
    const double aim = 0.9 * CalibrationGainMargin;
    return interpolatedRadiusFactor(shifted(gain, g < 1 ? aim : -aim));
}

} // namespace electrical
