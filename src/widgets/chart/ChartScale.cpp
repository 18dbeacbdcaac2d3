#include "ChartScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace chart {

namespace {

constexpr long double Near = 1e-10L;
constexpr std::size_t MaxTicks = 100000; // guards against a degenerate step

// A step of mantissa * 10^exponent. Tick values are built as k * mantissa
// scaled by an exact power of ten, so 3 * 0.1 comes out as 0.3, not as
// 0.30000000000000004.
struct DecimalStep {
    long long mantissa;
    int exponent;

    double value(long long k) const
    {
        const double m = double(k * mantissa);
        if (exponent >= 0)
            return m * std::pow(10.0, exponent) + 0.0; // + 0.0: no "-0" label
        return m / std::pow(10.0, -exponent) + 0.0;
    }
    double size() const { return value(1); }
};

// The multiples of `step` from the first one not below `from` up to `to`.
std::vector<double> multiples(DecimalStep step, long double from, long double to)
{
    std::vector<double> out;
    const long double s = step.size();
    // Beyond 2^53 steps from zero the multiples are no longer distinct.
    if (!(std::fabs(from / s) < 9e15L) || !(std::fabs(to / s) < 9e15L))
        return out;
    long long k = static_cast<long long>(std::ceil(from / s));
    while (step.value(k - 1) >= from)
        --k;
    while (step.value(k) < from)
        ++k;
    for (; step.value(k) <= to && out.size() < MaxTicks; ++k)
        out.push_back(step.value(k));
    return out;
}

} // namespace

Range withLow(Range r, double v, double minRange)
{
    if (std::fabs(r.high - v) < minRange)
        return {v, v + minRange};
    return {v, r.high};
}

Range withHigh(Range r, double v, double minRange)
{
    if (std::fabs(v - r.low) < minRange)
        return {v - minRange, v};
    return {r.low, v};
}

Ticks scaleTicks(double low, double high, int minTicks)
{
    Ticks t;
    const long double lo = std::min(low, high);
    const long double hi = std::max(low, high);
    const long double r = hi - lo;
    if (!(r > 0) || !std::isfinite(r) || minTicks <= 0)
        return t;

    const long double q = std::log10(r / minTicks);
    long double n = std::floor(q);
    long double f = q - n;
    // A fraction a hair below 1 means q is the next integer up.
    if (f < Near) {
        f = 0;
    } else if (f > 1 - Near) {
        f = 0;
        n += 1;
    }
    const int e = static_cast<int>(n);
    DecimalStep major{1, e}; // in fifths
    DecimalStep minor{2, e - 1};
    if (f >= std::log10(5.0L) + Near) {
        major = {5, e};
        minor = {1, e};
    } else if (f >= std::log10(2.0L) + Near) {
        major = {2, e};
        minor = {5, e - 1};
    }
    t.step = major.size();
    t.minorStep = minor.size();
    t.major = multiples(major, lo - t.step / 1000.0L, hi + t.step / 1000.0L);
    t.minor = multiples(minor, lo, hi + t.minorStep / 1000.0L);
    return t;
}

std::vector<double> gridPositions(const Ticks &ticks, double low, double high)
{
    const long double top = std::max(low, high) - ticks.minorStep / 1000.0L;
    std::vector<double> out;
    for (double v : ticks.minor)
        if (v < top)
            out.push_back(v);
    return out;
}

int labelDecimals(double width)
{
    const long double r = std::fabs(static_cast<long double>(width));
    if (!(r < 100) || !(r > 0))
        return 0;
    const long double d = 2 - std::nearbyint(std::log(r) / 2.5L);
    return static_cast<int>(std::clamp(d, 0.0L, 20.0L));
}

bool usesExponent(double width)
{
    const double r = std::fabs(width);
    return r <= 1e-4 || r >= 1e6;
}

namespace {

// The power of ten of |v|'s leading digit. log10 of a power of ten's nearest
// double may land a hair below the integer, so the result is checked.
int decimalExponent(double v)
{
    const double a = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(a)));
    if (a >= std::pow(10.0, e + 1) * (1 - 1e-12))
        ++e;
    else if (a < std::pow(10.0, e) * (1 - 1e-12))
        --e;
    return e;
}

std::string fixedLabel(double v, double width)
{
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, labelDecimals(width));
    return std::string(buf, res.ptr);
}

// v as mantissa with `decimals` decimals, "E" and the exponent: 2.0E5, 1E-6.
std::string exponentLabel(double v, int decimals)
{
    if (v == 0)
        return "0";
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                                   std::clamp(decimals, 0, 16));
    std::string text(buf, res.ptr);
    const auto e = text.find('e');
    if (e == std::string::npos)
        return text; // inf or nan
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    const auto er = std::to_chars(buf, buf + sizeof buf, exponent);
    return text.substr(0, e) + "E" + std::string(buf, er.ptr);
}

// Decimals that tell every major tick from its neighbours: those of the
// largest tick, whose leading digit stands furthest above the step's.
int exponentDecimals(const Ticks &ticks)
{
    double largest = 0;
    for (double v : ticks.major)
        if (std::isfinite(v))
            largest = std::max(largest, std::fabs(v));
    if (!(largest > 0) || !(ticks.step > 0))
        return 0;
    return decimalExponent(largest) - decimalExponent(ticks.step);
}

} // namespace

std::string tickLabel(double v, double width, const Ticks &ticks)
{
    if (!usesExponent(width))
        return fixedLabel(v, width);
    return exponentLabel(v, exponentDecimals(ticks));
}

std::vector<std::string> tickLabels(const Ticks &ticks, double width)
{
    std::vector<std::string> out;
    out.reserve(ticks.major.size());
    if (!usesExponent(width)) {
        for (double v : ticks.major)
            out.push_back(fixedLabel(v, width));
        return out;
    }
    const int decimals = exponentDecimals(ticks);
    for (double v : ticks.major)
        out.push_back(exponentLabel(v, decimals));
    return out;
}

int toPixel(long double p) { return toPixel(p, 30000); }

int toPixel(long double p, long double limit)
{
    if (!(p >= -limit))
        return static_cast<int>(-limit);
    if (p > limit)
        return static_cast<int>(limit);
    // nearbyintl costs more than the rest of the mapping together; with
    // |p| within a few times 30000 the fraction below is exact in the 64-bit
    // mantissa.
    long long i = static_cast<long long>(static_cast<double>(p));
    long double fraction = p - i;
    while (fraction < 0) {
        --i;
        fraction += 1;
    }
    while (fraction >= 1) {
        ++i;
        fraction -= 1;
    }
    if (fraction > 0.5L || (fraction == 0.5L && (i & 1)))
        ++i;
    return static_cast<int>(i);
}

long double ScaleMap::exactPixel(double v) const
{
    const long double lo = range.low;
    const long double hi = range.high;
    const long double along = downward ? hi - v : v - lo;
    return first + along * extent / (hi - lo);
}

FastPixelMap::FastPixelMap(const ScaleMap &map, double density)
    : m_map(map), m_density(density), m_limit(30000 * density), m_inside(m_limit - 1), m_low(map.range.low),
      m_high(map.range.high), m_first(map.first * density),
      m_scale(map.extent * density / (map.range.high - map.range.low)), m_downward(map.downward)
{
    // Without a finite, non-zero scale the estimate means nothing: every
    // value takes the extended path.
    if (!std::isfinite(m_scale) || m_scale == 0)
        m_first = std::numeric_limits<double>::quiet_NaN();
}

double ScaleMap::value(double pixel) const
{
    const long double lo = range.low;
    const long double hi = range.high;
    const long double along = downward ? (first + extent) - static_cast<long double>(pixel)
                                       : static_cast<long double>(pixel) - first;
    return static_cast<double>(lo + along * (hi - lo) / extent);
}

} // namespace chart
