#pragma once
// The small-antenna figures of a dipole, from the electrostatic solve on
// the cells of its wire grid.

#include "Dipole.h"
#include "FigureTexts.h"
#include "Mesh.h"

#include <optional>

namespace electrical {

// Below this share of the wavelength (2L + g against λ) the antenna counts
// as electrically small and its static figures apply.
inline constexpr double SmallBelowWavelengths = 0.1;

// Whether 2L + g lies below that share of the wavelength at the frequency.
bool electricallySmall(const DipoleShape &shape, double frequencyMHz);

// Below this share of the wavelength the capacitance NEC-2's reactance
// gives, -1 / (2 pi f X), is the static one within a few tenths of a per
// cent: the inductance that resonates the dipole adds (f / f0)^2, about
// 0.1 % for the default element at 7.1 MHz.
inline constexpr double QuasiStaticBelowWavelengths = 0.02;

// The frequency, MHz, at which 2L + g is that share of the wavelength.
double quasiStaticMHz(const DipoleShape &shape);

// Nothing where the antenna is not small at the frequency. Throws
// std::invalid_argument for a grid without cells.
std::optional<SmallAntennaFigures> staticFigures(const DipoleShape &shape, const Mesh &mesh, double frequencyMHz);

} // namespace electrical
