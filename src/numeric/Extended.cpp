/*
 * Holds the out-of-line parts of the checked arithmetic: the fault messages, the throwing helper,
 * cosine and Round.
 */
#include "Extended.h"

#include <cmath>

namespace nevik {

const char *FloatFault::what() const noexcept
{
    switch (m_kind) {
    case FaultKind::InvalidOperation:
        return "Invalid floating point operation";
    case FaultKind::DivisionByZero:
        return "Floating point division by zero";
    case FaultKind::Overflow:
        return "Floating point overflow";
    }
    return "Invalid floating point operation";
}

void raiseFault(FaultKind kind) { throw FloatFault(kind); }

Extended cosine(Extended radians)
{
    // The infinity is refused before cos is called.
    if (std::isinf(radians))
        throw FloatFault(FaultKind::InvalidOperation);
    const Extended r = std::cos(radians);
    return detail::checked(r, radians, 0);
}

std::int64_t Round(Extended v)
{
    // nearbyint follows the current rounding mode, which is never changed
    // here: round to nearest, ties to even.
    const Extended r = std::nearbyint(v);
    constexpr Extended limit = 9223372036854775808.0L; // 2^63
    // The negated test also rejects NaN; 2^63 itself is excluded because int64_t ends at 2^63 - 1.
    if (!(r >= -limit && r < limit))
        throw FloatFault(FaultKind::InvalidOperation);
    return static_cast<std::int64_t>(r);
}

} // namespace nevik
