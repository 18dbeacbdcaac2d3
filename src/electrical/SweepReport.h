#pragma once
// What an analysis run reports beside each point: the grid it solves on,
// the resonance it found and the convergence checks. Plain values, so that
// whoever hears them keeps what it was told and never asks the run again.

#include "NecOutput.h"
#include "ReactanceCrossings.h"

#include <complex>
#include <string>
#include <utility>
#include <vector>

namespace electrical {

// The sweep's grid as far as it is settled: why it is coarser than usual
// (empty if it is not) once it has been built; its spacings and the deck
// once its wire radius has been chosen.
struct SweepGrid {
    // The NEC-2 deck the run solves, as the file a NEC program opens: the
    // entered frequency, then every band frequency it solves (all of them,
    // until a sweep that solves only some reports its own at its end).
    std::string deck;
    // The grid's wire spacing, metres: across the element, and along it
    // (0 where it is the same).
    double spacing = 0, alongSpacing = 0;
    std::string note;
};

// The band's impedance as the rational fit through the solved frequencies
// gives it, after each round of solves: dense enough to draw from, with
// the frequencies solved so far and how well the fit's candidates agree.
struct SweepFit {
    std::vector<NecPoint> curve; // across the band, rising, every point solved = false
    std::vector<double> solvedMHz; // rising
    // The largest |Z1 - Z2| / |Z| over the band between the two candidates.
    double difference = 0;
    bool settled = false; // the last round: the fit met its tolerance, or no more solves will come
};

// Where X crosses zero (crossing), or, when it keeps its sign over the band,
// where it comes closest to 0. The crossing refined is the band's first
// resonance, or its first antiresonance where it holds no resonance; the
// band's other crossings, read off its points, come beside it.
struct Resonance {
    Resonance() = default;
    Resonance(bool crossing, const NecPoint &point, CrossingKind kind = CrossingKind::Resonance,
              std::vector<CrossingPoint> others = {})
        : crossing(crossing), point(point), kind(kind), others(std::move(others))
    {}
    bool crossing = false;
    NecPoint point;
    CrossingKind kind = CrossingKind::Resonance;
    std::vector<CrossingPoint> others;
};

// The grid against one with twice its cells. At the entered frequency (or where X
// comes closest to 0), the impedances: difference = |fine - coarse| /
// |fine|. At a resonance, where X crosses zero on each: difference =
// |fineMHz - coarseMHz| / coarseMHz (1 when the fine grid does not cross
// within 3 % of the coarse one).
struct Convergence {
    enum class At { EnteredFrequency, Resonance, ClosestToZero };
    At at = At::EnteredFrequency;
    double coarseMHz = 0, fineMHz = 0;
    std::complex<double> coarse, fine;
    double fineAverageGain = 0;
    double difference = 0;
    // At a resonance crossed on both grids, the crossing carried to a grid
    // of vanishing cells (MeshExtrapolation.h) and its uncertainty,
    // relative; 0 where there is none.
    double extrapolatedMHz = 0, extrapolationUncertainty = 0;
    bool converged() const { return difference <= MaxConvergenceDifference; }
};

} // namespace electrical
