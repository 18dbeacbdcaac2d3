#pragma once
// A measurement beside the model: each one's resonance (X crossing 0) and
// the band where its SWR stays below a limit, their difference in words,
// and the Length that would move the model's resonance to the measured
// one. A perfectly conducting antenna scaled by k has its frequencies
// divided by k, so L_new = L * f_model / f_measured.

#include "NecOutput.h"

#include <optional>
#include <string>
#include <vector>

namespace electrical {

// Where X first crosses 0, interpolated in log f; none where it does not
// cross over the points (in rising order of frequency).
std::optional<double> resonanceMHz(const std::vector<NecPoint> &points);

struct SwrBand {
    double lowMHz = 0, highMHz = 0;
    bool fromStart = false, toEnd = false; // the band reaches the sweep's first or last point
};

// The run of points around the lowest SWR whose SWR is below `limit`, its
// edges interpolated linearly in frequency; none where no point is below it.
std::optional<SwrBand> swrBand(const std::vector<NecPoint> &points, double referenceOhms, double limit);

// "SWR below 2 from 7.05 to 7.25 MHz", or "SWR nowhere below 2".
std::string swrBandText(const std::optional<SwrBand> &band, double limit);

// "measured resonance 3.1 % below the model", "... above the model", or
// "measured resonance on the model's" where they differ by under 0.05 %.
std::string resonanceComparison(double measuredMHz, double modelMHz);

double lengthForResonance(double lengthCm, double modelMHz, double measuredMHz);

} // namespace electrical
