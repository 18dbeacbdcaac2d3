#pragma once
// Where the reactance crosses zero over a sweep, and which way: X rising
// through zero is a (series) resonance, where R is that of the element's
// radiation; X falling through zero is an antiresonance (a parallel
// resonance), where R is high, often kilo-ohms.

#include "NecOutput.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace electrical {

enum class CrossingKind { Resonance, Antiresonance };

// Between points i and i + 1 (the points in order of frequency).
struct ReactanceCrossing {
    std::size_t index = 0;
    CrossingKind kind = CrossingKind::Resonance;
};

// A crossing as a point: its kind and where it lies.
struct CrossingPoint {
    CrossingKind kind = CrossingKind::Resonance;
    NecPoint point;
};

// Which way X passes zero from a to b, a below b in frequency and X of
// opposite signs (or b's zero).
CrossingKind crossingKind(const NecPoint &a, const NecPoint &b);

// Every sign change of X over the points, in order of frequency: a point
// of X = 0 ends the crossing it completes.
std::vector<ReactanceCrossing> reactanceCrossings(const std::vector<NecPoint> &points);

// The one the analysis refines and marks: the first resonance, else, in a
// band that holds none, the first antiresonance; none when X keeps its sign.
std::optional<ReactanceCrossing> principalCrossing(const std::vector<NecPoint> &points);

// "resonance" or "antiresonance".
const char *crossingName(CrossingKind kind);

} // namespace electrical
