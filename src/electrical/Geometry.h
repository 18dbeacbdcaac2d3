#pragma once
// Points in metres. The element lies in the chart's plane (z = 0): x along
// the element, y across it.

#include <array>

namespace electrical {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3 &, const Vec3 &) = default;
};

// One cell of a plate's grid, for the static solver: four corners in order
// round the cell (a triangle repeats its last corner), and the conductor it
// belongs to (0 = one element of the dipole, 1 = the other).
struct Panel {
    std::array<Vec3, 4> corners;
    int conductor = 0;
};

} // namespace electrical
