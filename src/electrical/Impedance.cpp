#include "Impedance.h"

#include "FigureNumbers.h"

#include <cmath>
#include <limits>

namespace electrical {

std::complex<double> reflection(std::complex<double> z, double zref) { return (z - zref) / (z + zref); }

double swr(std::complex<double> z, double zref)
{
    // Without resistance nothing is absorbed: everything comes back,
    // which rounding would otherwise turn into some huge finite ratio.
    if (!(zref > 0) || !(z.real() > 0))
        return std::numeric_limits<double>::infinity();
    const double g = std::abs(reflection(z, zref));
    if (!(g < 1))
        return std::numeric_limits<double>::infinity();
    return (1 + g) / (1 - g);
}

std::string swrText(double s)
{
    if (!(s <= 100))
        return "> 100";
    return fixed(s, 2);
}

} // namespace electrical
