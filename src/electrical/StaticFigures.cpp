/*
 * Gives the small-antenna figures only when the dipole is short against the wavelength; otherwise
 * it returns nothing and no static solve runs.
 */
#include "StaticFigures.h"

#include "SmallAntenna.h"

namespace electrical {

std::optional<SmallAntennaFigures> staticFigures(const DipoleSpec &spec, const Mesh &mesh, double frequencyMHz)
{
    const double frequencyHz = frequencyMHz * 1e6;
    // Both elements and the gap, from centimetres to metres: 2 x 50 + 2 cm gives 1.02 m.
    const double spanM = (2 * spec.lengthCm + spec.gapCm) / 100;
    // The negated test also returns none for a NaN span.
    if (!(spanM < SmallBelowWavelengths * SpeedOfLight / frequencyHz))
        return std::nullopt;
    const StaticResult statics = dipoleStatics(platePanels(mesh));
    const SmallFigures small = smallAntenna(statics, frequencyHz);
    return SmallAntennaFigures{statics.capacitance, statics.effectiveLength, small.radiationResistance,
                               small.loadingInductance, small.bandwidthHz};
}

} // namespace electrical
