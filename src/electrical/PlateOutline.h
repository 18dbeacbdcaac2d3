#pragma once
// The half-width of the element's contour along its length, the boundary
// the wire grid follows. In metres.

#include "Dipole.h"

#include <vector>

namespace electrical {

struct PlateOutline {
    double length = 0;          // L
    double meeting = 0;         // where the taper meets the chamfer: the narrowest point
    std::vector<double> x, top; // the contour's upper vertices, x rising

    // The upper edge's height at x in [0, length], along the contour's lines.
    double topAt(double at) const;
};

// From the closed contour the exports cut along. Throws the contour's
// refusals (nevik::NoContour) and faults.
PlateOutline plateOutline(const DipoleShape &shape);

} // namespace electrical
