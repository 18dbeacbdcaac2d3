#pragma once
// The bound on a contour's run, shared by the contour and the thinning that
// samples the taper: both refuse the same runs.

#include <cstddef>

namespace nevik {

// A run holds one point per 0.001 cm before the meeting point; this bounds a
// contour to elements of about 50 m, far beyond any sheet.
inline constexpr std::size_t MaxContourRunPoints = 5'000'000;
inline constexpr std::size_t ContourSamplesPerCm = 1000;

} // namespace nevik
