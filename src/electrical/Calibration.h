#pragma once
// The choice of the grid wires' radius. The equal-area radius makes such
// grids lose or gain power; NEC-2's average gain of a lossless model in free
// space must be 1, and it falls nearly linearly as the radius grows, so the
// factor on the equal-area radius is found by the secant through trials.

#include <algorithm>
#include <cmath>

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

} // namespace electrical
