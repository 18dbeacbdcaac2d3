#pragma once
// The cable between the analyser and the element: a transmission line of
// impedance Z0, velocity factor and length, lossless or with its matched
// loss per 100 m at 100 MHz, scaled with the square root of the frequency
// (the skin effect that dominates a coaxial cable's loss at HF and VHF).
// A measurement taken at the cable's far end is moved to the feed point by
// undoing the line's transformation.

#include "NecOutput.h"

#include <complex>
#include <string>
#include <vector>

namespace electrical {

struct Cable {
    double z0 = 50;
    double velocityFactor = 0.66;
    double lengthM = 0;
    double lossDbPer100mAt100MHz = 0; // 0: lossless
};

struct CablePreset {
    std::string name;
    double z0 = 50;
    double velocityFactor = 0.66;
    double lossDbPer100mAt100MHz = 0;
};

// "none" first (no cable at all), then RG-58, RG-213 and RG-174 with their
// makers' published matched loss at 100 MHz.
const std::vector<CablePreset> &cablePresets();

// The loss in dB per 100 m at f.
double cableLossDbPer100m(const Cable &cable, double frequencyMHz);

// What the analyser sees at the cable's far end with `load` at the feed point.
std::complex<double> throughCable(const Cable &cable, std::complex<double> load, double frequencyMHz);
// The feed point's impedance behind a measured one: the inverse of throughCable.
std::complex<double> atFeedPoint(const Cable &cable, std::complex<double> measured, double frequencyMHz);
std::vector<NecPoint> movedToFeedPoint(const Cable &cable, const std::vector<NecPoint> &measured);

} // namespace electrical
