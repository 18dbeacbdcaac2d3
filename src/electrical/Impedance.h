#pragma once
// A load's match to a line: its reflection and standing wave ratio, and the
// SWR as the window and the files show it.

#include <complex>
#include <string>

namespace electrical {

// Voltage standing wave ratio of a load z on a line of impedance zref;
// infinite where all power is reflected (a pure reactance, or zref <= 0).
double swr(std::complex<double> z, double zref);

// An SWR as the window and the files show it: two decimals, or "> 100"
// where the figure is meaningless as a number (the default element at HF
// has an SWR in the millions, and a pure reactance has none at all).
std::string swrText(double swr);

// S11 = (z - zref) / (z + zref).
std::complex<double> reflection(std::complex<double> z, double zref);

} // namespace electrical
