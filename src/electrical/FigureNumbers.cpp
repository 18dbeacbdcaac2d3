/*
 * Every number goes through std::to_chars, which ignores the locale, so the texts always carry a
 * "." separator. fixed writes a set count of decimals; significant picks scientific or fixed
 * notation from the exponent after rounding; engineering picks an SI prefix and hands the scaled
 * value to significant.
 */
#include "FigureNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace electrical {

std::string fixed(double v, int decimals)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer, end);
}

std::string significant(double v, int digits)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? "not a number" : (v > 0 ? "infinite" : "minus infinite");
    if (v == 0)
        return "0";
    // The exponent after rounding to the digits: 9.9996 to four is 10.00.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, digits - 1).ptr;
    const std::string scientific(buffer, end);
    // The exponent is read after the "e": 0.00012345 to three digits is "1.23e-04", magnitude -4,
    // so fixed gets 3 - 1 + 4 = 6 decimals and writes "0.000123".
    const int magnitude = std::stoi(scientific.substr(scientific.find('e') + 1));
    if (magnitude < -4 || magnitude >= 9)
        return scientific;
    return fixed(v, std::max(0, digits - 1 - magnitude));
}

std::string engineering(double v, const std::string &unit, int digits)
{
    static const struct {
        double scale;
        const char *prefix;
    } prefixes[] = {{1e9, "G"},       {1e6, "M"},  {1e3, "k"},   {1, ""},     {1e-3, "m"},
                    {1e-6, "\u00b5"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}};
    if (!std::isfinite(v) || v == 0)
        return significant(v, digits) + " " + unit;
    for (const auto &p : prefixes) {
        // The 0.9995 lets a value that rounds up take the larger prefix: 999.7e-12 F clears
        // 0.9995e-9, so it reads "1.00 nF" rather than "1000 pF".
        if (std::abs(v) >= p.scale * 0.9995)
            return significant(v / p.scale, digits) + " " + p.prefix + unit;
    }
    return significant(v, digits) + " " + unit;
}

} // namespace electrical
