/*
 * Models the cable as a lossy transmission line's chain matrix and moves impedances through it in
 * either direction with the Abcd helpers. movedToFeedPoint copies a sweep and replaces only each
 * point's Z.
 */
#include "Cable.h"

#include "Abcd.h"
#include "PhysicalConstants.h"

#include <cmath>

namespace electrical {

namespace {

Abcd lineAbcd(const Cable &c, double frequencyMHz)
{
    constexpr double nepersPerDb = 0.11512925464970229; // ln(10) / 20
    const double alpha = cableLossDbPer100m(c, frequencyMHz) / 100 * nepersPerDb;
    const double beta = 2 * 3.14159265358979323846 * frequencyMHz * 1e6 / (c.velocityFactor * SpeedOfLight);
    // gl is the propagation constant times the length; a length of 0 gives cosh 1 and sinh 0, the
    // identity matrix, so impedances pass through unchanged.
    const std::complex<double> gl = std::complex<double>(alpha, beta) * c.lengthM;
    const std::complex<double> ch = std::cosh(gl), sh = std::sinh(gl);
    return {ch, c.z0 * sh, sh / c.z0, ch};
}

} // namespace

const std::vector<CablePreset> &cablePresets()
{
    // Solid polyethylene dielectric; the maker's (Belden) nominal matched
    // loss at 100 MHz: 4.9, 1.9 and 8.9 dB per 100 ft.
    static const std::vector<CablePreset> presets{
        {"none", 50, 1, 0},
        {"RG-58", 50, 0.66, 16.1},
        {"RG-213", 50, 0.66, 6.2},
        {"RG-174", 50, 0.66, 29.2},
    };
    return presets;
}

double cableLossDbPer100m(const Cable &c, double frequencyMHz)
{
    // The loss scales with the square root of frequency: RG-58's 16.1 dB at 100 MHz becomes 8.05
    // dB at 25 MHz.
    return c.lossDbPer100mAt100MHz * std::sqrt(frequencyMHz / 100);
}

std::complex<double> throughCable(const Cable &c, std::complex<double> load, double frequencyMHz)
{
    return inputImpedance(lineAbcd(c, frequencyMHz), load);
}

std::complex<double> atFeedPoint(const Cable &c, std::complex<double> measured, double frequencyMHz)
{
    return loadImpedance(lineAbcd(c, frequencyMHz), measured);
}

std::vector<NecPoint> movedToFeedPoint(const Cable &c, const std::vector<NecPoint> &measured)
{
    std::vector<NecPoint> out = measured;
    for (NecPoint &p : out)
        p.z = atFeedPoint(c, p.z, p.frequencyMHz);
    return out;
}

} // namespace electrical
