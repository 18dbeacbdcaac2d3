#pragma once
// Douglas-Peucker thinning of one run of the contour, the part of the
// exports that weighs with the outline's length.

#include "Outline.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace nevik {

// A run as it is thinned: `head`, then points[1] .. points[size - 1], so
// that the path's own samples are thinned in place even where the run
// starts at the pen move's point instead of the first sample.
struct RunView {
    const Point *points;
    std::size_t size;
    Point head;
    Point operator[](std::size_t i) const { return i == 0 ? head : points[i]; }
};

// The run's first and last points and every point the tolerance needs: of
// each span, the point furthest from its chord by SegmentDistance (the first
// of equals) while that distance exceeds `tolerance`.
// progress(done) follows the share of the run settled, 0 to 1.
std::vector<Point> ThinRun(RunView run, double tolerance, const std::function<void(double)> &progress = {});

} // namespace nevik
