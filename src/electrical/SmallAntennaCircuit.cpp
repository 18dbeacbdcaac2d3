/*
 * Turns a dipole's static capacitance and effective length into its feed reactance, radiation
 * resistance, loading coil and two bandwidths at one frequency.
 */
#include "SmallAntennaCircuit.h"

#include "PhysicalConstants.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace electrical {

SmallFigures smallAntenna(const StaticResult &statics, double frequencyHz)
{
    // The negated comparisons reject NaN as well as values that are not positive.
    if (!(frequencyHz > 0) || !std::isfinite(frequencyHz))
        throw std::invalid_argument("The frequency must be above 0");
    if (!(statics.capacitance > 0) || !std::isfinite(statics.capacitance))
        throw std::invalid_argument("The capacitance must be above 0");
    const double pi = std::numbers::pi;
    const double omega = 2 * pi * frequencyHz;
    const double lambda = SpeedOfLight / frequencyHz;
    const double x = -1 / (omega * statics.capacitance);
    const double ratio = statics.effectiveLength / lambda;
    const double rr = 80 * pi * pi * ratio * ratio;
    const double q = std::abs(x) / rr;
    const double s = BandwidthSwr;
    // With S = 2 the SWR band is the half-power bandwidth over sqrt 2, about 0.71 of it.
    return {x, rr, 1 / (omega * omega * statics.capacitance), frequencyHz / q,
            frequencyHz * (s - 1) / (q * std::sqrt(s))};
}

} // namespace electrical
