#pragma once
// The dipole two elements make: two copies of the element's contour facing
// each other across a feed gap, fed across the gap on the centre line.

#include <string>

namespace electrical {

// Which edges face the gap: the straight x = 0 edges, or the flared x = L
// ends.
enum class FeedLayout { WideEdges, FlaredEnds };

// The layout as a reader of the files calls it: "wide edges", "flared ends".
std::string layoutName(FeedLayout layout);

inline constexpr double MinGapCm = 0.1;
inline constexpr double MaxGapCm = 10.0;

struct DipoleShape {
    double diameterCm = 15;
    double lengthCm = 30;
    double gapCm = 1.0;
    FeedLayout layout = FeedLayout::WideEdges;
};

} // namespace electrical
