#pragma once
// Number texts that never depend on the C library's locale: the separator is
// always the one the caller passes.

#include "Extended.h"

#include <string>

namespace nevik {

// Fixed-point text of the exact binary value with `decimals` decimals
// (0 to 18), halves rounded away from zero, "-" for negatives, no thousands
// separators. A value that rounds to zero carries no sign.
std::string FixedText(Extended v, int decimals, char separator = '.');

} // namespace nevik
