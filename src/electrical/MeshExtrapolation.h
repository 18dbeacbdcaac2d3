#pragma once
// A figure carried to a grid of vanishing cells by Richardson's rule: on
// grids whose spacings stand `ratio` apart, a figure that converges with
// order p has the error (fine - coarse) / (ratio^p - 1) left on the finer
// grid. The band around it is Roache's grid convergence index, that error
// times a safety factor.

#include <cmath>

namespace electrical {

// The spacings of the sweep's grid and of the finer one that checks it
// (finerSpacing in Mesh.h): twice the cells.
inline constexpr double FinerSpacingRatio = 1.4142135623730951;

// The order at which the first resonance converges with the spacing. A
// wire grid stands in for a sheet with an error that goes as its spacing:
// first order. Three densities of the default element, each with the
// analysis's radius, did not show an order of their own: the wide edges'
// resonance went 224.5, 224.7, 225.5 MHz (the third grid's feed, cut in
// three, thinned and its gain fell to 0.91), the flared ends' 189.4, 190.1,
// 189.2 MHz (the third grid's factor at its bound). With the order assumed
// rather than shown, Roache's safety factor is 3.
inline constexpr double ResonanceConvergenceOrder = 1.0;
inline constexpr double ExtrapolationSafetyFactor = 3.0;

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
