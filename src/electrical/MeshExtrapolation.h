#pragma once
// A figure carried to a grid of vanishing cells by Richardson's rule: on
// grids whose spacings stand `ratio` apart, a figure that converges with
// order p has the error (fine - coarse) / (ratio^p - 1) left on the finer
// grid. The band around it is Roache's grid convergence index, that error
// times a safety factor of 1.25, the factor for an order that has been
// measured on three grids.

#include <cmath>

namespace electrical {

// The spacings of the sweep's grid and of the finer one that checks it
// (finerSpacing in Mesh.h): twice the cells.
inline constexpr double FinerSpacingRatio = 1.4142135623730951;

// The order at which the first resonance converges with the spacing,
// measured on the default element over three densities, each grid's radius
// calibrated on its own (tst_meshextrapolation); the two layouts gave 1.2
// and 1.6.
inline constexpr double ResonanceConvergenceOrder = 1.4;

inline constexpr double ExtrapolationSafetyFactor = 1.25;

struct Extrapolated {
    double value = 0;
    double uncertainty = 0; // relative to value
};

inline Extrapolated richardson(double coarse, double fine, double ratio = FinerSpacingRatio,
                               double order = ResonanceConvergenceOrder)
{
    const double error = (fine - coarse) / (std::pow(ratio, order) - 1);
    const double value = fine + error;
    return {value, ExtrapolationSafetyFactor * std::abs(error / value)};
}

// The order three grids show, each `ratio` finer than the one before; NaN
// where the figure does not converge monotonically.
inline double observedOrder(double coarse, double medium, double fine, double ratio = FinerSpacingRatio)
{
    const double q = (medium - coarse) / (fine - medium);
    return q > 0 ? std::log(q) / std::log(ratio) : NAN;
}

} // namespace electrical
