#pragma once
// Each plate's outline as a polygon in the mesh's coordinates (metres, the
// plates in z = 0, the gap centred on x = 0), placed as Mesh.cpp places the
// grid: along the element from the edge that faces the gap, the second
// element mirrored to negative x.

#include "Dipole.h"
#include "PlateOutline.h"

#include <algorithm>
#include <vector>

namespace fullwave {

struct Point2 {
    double x, y;
};

inline std::vector<Point2> platePolygon(const electrical::DipoleShape &shape, const electrical::PlateOutline &plate,
                                        bool mirrored)
{
    const double gap = shape.gapCm / 100;
    const bool feedAtZero = shape.layout == electrical::FeedLayout::WideEdges;
    auto x = [&](double along) {
        const double at = gap / 2 + (feedAtZero ? along : plate.length - along);
        return mirrored ? -at : at;
    };
    std::vector<Point2> upper, lower;
    for (std::size_t i = 0; i < plate.x.size(); ++i) {
        upper.push_back({x(plate.x[i]), plate.top[i]});
        lower.push_back({x(plate.x[i]), -plate.top[i]});
    }
    // Lower edge out along the element, upper edge back: counter-clockwise
    // for the plate at positive x, and reversed for its mirror image.
    std::vector<Point2> polygon(lower.begin(), lower.end());
    polygon.insert(polygon.end(), upper.rbegin(), upper.rend());
    if (mirrored == feedAtZero)
        std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

// Whether p lies inside the polygon or within `tolerance` of its edges.
inline bool holds(const std::vector<Point2> &polygon, Point2 p, double tolerance)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point2 a = polygon[j], b = polygon[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
        if (std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy) <= tolerance)
            return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * dx / dy)
            inside = !inside;
    }
    return inside;
}

} // namespace fullwave
