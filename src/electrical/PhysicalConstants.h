#pragma once
// The physical constants the electrical model computes with, SI units.

namespace electrical {

inline constexpr double SpeedOfLight = 299'792'458.0; // m/s
inline constexpr double Epsilon0 = 8.8541878128e-12;  // F/m

} // namespace electrical
