#pragma once
// The plates as an electrostatic problem: a moment method with a uniform
// charge on each panel, the potential matched at the panels' centres, and a
// dense solve. Units are metres and farads.

#include "Geometry.h"

#include <vector>

namespace electrical {

// The capacitance of one isolated conductor made of all the panels.
// Throws std::invalid_argument for no panels or one without area.
double selfCapacitance(const std::vector<Panel> &panels);

struct StaticResult {
    double capacitance;     // between the two conductors, F
    double effectiveLength; // charge dipole moment / charge, m
};

// Conductors 0 and 1 at +V/2 and -V/2, carrying +Q and -Q: C = Q / V
// between them, and the length that, times Q, gives the charge's dipole
// moment. Throws std::invalid_argument unless both conductors have panels
// and every panel belongs to one of them and has an area.
// Where element 1 is element 0 mirrored in the plane x = 0, as a dipole's
// halves are, only one element's charges are solved for.
StaticResult dipoleStatics(const std::vector<Panel> &panels);

// The same solved for both elements' charges, whatever their symmetry: the
// reference for the mirrored solution, and the benchmark's.
StaticResult dipoleStaticsWithoutSymmetry(const std::vector<Panel> &panels);

} // namespace electrical
