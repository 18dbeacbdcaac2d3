#pragma once
// R * cos(a) as the outline stores it, toDouble(mul(R, cosine(a))), to the
// last bit, for a fraction of cosl's cost where the answer is certain: a
// series with a known error bound decides the double unless the product
// lies too close to a halfway point between two doubles; there cosl does.
// Inline, so that the checks on R leave the sampling loops.

#include "Extended.h"

#include <cstdint>
#include <cstring>

namespace nevik {

namespace detail {

// pi/2 = PiOver2Hi + PiOver2Lo, each in extended precision; the sum is pi/2
// within 2^-129. Hi lies above pi/2.
inline constexpr Extended PiOver2Hi = 0xc90fdaa22168c235p-63L;
inline constexpr Extended PiOver2Lo = -0xece675d1fc8f8cbbp-129L;

constexpr Extended factorial(int n)
{
    Extended f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i; // exact: every n! up to 20! fits 64 bits after its powers of two
    return f;
}

// Taylor coefficients (-1)^k / (2k)! and (-1)^k / (2k+1)!, each the
// correctly rounded quotient of two exact values.
struct Terms {
    Extended v[10];
};

constexpr Terms taylorTerms(int offset)
{
    Terms t{};
    for (int k = 0; k <= 9; ++k)
        t.v[k] = (k % 2 ? -1.0L : 1.0L) / factorial(2 * k + offset);
    return t;
}

inline constexpr Terms CosTerms = taylorTerms(0);
inline constexpr Terms SinTerms = taylorTerms(1);

// c1 + c2 z + ... + c9 z^8 in Estrin's order: a short chain of dependent
// operations instead of Horner's long one. The terms fall by a factor of 12
// or more each, so the rounding errors stay within 5 units of 2^-64 of the
// sum, relative.
inline Extended estrin9(const Extended *c, Extended z)
{
    const Extended z2 = z * z;
    const Extended z4 = z2 * z2;
    const Extended z8 = z4 * z4;
    const Extended r1 = (c[1] + c[2] * z) + (c[3] + c[4] * z) * z2;
    const Extended r2 = (c[5] + c[6] * z) + (c[7] + c[8] * z) * z2;
    return (r1 + r2 * z4) + c[9] * z8;
}

// cos(t) for |t| <= 0.8: the series to t^18, whose remainder is below
// 0.8^20 / 20! < 5e-21 (0.1 unit of 2^-64). z * P is at most 0.32 and
// within 7 units of its own size, the result at least 0.69: within 5 units
// of cos(t), relative.
inline Extended cosSeries(Extended t)
{
    const Extended z = t * t;
    return 1 + z * estrin9(CosTerms.v, z);
}

// sin(r) for |r| <= 0.78: the series to r^19, remainder below 2e-22 of
// sin(r); the correction r * z * S is at most a tenth of sin(r), so its
// rounding adds under a unit to r's own: within 3 units relative.
inline Extended sinSeries(Extended r)
{
    const Extended z = r * r;
    return r + r * (z * estrin9(SinTerms.v, z));
}

} // namespace detail

// The series cos(a), for 0 <= a <= pi/2 (and the extended value just above
// it): within 5 units of 2^-64 of cos(a), relative.
inline Extended seriesCosine(Extended a)
{
    if (a < 0.8L)
        return detail::cosSeries(a);
    // cos(a) = sin(pi/2 - a). Hi - a is exact (a lies within a factor of two
    // of Hi); adding Lo rounds once, 1 unit of 2^-64 relative.
    return detail::sinSeries((detail::PiOver2Hi - a) + detail::PiOver2Lo);
}

// The fast evaluation alone: true with *y set when it decides the double;
// false where only cosl's own result can (about 4% of the angles).
inline bool scaledCosineDecided(Extended R, Extended a, double *y)
{
    // Angles of a quarter turn or less, and half-widths whose products are
    // normal doubles, far from the ends of the range.
    if (!(a >= 0 && a <= detail::PiOver2Hi))
        return false;
    const Extended magnitude = R < 0 ? -R : R;
    if (!(magnitude >= 0x1p-900L && magnitude <= 0x1p1000L))
        return false;

    const Extended c = seriesCosine(a);

    // c lies within 5 units of 2^-64 of cos(a), relative; glibc documents
    // cosl within 1 ulp (2 units); the product R * c rounds once more. So
    // R * cosl(a) lies within 8 units of the product p computed here, that
    // is within 16 of p's last-place units (p's mantissa has 64 bits). Both
    // roundings after it, to the extended product and then to double, are
    // monotonic: when no halfway point between two doubles lies within 40
    // last-place units of p, every value there gives the double p gives.
    // The 11 bits a double drops are p's distance from the double below it;
    // halfway is 0x400.
    const Extended p = R * c;
    std::uint64_t mantissa;
    std::memcpy(&mantissa, &p, sizeof mantissa);
    const int dropped = int(mantissa & 0x7ff);
    if (dropped > 0x400 - 40 && dropped < 0x400 + 40)
        return false;
    *y = static_cast<double>(p);
    return true;
}

// The same double, and the same fault, as toDouble(mul(R, cosine(a))).
inline double scaledCosine(Extended R, Extended a)
{
    double y;
    if (scaledCosineDecided(R, a, &y))
        return y;
    return toDouble(mul(R, cosine(a)));
}

} // namespace nevik
