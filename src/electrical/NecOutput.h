#pragma once
// Reading nec2c's output: the feed impedance and the average power gain at
// each frequency. Strict: a figure that is missing or malformed is an error,
// never a gap in the results.

#include <complex>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace electrical {

struct NecPoint {
    double frequencyMHz = 0;
    std::complex<double> z;
    double averageGain = 0; // 0 when the pattern was not asked for
};

class NecOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every frequency's figures in the order of the output. With
// expectAverageGain, a frequency without its average gain is an error.
std::vector<NecPoint> parseNecOutput(std::string_view text, bool expectAverageGain = true);

} // namespace electrical
