/*
 * Decides whether a dipole is small against the wavelength and, only then, builds its capacitance,
 * effective length and small-antenna circuit figures from a static solve of the mesh's plates.
 */
#include "DipoleStatics.h"

#include "PhysicalConstants.h"
#include "SmallAntennaCircuit.h"

namespace electrical {

bool electricallySmall(const DipoleShape &shape, double frequencyMHz)
{
    // Tip to tip over both elements and the gap, in metres: Length 30 cm and gap 1 cm give 0.61 m.
    const double spanM = (2 * shape.lengthCm + shape.gapCm) / 100;
    return spanM < SmallBelowWavelengths * SpeedOfLight / (frequencyMHz * 1e6);
}

double quasiStaticMHz(const DipoleShape &shape)
{
    const double spanM = (2 * shape.lengthCm + shape.gapCm) / 100;
    return QuasiStaticBelowWavelengths * SpeedOfLight / spanM / 1e6;
}

std::optional<SmallAntennaFigures> staticFigures(const DipoleShape &shape, const Mesh &mesh, double frequencyMHz)
{
    if (!electricallySmall(shape, frequencyMHz))
        return std::nullopt;
    const double frequencyHz = frequencyMHz * 1e6;
    const StaticResult statics = dipoleStatics(platePanels(mesh));
    const SmallFigures small = smallAntenna(statics, frequencyHz);
    return SmallAntennaFigures{statics.capacitance, statics.effectiveLength, small.radiationResistance,
                               small.loadingInductance, small.swrBandwidthHz};
}

} // namespace electrical
