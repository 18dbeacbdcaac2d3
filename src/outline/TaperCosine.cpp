#include "TaperCosine.h"

namespace nevik {

namespace {

// pi/2 = PiOver2Hi + PiOver2Lo, each in extended precision; the sum is pi/2
// within 2^-129. Hi lies above pi/2.
constexpr Extended PiOver2Hi = 0xc90fdaa22168c235p-63L;
constexpr Extended PiOver2Lo = -0xece675d1fc8f8cbbp-129L;

constexpr Extended factorial(int n)
{
    Extended f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i; // exact: every n! up to 23! fits 64 bits after its powers of two
    return f;
}

// Taylor coefficients (-1)^k / (2k)! and (-1)^k / (2k+1)!, each the
// correctly rounded quotient of two exact values.
constexpr Extended cosTerm(int k) { return (k % 2 ? -1.0L : 1.0L) / factorial(2 * k); }
constexpr Extended sinTerm(int k) { return (k % 2 ? -1.0L : 1.0L) / factorial(2 * k + 1); }

// cos(t) for |t| <= 0.8: the series to t^20, whose remainder is below
// 0.8^22 / 22! < 1e-23. Horner's rounding errors stay below 4 ulps of the
// sum's part z * P (at most 0.32), and the result is at least 0.69: the
// value lies within 8 units of 2^-64 of cos(t), relative.
inline Extended cosSeries(Extended t)
{
    const Extended z = t * t;
    Extended p = cosTerm(10);
    for (int k = 9; k >= 1; --k)
        p = p * z + cosTerm(k);
    return p * z + 1;
}

// sin(r) for |r| <= 0.78: the series to r^21, remainder below 1e-24; the
// correction r * z * S is at most a tenth of sin(r), so its rounding adds
// under 2 units of 2^-64 to r's own: within 4 units relative.
inline Extended sinSeries(Extended r)
{
    const Extended z = r * r;
    Extended s = sinTerm(10);
    for (int k = 9; k >= 1; --k)
        s = s * z + sinTerm(k);
    return r + r * (z * s);
}

} // namespace

Extended seriesCosine(Extended a)
{
    if (a < 0.8L)
        return cosSeries(a);
    // cos(a) = sin(pi/2 - a). Hi - a is exact (a lies within a factor of two
    // of Hi); adding Lo rounds once, 1 unit of 2^-64 relative.
    return sinSeries((PiOver2Hi - a) + PiOver2Lo);
}

bool scaledCosineDecided(Extended R, Extended a, double *y)
{
    // Angles of a quarter turn or less, and half-widths whose products stay
    // far from the ends of the double range.
    if (!(a >= 0 && a <= PiOver2Hi))
        return false;
    const Extended magnitude = R < 0 ? -R : R;
    if (!(magnitude >= 0x1p-1000L && magnitude <= 0x1p1000L))
        return false;

    const Extended c = seriesCosine(a);

    // c lies within 8 units of 2^-64 of cos(a), relative; glibc documents
    // cosl within 1 ulp (2 units); the product R * c rounds once more. So
    // R * cosl(a) lies within 11 units of the product computed here: with a
    // margin of 32 units both ends of the interval round, through the
    // extended product and then to double, to the double the full
    // computation gives whenever they round to the same one, as both
    // roundings are monotonic.
    constexpr Extended Margin = 0x1p-59L;
    const Extended p = R * c;
    const double low = static_cast<double>(p * (1 - Margin));
    const double high = static_cast<double>(p * (1 + Margin));
    if (low != high)
        return false;
    *y = low;
    return true;
}

double scaledCosine(Extended R, Extended a)
{
    double y;
    if (scaledCosineDecided(R, a, &y))
        return y;
    return toDouble(mul(R, cosine(a)));
}

} // namespace nevik
