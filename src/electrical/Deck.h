#pragma once
// The NEC-2 input deck for a mesh, as nec2c reads it.

#include "Mesh.h"

#include <string>
#include <vector>

namespace electrical {

// Free space, perfect conductors, a 1 V source on the feed segment, one
// solution per frequency (MHz). With averageGain, each frequency also
// computes the pattern over the whole sphere and its average power gain;
// otherwise only the feed impedance is asked for.
std::string necDeck(const Mesh &mesh, const std::vector<double> &frequenciesMHz, bool averageGain);

} // namespace electrical
