#pragma once
// The frequency band of a sweep, and where in it the reactance crosses zero.

#include "Dipole.h"
#include "NecOutput.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace electrical {

struct Band {
    double startMHz = 1;
    double stopMHz = 100;
    int points = 100;
};

// From the lower of 1 MHz and f/2 up to 1.5 times the frequency at which
// 2L + g is half a wavelength, about 100 points: it holds the entered
// frequency and the first resonance.
Band defaultBand(const DipoleShape &shape, double frequencyMHz);

// The band's frequencies, evenly spaced on a logarithmic axis.
std::vector<double> bandFrequencies(const Band &band);

// The band shared out between `processes` running side by side, as lists
// of frequencies in order. Every frequency costs the same, so the lists
// shrink as the band is used up, down to single frequencies at the end: the
// processes then end together, even when other programs share the cores.
// Each list takes frequencies spread over the band, so that the whole band
// fills in from the start.
std::vector<std::vector<double>> sweepChunks(const std::vector<double> &frequencies, int processes);

// The first i where X changes sign between points i and i + 1 (the points in
// order of frequency); none when X keeps its sign over the band.
std::optional<std::size_t> firstReactanceCrossing(const std::vector<NecPoint> &points);

// The point whose |X| is least.
std::size_t closestToZeroReactance(const std::vector<NecPoint> &points);

// Where X crosses zero between a and b, interpolated linearly in log f.
double interpolatedCrossingMHz(const NecPoint &a, const NecPoint &b);

} // namespace electrical
