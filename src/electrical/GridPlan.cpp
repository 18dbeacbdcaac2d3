#include "GridPlan.h"

#include "Mesh.h"
#include "PhysicalConstants.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>

namespace electrical {

namespace {

// The usual grid: eight cells across the widest part, sixteen along (see
// meshSpacing), a twentieth of the wavelength at most. The coarser ones
// stretch the cells by these factors, the wavelength's share no further
// than a fifteenth, so that an edge segment (up to 1.45 spacings) stays
// under NEC-2's tenth of a wavelength. The coarsest still has three rows
// across or six stations along: a wide short element (1 : 0.1) needs it.
constexpr double Coarsening[] = {1.25, 1.5, 1.75, 2.0, 2.5};
constexpr double UsualWavelengthShare = 20, CoarsestWavelengthShare = 15;
// Within NEC-2's ratio of 5 between segments that meet.
constexpr double WideAspect = 3;

// The estimate lies within about a half and twice the count the builder
// makes (farthest off for the narrowest gaps and the coarser grids of wide
// elements): a level is tried when its estimate is within twice the
// limit, and the builder keeps the first whose grid really fits. The advice
// of a refusal holds the estimate to a share of the limit, so that it errs
// on the safe side.
constexpr int EstimateSlack = 2;
constexpr double AdviceShare = 0.6;

double wavelength(double mhz) { return SpeedOfLight / (mhz * 1e6); }

struct Level {
    double spacing, along;
    enum class Cause { Wavelength, Diameter, Length } cause;
};

Level level(const DipoleShape &shape, double topMHz, double coarsening)
{
    const double share = std::max(CoarsestWavelengthShare, UsualWavelengthShare / coarsening);
    const double byWave = wavelength(topMHz) / share;
    const double byD = coarsening * shape.diameterCm / 100 / 8, byL = coarsening * shape.lengthCm / 100 / 16;
    Level l{std::min({byWave, byD, byL}), 0, Level::Cause::Wavelength};
    if (l.spacing == byD)
        l.cause = Level::Cause::Diameter;
    else if (l.spacing == byL)
        l.cause = Level::Cause::Length;
    l.along = std::min(l.spacing * AlongStretch, std::max(l.spacing, byWave));
    // A wide short element's current runs along its short length: on the
    // coarser grids its rows across stand up to three times its stations
    // apart, rather than its many rows filling the grid.
    if (coarsening > 1 && l.cause == Level::Cause::Length) {
        l.along = std::min(l.spacing, byWave);
        l.spacing = std::min({byD, byWave, WideAspect * l.along});
    }
    return l;
}

// The number of steps gradedStations makes over `length`: graded from
// `first` by CellGrading up to `step`, then even.
double gradedSteps(double length, double first, double step)
{
    double at = 0, h = std::min(first, step), n = 0;
    while (h < step && at + h + std::max(h * CellGrading, step) / 2 < length) {
        at += h;
        h *= CellGrading;
        ++n;
    }
    return n + std::max(1.0, std::ceil((length - at) / step - 1e-9));
}

// The element's half-width at x (metres), from the outline's definition:
// the quarter-cosine taper until the 45-degree chamfer rises above it.
double halfWidth(const DipoleShape &shape, double x)
{
    const double R = shape.diameterCm / 200, L = shape.lengthCm / 100;
    return std::max({R * std::cos(std::numbers::pi * x / (2 * L)), x - (L - R), 0.0});
}

std::string number(double v, int digits = 3)
{
    char buf[32];
    return {buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits).ptr};
}

std::string thousands(long long n)
{
    std::string s = std::to_string(n);
    for (int i = int(s.size()) - 3; i > 0; i -= 3)
        s.insert(std::size_t(i), ",");
    return s;
}

// The largest x in [lo, hi] for which fits(x) holds, fits being true at
// lo and monotonic; lo itself when it fails there too.
template <class Fits>
double largestFitting(double lo, double hi, Fits fits)
{
    if (!fits(lo))
        return lo;
    for (int i = 0; i < 60 && hi / lo > 1.001; ++i) {
        const double mid = std::sqrt(lo * hi);
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

std::string refusalText(const std::string &cause, const DipoleShape &shape, double enteredMHz, double stopMHz)
{
    // What would fit, changing one input at a time, on the coarsest grid.
    const double topMHz = std::max(enteredMHz, stopMHz);
    const double coarsest = Coarsening[std::size(Coarsening) - 1];
    auto fits = [&](DipoleShape s, double mhz) {
        const Level l = level(s, mhz, coarsest);
        return estimatedSegments(s, l.spacing, l.along) <= AdviceShare * MaxSweepSegments;
    };
    constexpr double AnyBand = 1e-3; // MHz: a wavelength that sets nothing
    std::string help;
    if (!fits(shape, AnyBand)) {
        // The shape alone is too big whatever the band; an element twice
        // as long as wide, as the default, fits at any size.
        const bool slender = shape.lengthCm > shape.diameterCm;
        const auto changed = [&](double v) {
            DipoleShape s = shape;
            (slender ? s.lengthCm : s.diameterCm) = v;
            return s;
        };
        const double from = slender ? 2 * shape.diameterCm : shape.lengthCm / 2;
        const double to = slender ? shape.lengthCm : shape.diameterCm;
        if (fits(changed(from), AnyBand)) {
            const double v = largestFitting(from, to, [&](double v) { return fits(changed(v), AnyBand); });
            help = slender ? " No sound grid that size holds an element this slender: a Length up to "
                                 + number(std::floor(v), 6) + " cm at this Diameter fits."
                           : " No sound grid that size holds an element this wide and short: a Diameter up to "
                                 + number(std::floor(v), 6) + " cm at this Length fits.";
        } else {
            help = " No sound grid that size holds this element.";
        }
    } else {
        const double f = largestFitting(AnyBand, topMHz, [&](double mhz) { return fits(shape, mhz); });
        const std::string what = enteredMHz < stopMHz ? "the band's stop"
                                 : stopMHz > f          ? "the Frequency and the band's stop"
                                                        : "the Frequency";
        help = " Lower " + what + " to at most " + number(f, 4)
               + " MHz (the analysis then solves a grid coarser than usual, less exact).";
    }
    std::string text = cause + help;
    text.front() = char(std::toupper(static_cast<unsigned char>(text.front())));
    return text;
}

} // namespace

int estimatedSegments(const DipoleShape &shape, double spacing, double along)
{
    if (!(spacing > 0) || !(along > 0))
        return 0;
    const double R = shape.diameterCm / 200, L = shape.lengthCm / 100;
    const FeedCut cut = feedCut(shape.gapCm / 100, spacing);
    // Rows across: graded from the feed's first cell, as the builder lays
    // them; stations along likewise. Each station joins about as many rows
    // as fit under the edge there, each a wire across and a wire along.
    const double stations = gradedSteps(L, cut.firstCell, along);
    if (stations > 1e7)
        return std::numeric_limits<int>::max();
    const double rows = gradedSteps(R, cut.firstCell, spacing);
    // The outline's mean height, sampled: a few hundred samples suffice
    // for an estimate.
    constexpr int Samples = 256;
    double mean = 0;
    for (int i = 0; i < Samples; ++i)
        mean += halfWidth(shape, (i + 0.5) * L / Samples) / Samples;
    const double share = R > 0 ? std::clamp(mean / R, 0.0, 1.0) : 0;
    // Two elements, two sides, across and along wires, plus the edge.
    const double segments = 2 * 2 * (stations + 1) * (2 * rows * share + 1) + cut.segments;
    return segments >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(segments);
}

GridPlan planGrid(const DipoleShape &shape, double enteredMHz, double stopMHz)
{
    const double topMHz = std::max(enteredMHz, stopMHz);
    GridPlan plan;
    const Level usual = level(shape, topMHz, 1);
    const int usualCount = estimatedSegments(shape, usual.spacing, usual.along);
    if (usualCount <= EstimateSlack * MaxSweepSegments)
        plan.levels.push_back({usual.spacing, usual.along, usualCount, false});

    const std::string cm = " cm";
    const std::string top = enteredMHz >= stopMHz ? "the entered frequency, " + number(enteredMHz, 6) + " MHz,"
                                                  : "the band's stop, " + number(stopMHz, 6) + " MHz,";
    switch (usual.cause) {
    case Level::Cause::Wavelength:
        plan.cause = "a twentieth of the wavelength at " + top + " sets the grid's cells "
                     + number(usual.spacing * 100) + cm + " apart over the element";
        break;
    case Level::Cause::Diameter:
        plan.cause = "Diameter " + number(shape.diameterCm, 6) + " cm against Length " + number(shape.lengthCm, 6)
                     + " cm needs rows " + number(usual.spacing * 100) + cm + " apart (eight across) along "
                     + number(shape.lengthCm, 6) + cm;
        break;
    case Level::Cause::Length:
        plan.cause = "Length " + number(shape.lengthCm, 6) + " cm against Diameter " + number(shape.diameterCm, 6)
                     + " cm needs stations " + number(usual.spacing * 100) + cm + " apart (sixteen along) across "
                     + number(shape.diameterCm, 6) + cm;
        break;
    }
    plan.cause += ": about " + thousands(usualCount) + " segments, and beyond " + thousands(MaxSweepSegments)
                  + " (twice that on the finer grid that checks convergence) the solver takes minutes for each "
                    "frequency.";

    for (double c : Coarsening) {
        const Level l = level(shape, topMHz, c);
        const int n = estimatedSegments(shape, l.spacing, l.along);
        if (n <= EstimateSlack * MaxSweepSegments)
            plan.levels.push_back({l.spacing, l.along, n, true});
    }
    plan.refusal = refusalText(plan.cause, shape, enteredMHz, stopMHz);
    return plan;
}

} // namespace electrical
