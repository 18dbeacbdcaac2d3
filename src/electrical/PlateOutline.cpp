#include "PlateOutline.h"

#include "Contour.h"

#include <algorithm>
#include <stdexcept>

namespace electrical {

double PlateOutline::topAt(double at) const
{
    if (at <= x.front())
        return top.front();
    if (at >= x.back())
        return top.back();
    const auto hi = std::upper_bound(x.begin(), x.end(), at) - x.begin();
    const auto lo = hi - 1;
    const double t = (at - x[lo]) / (x[hi] - x[lo]);
    return top[lo] + t * (top[hi] - top[lo]);
}

PlateOutline plateOutline(const DipoleShape &shape)
{
    const auto contour = nevik::ThinnedContour(shape.diameterCm, shape.lengthCm);
    // The contour is symmetric: its first half runs from (0, R) over the
    // upper run to (L, R); the point before (L, R) ends the run, where the
    // taper meets the chamfer.
    const std::size_t half = contour.size() / 2;
    if (half < 2 || contour[half - 1].x != shape.lengthCm || contour[half - 1].y <= 0)
        throw std::invalid_argument("the element's contour has no upper run");
    PlateOutline p;
    p.length = shape.lengthCm / 100;
    for (std::size_t i = 0; i < half; ++i) {
        const double xi = contour[i].x / 100;
        if (!p.x.empty() && xi <= p.x.back()) {
            // A vertical step keeps its higher end: the chamfer rises.
            p.top.back() = std::max(p.top.back(), contour[i].y / 100);
            continue;
        }
        p.x.push_back(xi);
        p.top.push_back(contour[i].y / 100);
    }
    p.meeting = half >= 2 ? contour[half - 2].x / 100 : 0;
    return p;
}

} // namespace electrical
