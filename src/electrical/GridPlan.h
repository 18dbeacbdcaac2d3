#pragma once
// How fine the dipole's wire grid is, settled before any grid is built.
// NEC-2's time grows with the cube of the segments, so a grid too big to
// solve is refused from an estimate of its segments, which costs next to
// nothing, rather than after building it, which for a huge band would take
// seconds and gigabytes. Where the usual grid is too big, a coarser one
// (fewer cells across and along, up to a fifteenth of the wavelength)
// stands in, marked as less exact.

#include "Dipole.h"

#include <string>
#include <vector>

namespace electrical {

// Beyond this the solver takes minutes for each frequency: 600 segments
// take half a second a frequency, 1,100 three seconds, 4,000 a minute and a
// half. The finer grid that checks convergence has twice the sweep's
// cells, so the sweep's grid holds half of it.
inline constexpr int MaxSegments = 3000;
inline constexpr int MaxSweepSegments = MaxSegments / 2;

struct GridLevel {
    double spacing = 0;      // across the element, metres
    double alongSpacing = 0; // between the stations along it
    int estimatedSegments = 0;
    bool coarser = false; // coarser than the usual grid: less exact
};

struct GridPlan {
    // The grids to try, finest first: the usual one if its estimate comes
    // near the limit, then the coarser ones that do. The estimate can be
    // some way off the count the builder makes, so the builder takes the
    // first that really fits.
    std::vector<GridLevel> levels;
    // Why the usual grid is too big, in a sentence; with the change that
    // would help, the refusal when no level fits.
    std::string cause;
    std::string refusal;
    // The note shown beside figures solved on a coarser grid.
    std::string coarserNote() const { return "Coarser grid than usual (less exact): " + cause; }
};

// The grid for the band whose highest frequency is the larger of
// enteredMHz and stopMHz.
GridPlan planGrid(const DipoleShape &shape, double enteredMHz, double stopMHz);

// The segments makeDipoleMesh gives at these spacings, estimated from the
// outline's shape and area without building anything.
int estimatedSegments(const DipoleShape &shape, double spacing, double alongSpacing);

} // namespace electrical
