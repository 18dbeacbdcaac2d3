#pragma once
// A one-port Touchstone file as analysers (NanoVNA and the like) and RF
// programs write it: version 1 or 2, any frequency unit, RI, MA or DB
// pairs of S, Z or Y, any reference resistance, "!" comments anywhere.
// Strict: a file with a fault is refused whole, with the line and what is
// wrong, never read in part.

#include "NecOutput.h"
#include "Touchstone.h"

#include <complex>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace electrical {

struct Measurement {
    std::vector<double> frequenciesMHz; // rising
    std::vector<std::complex<double>> impedances;
    double referenceOhms = 50;
    std::vector<std::string> comments; // the file's whole-line comments, without the "!"

    // The impedances as a sweep's points, without an average gain.
    std::vector<NecPoint> points() const;
};

// Larger files are refused before they are read: a 10,001-point sweep, the
// most an analyser writes, is about half a megabyte.
inline constexpr std::size_t MaxTouchstoneBytes = 20 * 1024 * 1024;

// Throws TouchstoneError, its message naming the line ("Line 7: ...").
Measurement readTouchstone(std::string_view text);

// The file at `path`, its size checked first. Throws TouchstoneError.
Measurement readTouchstoneFile(const std::string &path);

} // namespace electrical
