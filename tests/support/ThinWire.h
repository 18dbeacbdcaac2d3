#pragma once
// A thin straight centre-fed wire, the dipole whose figures every antenna
// book gives: 61 cm long, 1 mm in radius, in 31 segments along z, resonant
// at about 234 MHz with R about 72 ohms.

#include "Mesh.h"

namespace thinwire {

inline constexpr double Length = 0.61, Radius = 0.001;

// `spacing` only labels the grid, for an analysis that looks its grids up
// by spacing; the wire is the same whatever it is.
inline electrical::Mesh straightWire(double spacing = Length / 31)
{
    electrical::Mesh m;
    m.wires = {{1, {0, 0, -Length / 2}, {0, 0, Length / 2}, 31, Radius}};
    m.feedTag = 1;
    m.feedSegment = 16;
    m.spacing = spacing;
    m.gridRadius = Radius;
    return m;
}

} // namespace thinwire
