#pragma once
// Geometry of a linear chart scale, with no widget involved: the range rule,
// the ticks and their labels as pure functions of the range, and the map
// between values and pixels.

#include <string>
#include <vector>

namespace chart {

struct Range {
    double low;
    double high;
    double width() const { return high - low; }
    friend bool operator==(const Range &, const Range &) = default;
};

// A new end closer than minRange to the other end pushes the other end to
// exactly minRange away; otherwise the end is taken as given, even past the
// other one.
Range withLow(Range r, double v, double minRange);
Range withHigh(Range r, double v, double minRange);

struct Ticks {
    double step = 0;      // major step: 1, 2 or 5 times a power of ten
    double minorStep = 0; // step / 5, or step / 4 for a 2x step
    std::vector<double> major;
    std::vector<double> minor; // includes the major positions
};

// Ticks for the range between low and high (either order). An empty or
// non-finite range has none.
Ticks scaleTicks(double low, double high, int minTicks);

// The minor ticks a grid line stands at: all but one at the upper end.
std::vector<double> gridPositions(const Ticks &ticks, double low, double high);

// Automatic decimals for a range of the given width (sign ignored).
int labelDecimals(double width);
// Widths of 1e-4 or less, or 1e6 or more, are labelled in exponent form.
bool usesExponent(double width);
// The label of tick value v among the major ticks of its scale; "." is the
// separator whatever the locale. In exponent form every label but "0" has the same mantissa decimals, those the
// largest tick needs beside the step: "0", "2.0E5", "4.0E5", ..., "1.0E6".
std::string tickLabel(double v, double width, const Ticks &ticks);
// The labels of all major ticks, in order.
std::vector<std::string> tickLabels(const Ticks &ticks, double width);

// Nearest pixel, halves to the even one, limited to -30000..30000 (NaN goes
// to -30000, out of sight).
int toPixel(long double p);
// The same within -limit..limit.
int toPixel(long double p, long double limit);

// Value <-> pixel along one axis. The range's low end sits on pixel `first`,
// its high end on `first + extent`; `downward` puts the high end first, as
// on a vertical scale.
struct ScaleMap {
    Range range;
    int first;
    int extent;
    bool downward;

    int pixel(double v) const { return toPixel(exactPixel(v)); }
    // The same rule on a grid of `density` device pixels per pixel, counted
    // from the same origin, and limited to the same extent in pixels.
    int devicePixel(double v, double density) const { return toPixel(exactPixel(v) * density, 30000.0L * density); }
    long double exactPixel(double v) const;
    double value(double pixel) const;
};

// ScaleMap::pixel (or, given a density, ScaleMap::devicePixel) for many
// values: a double estimate decides the pixel unless it lies too close to a
// half for its error to be ruled out; then the extended computation decides.
// The result is always the extended one.
class FastPixelMap {
public:
    explicit FastPixelMap(const ScaleMap &map, double density = 1);
    int pixel(double v) const
    {
        const double along = m_downward ? m_high - v : v - m_low;
        const double p = m_first + along * m_scale;
        if (p > -m_inside && p < m_inside) {
            // p + m_limit is positive: truncation is the floor, give or take
            // a rounding that leaves d just outside 0..1, harmless here.
            const double f = static_cast<double>(static_cast<long long>(p + m_limit)) - m_limit;
            const double d = p - f;
            if (d < 0.5 - Margin)
                return static_cast<int>(f);
            if (d > 0.5 + Margin)
                return static_cast<int>(f) + 1;
        }
        return m_density == 1 ? m_map.pixel(v) : m_map.devicePixel(v, m_density);
    }

private:
    static constexpr double Margin = 1e-6;
    ScaleMap m_map;
    double m_density;
    double m_limit, m_inside; // the limit, and a pixel inside it
    double m_low, m_high, m_first, m_scale;
    bool m_downward;
};

} // namespace chart
