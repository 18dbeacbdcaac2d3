#pragma once
// The potential of one flat panel carrying a uniform surface charge, in
// closed form: exact at any distance, on the panel itself included, where
// the integrand is singular.

#include "Geometry.h"

namespace electrical {

// The integral of 1 / |r - r'| over the panel's surface (metres): the
// potential at r of a unit surface charge density on the panel, times
// 4 pi epsilon0. The panel is taken as flat, in the plane of its first three
// corners; a repeated corner makes it a triangle.
double panelPotentialIntegral(const Panel &panel, const Vec3 &r);

double panelArea(const Panel &panel);
// The area-weighted centre.
Vec3 panelCentroid(const Panel &panel);
// The largest distance between two corners.
double panelDiameter(const Panel &panel);

} // namespace electrical
