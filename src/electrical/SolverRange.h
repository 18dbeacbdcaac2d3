#pragma once
// Where NEC-2's figures can be believed. nec2c computes in double precision
// but loses its solution at low frequency, once the grid's shortest segment
// is a tiny share of the wavelength: X off by orders of magnitude, the
// average gain 6 or negative. Such a frequency is left out of the plots and
// the files, with the reason.

#include "Mesh.h"
#include "NecOutput.h"

#include <string>

namespace electrical {

// Measured with nec2c on the default element at gaps of 0.1 to 10 cm, both
// layouts, against its capacitance at 7.1 MHz: from 1.33e-5 wavelengths up
// the capacitance stayed within 0.8 %, at 1.2e-5 it was off by up to 20 %
// and below 1e-5 by anything. The bound keeps a little room.
inline constexpr double MinSegmentWavelengths = 1.5e-5;

// A lossless model's average gain is 1. Where the solution has broken down
// it read 6 to 8, 40, or negative; a sound grid whose radius is off read
// 0.74 to 1.06 and still gave the right capacitance. Outside these bounds
// no figure of that frequency is shown; inside them, outside 0.95-1.05,
// the window marks the gain as unreliable.
inline constexpr double MinSaneAverageGain = 0.5;
inline constexpr double MaxSaneAverageGain = 1.5;

// The length of the mesh's shortest segment, metres.
double shortestSegment(const Mesh &mesh);

// The lowest frequency the mesh can be solved at, MHz.
double lowestSolvableMHz(const Mesh &mesh);

// Why the mesh cannot be solved at this frequency; empty when it can.
std::string belowSolverRange(const Mesh &mesh, double frequencyMHz);

// Why a solved point's figures are not to be shown; empty when they are.
std::string brokenSolution(const NecPoint &point);

} // namespace electrical
