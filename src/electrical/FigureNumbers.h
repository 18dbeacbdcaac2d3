#pragma once
// A figure's number as the texts and files write it, "." as separator
// whatever the locale.

#include <string>

namespace electrical {

// A value with `decimals` digits after the point.
std::string fixed(double v, int decimals);

// A value with `digits` significant figures, no exponent for everyday
// sizes.
std::string significant(double v, int digits);

// A value with an SI prefix on its unit: engineering(4.9e-12, "F") is
// "4.90 pF".
std::string engineering(double v, const std::string &unit, int digits = 3);

} // namespace electrical
