#include "Contour.h"

#include "DecimalText.h"
#include "OutlineStream.h"
#include "TaperThinning.h"
#include "Thinning.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace nevik {

namespace {

// The lower run is the upper one mirrored about the axis, point for point
// (Path stores it so), and mirroring changes no distance: it is thinned once
// and mirrored. The upper run is read where the path holds it, unless its
// samples repeat a point, which the contour leaves out.
struct Runs {
    Path path;
    std::vector<Point> copy; // the run without repeats, where it has any
    RunView upper;           // from (0, R) to the upper end point
    Point upperCorner;       // (L, R)
    Point lowerCorner;       // (L, -R)
};

Point mirrored(Point p) { return {p.x, -p.y}; }

void appendDistinct(std::vector<Point> &run, Point p)
{
    if (run.empty() || !(run.back() == p))
        run.push_back(p);
}

[[noreturn]] void refuse(const char *what, double value)
{
    throw NoContour("No outline to export for a " + std::string(what) + " of " + ShortestText(value) + " cm");
}

// The run as the pen draws it, from the pen move's point, no point twice in
// a row.
RunView upperRun(const std::vector<Point> &samples, Point start, std::vector<Point> &copy)
{
    // The first sample, at x = 0, lies on the pen move's point.
    const bool startRepeated = samples[0] == start;
    const auto repeat = std::adjacent_find(samples.begin(), samples.end());
    if (repeat == samples.end()) {
        if (startRepeated)
            return {samples.data(), samples.size(), start};
        copy.reserve(samples.size() + 1);
    }
    appendDistinct(copy, start);
    for (const Point &p : samples)
        appendDistinct(copy, p);
    return {copy.data(), copy.size(), start};
}

[[noreturn]] void throwTooLong()
{
    throw ContourTooLong("The outline is too long to export: at most "
                         + ShortestText(double(MaxContourRunPoints / ContourSamplesPerCm)) + " cm of Length");
}

// Whether the path ended at the run's cap rather than for want of memory:
// the cap is a size the user chose, memory is not.
bool endedAtTheCap(const Path &path, Extended D, Extended L)
{
    try {
        path.throwIfFaulted();
    } catch (const std::bad_alloc &) {
        return path.upperRun().size() >= MaxContourRunPoints || detail::runCannotFit(div(D, 2), L, MaxContourRunPoints);
    } catch (...) {
    }
    return false;
}

void collectRuns(Runs &runs, Extended D, Extended L)
{
    runs.path = OutlinePath(D, L, MaxContourRunPoints);
    const Path &path = runs.path;
    const bool tooLong = endedAtTheCap(path, D, L);
    if (!tooLong)
        path.throwIfFaulted();
    // Above, a fault of the model wins: L = 0 is its invalid operation.
    if (!(L > 0))
        refuse("Length", toDouble(L));
    if (!(D > 0))
        refuse("Diameter", toDouble(D));
    if (tooLong)
        throwTooLong();

    // The path is three pen runs: upper run, lower run, closing lines.
    const std::vector<Point> &samples = path.upperRun();
    const std::size_t run = 1 + samples.size();
    if (samples.empty() || path.size() != 2 * run + 4)
        refuse("Length", toDouble(L));
    runs.upper = upperRun(samples, path[0].point, runs.copy);
    const Point end = runs.upper[runs.upper.size - 1];
    std::vector<Point> closing;
    for (std::size_t i = 2 * run; i < path.size(); ++i)
        appendDistinct(closing, path[i].point);
    if (closing.size() != 4 || !(closing[0] == end) || !(closing[3] == mirrored(end)))
        refuse("Length", toDouble(L));
    runs.upperCorner = closing[1];
    runs.lowerCorner = closing[2];
}

std::vector<Point> assemble(const RunView &upper, Point upperCorner, Point lowerCorner)
{
    std::vector<Point> contour;
    contour.reserve(2 * upper.size + 2);
    for (std::size_t i = 0; i < upper.size; ++i)
        contour.push_back(upper[i]);
    appendDistinct(contour, upperCorner);
    appendDistinct(contour, lowerCorner);
    for (std::size_t i = upper.size; i-- > 0;)
        appendDistinct(contour, mirrored(upper[i]));
    return contour;
}

} // namespace

void CheckContour(Extended D, Extended L)
{
    // A path allowed no point at all stops at its first: the inputs' fault,
    // if they raise one, comes before that refusal.
    const Path probe = OutlinePath(D, L, 0);
    try {
        probe.throwIfFaulted();
    } catch (const std::bad_alloc &) {
    }
    if (!(L > 0))
        refuse("Length", toDouble(L));
    if (!(D > 0))
        refuse("Diameter", toDouble(D));
    // A run certain to pass the point cap is refused as the path refuses it.
    if (detail::runCannotFit(div(D, 2), L, MaxContourRunPoints))
        throwTooLong();
}

std::vector<Point> FullContour(Extended D, Extended L)
{
    Runs runs;
    collectRuns(runs, D, L);
    return assemble(runs.upper, runs.upperCorner, runs.lowerCorner);
}

std::vector<Point> ThinnedContour(Extended D, Extended L, double tolerance, const ContourProgress &progress)
{
    // Computing the path takes about as long as thinning it.
    const auto report = [&progress](double done) {
        if (progress)
            progress(done);
    };
    report(0);
    const auto thinning = [&](double done) { report(0.5 + done / 2); };
    // Where the taper's shape is known well enough, the thinning computes
    // only the samples it needs, and the same vertices come out.
    if (tolerance >= 0) {
        SampledTaper taper;
        if (taper.sample(D, L) && taper.pays(tolerance)) {
            report(0.5);
            const std::vector<Point> upper = taper.thin(tolerance, thinning);
            return assemble({upper.data(), upper.size(), upper.front()}, taper.upperCorner(), taper.lowerCorner());
        }
    }
    Runs runs;
    collectRuns(runs, D, L);
    report(0.5);
    const std::vector<Point> upper = ThinRun(runs.upper, tolerance, thinning);
    return assemble({upper.data(), upper.size(), upper.front()}, runs.upperCorner, runs.lowerCorner);
}

} // namespace nevik
