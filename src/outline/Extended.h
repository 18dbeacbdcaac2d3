#pragma once
// Extended-precision arithmetic that raises the three floating-point faults
// the designer reports. Each operation checks its own operands and result, so
// a fault is raised at the exact step where it happens.

#include <cstdint>
#include <exception>
#include <limits>

namespace nevik {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the outline arithmetic needs the 80-bit extended type");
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

// Each returns the IEEE result or throws: NaN from non-NaN operands is an
// invalid operation, an infinity from finite operands an overflow, x/0 with
// x != 0 a division by zero.
Extended mul(Extended a, Extended b);
Extended div(Extended a, Extended b);
Extended add(Extended a, Extended b);
Extended sub(Extended a, Extended b);
Extended cosine(Extended radians);

// Stores an extended value as a double; a finite value beyond the double
// range overflows, as the FPU's store does.
double toDouble(Extended v);

// Nearest integer, halves to the even neighbour; NaN or a value outside the
// 64-bit range is an invalid operation.
std::int64_t Round(Extended v);

// pi/180 in extended precision.
inline constexpr Extended DegToRad = 0.017453292519943295769L;

} // namespace nevik
