#pragma once
// Extended-precision arithmetic that raises the three floating-point faults
// the designer reports. Each operation checks its own operands and result, so
// a fault is raised at the exact step where it happens.

#include <cstdint>
#include <exception>
#include <limits>

namespace nevik {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "the outline arithmetic needs the 80-bit extended type");
static_assert(std::numeric_limits<double>::is_iec559);

enum class FaultKind { InvalidOperation, DivisionByZero, Overflow };

class FloatFault : public std::exception {
public:
    explicit FloatFault(FaultKind kind) : m_kind(kind) {}
    FaultKind kind() const { return m_kind; }
    const char *what() const noexcept override;

private:
    FaultKind m_kind;
};

// Throws the fault; kept out of line so that the checks below stay small
// enough to inline into the sampling loops.
[[noreturn]] void raiseFault(FaultKind kind);

namespace detail {
inline Extended checked(Extended result, Extended a, Extended b)
{
    if (__builtin_expect(!__builtin_isfinite(result), 0)) {
        if (__builtin_isnan(result) && !__builtin_isnan(a) && !__builtin_isnan(b))
            raiseFault(FaultKind::InvalidOperation);
        if (__builtin_isinf(result) && __builtin_isfinite(a) && __builtin_isfinite(b))
            raiseFault(FaultKind::Overflow);
    }
    return result;
}
} // namespace detail

// Each returns the IEEE result or throws: NaN from non-NaN operands is an
// invalid operation, an infinity from finite operands an overflow, x/0 with
// x != 0 a division by zero.
inline Extended mul(Extended a, Extended b) { return detail::checked(a * b, a, b); }
inline Extended add(Extended a, Extended b) { return detail::checked(a + b, a, b); }
inline Extended sub(Extended a, Extended b) { return detail::checked(a - b, a, b); }
inline Extended div(Extended a, Extended b)
{
    if (__builtin_expect(b == 0, 0))
        raiseFault(a == 0 || __builtin_isnan(a) ? FaultKind::InvalidOperation : FaultKind::DivisionByZero);
    return detail::checked(a / b, a, b);
}
Extended cosine(Extended radians);

// Stores an extended value as a double; a finite value beyond the double
// range overflows, as the FPU's store does.
inline double toDouble(Extended v)
{
    const double d = static_cast<double>(v);
    if (__builtin_expect(__builtin_isinf(d), 0) && __builtin_isfinite(v))
        raiseFault(FaultKind::Overflow);
    return d;
}

// Nearest integer, halves to the even neighbour; NaN or a value outside the
// 64-bit range is an invalid operation.
std::int64_t Round(Extended v);

// pi/180 in extended precision.
inline constexpr Extended DegToRad = 0.017453292519943295769L;

} // namespace nevik
