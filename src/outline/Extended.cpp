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

namespace {

Extended checked(Extended result, Extended a, Extended b)
{
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b))
        throw FloatFault(FaultKind::InvalidOperation);
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
        throw FloatFault(FaultKind::Overflow);
    return result;
}

} // namespace

Extended mul(Extended a, Extended b)
{
    const Extended r = a * b;
    return checked(r, a, b);
}

Extended div(Extended a, Extended b)
{
    // 0/0 and NaN/0 are invalid operations; any other x/0, infinity/0 included, is a division by
    // zero.
    if (b == 0) {
        if (a == 0 || std::isnan(a))
            throw FloatFault(FaultKind::InvalidOperation);
        throw FloatFault(FaultKind::DivisionByZero);
    }
    const Extended r = a / b;
    return checked(r, a, b);
}

Extended add(Extended a, Extended b)
{
    const Extended r = a + b;
    return checked(r, a, b);
}

Extended sub(Extended a, Extended b)
{
    const Extended r = a - b;
    return checked(r, a, b);
}

Extended cosine(Extended radians)
{
    if (std::isinf(radians))
        throw FloatFault(FaultKind::InvalidOperation);
    const Extended r = std::cos(radians);
    // The 0 passed as the second operand is finite and not NaN, so only the angle decides the
    // outcome.
    return checked(r, radians, 0);
}

double toDouble(Extended v)
{
    const double d = static_cast<double>(v);
    // Only a finite value that becomes infinite faults: 1e4000L throws Overflow, while an infinite
    // input passes through.
    if (std::isinf(d) && std::isfinite(v))
        throw FloatFault(FaultKind::Overflow);
    return d;
}

std::int64_t Round(Extended v)
{
    // nearbyint follows the current rounding mode, which is never changed
    // here: round to nearest, ties to even.
    const Extended r = std::nearbyint(v);
    constexpr Extended limit = 9223372036854775808.0L; // 2^63
    if (!(r >= -limit && r < limit))
        throw FloatFault(FaultKind::InvalidOperation);
    return static_cast<std::int64_t>(r);
}

} // namespace nevik
