#pragma once
// What an electrically small dipole presents at its feed, from its static
// capacitance and effective length.

#include "Electrostatic.h"

namespace electrical {

// The SWR whose band SmallFigures::swrBandwidthHz gives.
inline constexpr double BandwidthSwr = 2;

struct SmallFigures {
    double reactance;           // X = -1 / (2 pi f C), ohms
    double radiationResistance; // 80 pi^2 (h_e / lambda)^2, ohms
    double loadingInductance;   // the series inductance that resonates C at f, H
    // f / Q with Q = |X| / Rr: the half-power bandwidth of the resonated
    // antenna driven from a zero-impedance source. Nobody feeds an antenna
    // so: it is not shown, only the band below follows from it.
    double bandwidthHz;
    // The band in which the SWR stays below BandwidthSwr once the antenna
    // is resonated by that inductance and matched to the line at f by a
    // lossless network (far wider-band than the antenna): the figure a
    // person tunes and operates by. For the series circuit that forms,
    // z = 1 + jQ (f/f0 - f0/f) against the matched line, and SWR <= S
    // where |Q (f/f0 - f0/f)| <= (S - 1) / sqrt(S); the two edges' f/f0
    // differ by exactly that over Q, so the band is f (S - 1) / (Q sqrt S),
    // f / (Q sqrt 2) for S = 2.
    double swrBandwidthHz;
};

// Losses of a real coil widen both bandwidths. Throws
// std::invalid_argument for a frequency or capacitance that is not
// positive.
SmallFigures smallAntenna(const StaticResult &statics, double frequencyHz);

} // namespace electrical
