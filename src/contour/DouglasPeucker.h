#pragma once
// What both thinnings of a run share: a point's distance to a span's chord,
// and the Douglas-Peucker loop that splits spans at their furthest point.
// Both must pick the same vertices to the bit, so both measure through the
// one function and split in the one order.

#include "OutlinePoint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace nevik {

// p's offset from its nearest point on the segment from a by (dx, dy), with
// len2 = dx * dx + dy * dy.
struct Offset {
    double x;
    double y;
};
inline Offset OffsetFromSegment(Point p, Point a, double dx, double dy, double len2)
{
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return {p.x - (a.x + t * dx), p.y - (a.y + t * dy)};
}

// The length of that offset: p's distance to the chord.
inline double ChordDistance(Point p, Point a, double dx, double dy, double len2)
{
    const Offset o = OffsetFromSegment(p, a, dx, dy, len2);
    return std::hypot(o.x, o.y);
}

// Distance from p to the segment a..b.
inline double SegmentDistance(Point p, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return ChordDistance(p, a, dx, dy, dx * dx + dy * dy);
}

// Douglas-Peucker over the points 0 .. n - 1 of a run, n >= 1, the first
// and last kept by the caller. furthest(first, last) gives the inner point
// furthest from the span's chord, the first of equals, and its distance (-1
// without one); each such point beyond `tolerance` goes to keep(i) and
// splits its span, the later half settled first. progress(done) follows
// the share of the run settled, 0 to 1.
template <class Furthest, class Keep>
void SplitSpans(std::size_t n, double tolerance, Furthest &&furthest, Keep &&keep,
                const std::function<void(double)> &progress)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    std::size_t settled = 0;
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        const auto [at, worst] = furthest(first, last);
        if (worst > tolerance) {
            keep(at);
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        } else if (progress) {
            settled += last - first;
            progress(n > 1 ? double(settled) / double(n - 1) : 1.0);
        }
    }
}

} // namespace nevik
