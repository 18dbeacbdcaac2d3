#include "Contour.h"

#include "OutlineStream.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace nevik {

namespace {

struct Runs {
    std::vector<Point> upper; // from (0, R) to the upper end point
    std::vector<Point> lower; // from (0, -R) to the lower end point
    Point upperCorner;        // (L, R)
    Point lowerCorner;        // (L, -R)
};

void appendDistinct(std::vector<Point> &run, Point p)
{
    // The first sample, at x = 0, lies on the pen move's point.
    if (run.empty() || !(run.back() == p))
        run.push_back(p);
}

[[noreturn]] void refuse(const char *what, double value)
{
    throw NoContour("No outline to export for a " + std::string(what) + " of " + ShortestText(value) + " cm");
}

// Whether the path ended at the run's cap rather than for want of memory:
// the cap is a size the user chose, memory is not.
bool endedAtTheCap(const Path &path, Extended D, Extended L)
{
    try {
        path.throwIfFaulted();
    } catch (const std::bad_alloc &) {
        return path.upperRun().size() >= MaxContourRunPoints
               || detail::runCannotFit(div(D, 2), L, MaxContourRunPoints);
    } catch (...) {
    }
    return false;
}

Runs collectRuns(Extended D, Extended L)
{
    const Path path = OutlinePath(D, L, MaxContourRunPoints);
    const bool tooLong = endedAtTheCap(path, D, L);
    if (!tooLong)
        path.throwIfFaulted();
    // Above, a fault of the model wins: L = 0 is its invalid operation.
    if (!(L > 0))
        refuse("Length", toDouble(L));
    if (!(D > 0))
        refuse("Diameter", toDouble(D));
    if (tooLong)
        throw ContourTooLong("The outline is too long to export: at most "
                             + ShortestText(double(MaxContourRunPoints / ContourSamplesPerCm)) + " cm of Length");

    // The path is three pen runs: upper run, lower run, closing lines.
    std::vector<std::vector<Point>> pieces;
    path.forEachStep([&](const PathStep &step) {
        if (step.kind == StepKind::MoveTo)
            pieces.emplace_back();
        if (pieces.empty())
            pieces.emplace_back();
        appendDistinct(pieces.back(), step.point);
    });
    if (pieces.size() != 3 || pieces[0].empty() || pieces[1].empty() || pieces[2].size() != 4
        || !(pieces[2][0] == pieces[0].back()) || !(pieces[2][3] == pieces[1].back()))
        refuse("Length", toDouble(L));
    return {std::move(pieces[0]), std::move(pieces[1]), pieces[2][1], pieces[2][2]};
}

// Keeps the first and last points and every point the tolerance needs.
std::vector<Point> simplify(const std::vector<Point> &run, double tolerance)
{
    if (run.size() < 3)
        return run;
    std::vector<bool> keep(run.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, run.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double worst = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = SegmentDistance(run[i], run[first], run[last]);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        if (worst > tolerance) {
            keep[at] = true;
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        }
    }
    std::vector<Point> kept;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (keep[i])
            kept.push_back(run[i]);
    }
    return kept;
}

std::vector<Point> assemble(const Runs &runs)
{
    std::vector<Point> contour;
    contour.reserve(runs.upper.size() + runs.lower.size() + 2);
    contour.insert(contour.end(), runs.upper.begin(), runs.upper.end());
    appendDistinct(contour, runs.upperCorner);
    appendDistinct(contour, runs.lowerCorner);
    for (auto it = runs.lower.rbegin(); it != runs.lower.rend(); ++it)
        appendDistinct(contour, *it);
    return contour;
}

} // namespace

double SegmentDistance(Point p, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::string ShortestText(double v)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::vector<Point> FullContour(Extended D, Extended L)
{
    return assemble(collectRuns(D, L));
}

std::vector<Point> ThinnedContour(Extended D, Extended L, double tolerance)
{
    Runs runs = collectRuns(D, L);
    runs.upper = simplify(runs.upper, tolerance);
    runs.lower = simplify(runs.lower, tolerance);
    return assemble(runs);
}

} // namespace nevik
