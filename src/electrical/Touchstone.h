#pragma once
// A sweep's impedances as the files other RF tools read: Touchstone
// version 1 (one port, S-parameters in real and imaginary parts, as
// scikit-rf, Qucs and the NEC front ends open it) and a CSV table.

#include "Dipole.h"
#include "NecOutput.h"

#include <complex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace electrical {

// What the files say about where the figures came from.
struct SweepSource {
    DipoleShape dipole;
    double referenceOhms = 50;
    std::string program; // the solver, for example "nec2c 1.3"
};

// "# MHz S RI R <ref>" after a "!" comment header naming the element, the
// layout, the gap and the program, and, where some points were read off
// the rational fit, at which frequencies NEC-2 solved and how well the fit
// agrees with itself (lines of at most 102 characters); one "f re im" line
// per point, in the points' order. Lines end with LF.
std::string touchstone(const SweepSource &source, const std::vector<NecPoint> &points);

// A header line, then frequency in MHz, R, X, |Z|, SWR (text as swrText
// gives it) and the average power gain, comma-separated, "." decimals.
// Where some points were read off the rational fit, two more columns at
// the end: "Solved" (yes or no) and "Fit difference" (the fit's two
// candidates' |Z1 - Z2| / |Z|, empty where solved); such a point's gain
// is empty.
std::string sweepCsv(const SweepSource &source, const std::vector<NecPoint> &points);

// A Touchstone v1 one-port file read back: impedances from the S11 column
// for the file's reference. Accepts the MHz/GHz/kHz/Hz units and the RI, MA
// and DB forms other programs write. Throws TouchstoneError.
struct TouchstoneData {
    double referenceOhms = 50;
    std::vector<double> frequenciesMHz;
    std::vector<std::complex<double>> impedances;
};
class TouchstoneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
TouchstoneData parseTouchstone(std::string_view text);

} // namespace electrical
