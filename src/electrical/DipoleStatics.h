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

// Nothing where the antenna is not small at the frequency. Throws
// std::invalid_argument for a grid without cells.
std::optional<SmallAntennaFigures> staticFigures(const DipoleShape &shape, const Mesh &mesh, double frequencyMHz);

} // namespace electrical
