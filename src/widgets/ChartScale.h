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
// The label of tick value v on a scale of the given width and major step;
// "." is the separator whatever the locale.
std::string tickLabel(double v, double width, double step);

// Nearest pixel, halves to the even one, limited to -30000..30000 (NaN goes
// to -30000, out of sight).
int toPixel(long double p);

// Value <-> pixel along one axis. The range's low end sits on pixel `first`,
// its high end on `first + extent`; `downward` puts the high end first, as
// on a vertical scale.
struct ScaleMap {
    Range range;
    int first;
    int extent;
    bool downward;

    int pixel(double v) const { return toPixel(exactPixel(v)); }
    long double exactPixel(double v) const;
    double value(double pixel) const;
};

} // namespace chart
