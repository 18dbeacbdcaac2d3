#pragma once
// The plates as an electrostatic problem: a moment method with a uniform
// charge on each panel, the potential matched at the panels' centres, and a
// dense solve. Units are metres and farads.

#include "Geometry.h"

#include <vector>

namespace electrical {

inline constexpr double Epsilon0 = 8.8541878128e-12; // F/m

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
StaticResult dipoleStatics(const std::vector<Panel> &panels);

} // namespace electrical
