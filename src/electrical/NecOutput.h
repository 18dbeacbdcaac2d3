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
    // A point of the band that was not solved but read off the rational
    // fit through the solved ones: how far the fit's two candidates stand
    // apart there, |Z1 - Z2| / |Z|.
    bool solved = true;
    double fitDifference = 0;
};

// The average gain a lossless model in free space must show to be trusted,
// and the difference between two meshes above which a figure is not
// converged.
inline constexpr double MinAverageGain = 0.95;
inline constexpr double MaxAverageGain = 1.05;
inline constexpr double MaxConvergenceDifference = 0.05;
inline bool gainTrusted(double averageGain) { return averageGain >= MinAverageGain && averageGain <= MaxAverageGain; }
inline bool trusted(const NecPoint &p) { return gainTrusted(p.averageGain); }

class NecOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every frequency's figures in the order of the output. With
// expectAverageGain, a frequency without its average gain is an error.
std::vector<NecPoint> parseNecOutput(std::string_view text, bool expectAverageGain = true);

} // namespace electrical
