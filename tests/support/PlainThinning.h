#pragma once
// The contour thinned the plain way, kept as the yardstick for the thinning
// the exports use: both runs walked step by step from the path and each
// thinned on its own by Douglas-Peucker, every distance through std::hypot.
// The exports must keep exactly these vertices, bit for bit, only sooner.

#include "Contour.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace plain {

using nevik::Point;

inline double segmentDistance(Point p, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

inline void appendDistinct(std::vector<Point> &run, Point p)
{
    if (run.empty() || !(run.back() == p))
        run.push_back(p);
}

inline std::vector<Point> simplify(const std::vector<Point> &run, double tolerance)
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
            const double d = segmentDistance(run[i], run[first], run[last]);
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
    for (std::size_t i = 0; i < run.size(); ++i)
        if (keep[i])
            kept.push_back(run[i]);
    return kept;
}

// The thinned contour, or an empty one where the exports refuse the element.
inline std::vector<Point> thinnedContour(nevik::Extended D, nevik::Extended L,
                                         double tolerance = nevik::ContourTolerance)
{
    const nevik::Path path = nevik::OutlinePath(D, L, nevik::MaxContourRunPoints);
    if (path.faulted() || !(L > 0) || !(D > 0))
        return {};
    std::vector<std::vector<Point>> pieces;
    path.forEachStep([&](const nevik::PathStep &step) {
        if (step.kind == nevik::StepKind::MoveTo)
            pieces.emplace_back();
        if (pieces.empty())
            pieces.emplace_back();
        appendDistinct(pieces.back(), step.point);
    });
    if (pieces.size() != 3 || pieces[0].empty() || pieces[1].empty() || pieces[2].size() != 4
        || !(pieces[2][0] == pieces[0].back()) || !(pieces[2][3] == pieces[1].back()))
        return {};
    const std::vector<Point> upper = simplify(pieces[0], tolerance);
    const std::vector<Point> lower = simplify(pieces[1], tolerance);
    std::vector<Point> contour(upper);
    appendDistinct(contour, pieces[2][1]);
    appendDistinct(contour, pieces[2][2]);
    for (auto it = lower.rbegin(); it != lower.rend(); ++it)
        appendDistinct(contour, *it);
    return contour;
}

} // namespace plain
