#pragma once
// What an electrically small dipole presents at its feed, from its static
// capacitance and effective length.

#include "Band.h" // SpeedOfLight
#include "Electrostatic.h"

namespace electrical {

struct SmallFigures {
    double reactance;           // X = -1 / (2 pi f C), ohms
    double radiationResistance; // 80 pi^2 (h_e / lambda)^2, ohms
    double loadingInductance;   // the series inductance that resonates C at f, H
    double bandwidthHz;         // half-power bandwidth once so resonated
};

// The bandwidth is that of the antenna resonated by a lossless series coil
// and fed from a matched source: f / Q with Q = |X| / Rr, the span between
// the frequencies where the reactance of the series circuit equals its
// (radiation) resistance. Losses of a real coil widen it. Throws
// std::invalid_argument for a frequency or capacitance that is not
// positive.
SmallFigures smallAntenna(const StaticResult &statics, double frequencyHz);

} // namespace electrical
