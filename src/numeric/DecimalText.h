#pragma once
// Number texts that never depend on the C library's locale: the separator is
// always the one the caller passes.

#include "Extended.h"

#include <string>
#include <string_view>

namespace nevik {

// Fixed-point text of the exact binary value with `decimals` decimals
// (0 to 18), halves rounded away from zero, "-" for negatives, no thousands
// separators. A value that rounds to zero carries no sign.
std::string FixedText(Extended v, int decimals, char separator = '.');

// A coordinate's text: one decimal, rounded from the exact double with halves
// away from zero, at most 16 significant digits (so 16 integer digits leave
// only a 0 after the separator); from 10^16 on, the shortest mantissa of up
// to 16 digits and "E" with a bare exponent ("1E16", "-2.5E17"). Rounding to
// zero gives "0.0" without a sign; NaN and infinities give "NAN", "INF" and
// "-INF". The separator may be any UTF-8 text.
std::string RowNumberText(double v, std::string_view separator);

// The shortest decimal text that reads back as v ("15", "7.1", "-0.5").
std::string ShortestText(double v);

} // namespace nevik
