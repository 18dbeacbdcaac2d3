#pragma once
// What the design window says of a design, from plain figures: the sizes
// to cut, the match at the frequency, how to trim, and the band its sweep
// shows below the SWR limit. The window and a screen reader read the same
// strings, and the tests read them without a window.

#include "Dipole.h"
#include "NecOutput.h"

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace electrical {

// The band round f where the SWR against zref stays below the limit: its
// edges interpolated between the sweep's points in log f, linearly in SWR.
struct SwrBand {
    double lowMHz = 0, highMHz = 0;
    // An edge past the sweep's end: the band reaches at least that far.
    bool openBelow = false, openAbove = false;
    double widthMHz() const { return highMHz - lowMHz; }
};

// None when the SWR at f is not below the limit. The points in any order;
// the point at f among them or not (it is then read off its neighbours).
std::optional<SwrBand> swrBandAround(std::vector<NecPoint> points, double frequencyMHz, double referenceOhms,
                                     double swrLimit);

// A size rounded as the main window's fields round it: the exact binary
// value to `decimals`, halves away from 0.
double fieldRounded(double cm, int decimals);

// "Diameter 12.34 cm, Length 24.68 cm (the fields take 12.3 and 24.7 cm)".
std::string designSizeLine(const DipoleShape &shape, int fieldDecimals);
// "Z = 48.20 + j0.31 Ω at 145.000 MHz, SWR against 50 Ω: 1.04".
std::string designMatchLine(std::complex<double> z, double frequencyMHz, double referenceOhms);
// "Trimming: 1 cm more Length moves the resonance by -4.21 MHz"; empty for 0.
std::string trimmingLine(double mhzPerCm);
// "SWR below 2 against 50 Ω from 140.210 to 150.300 MHz: 10.09 MHz, 6.96 % of f";
// "SWR against 50 Ω is not below 2 at 145.000 MHz: no band".
std::string swrBandLine(const std::optional<SwrBand> &band, double frequencyMHz, double referenceOhms, double swrLimit);

} // namespace electrical
