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

// The same in two parts: the grid, its source and the output options,
// which a sweep shares between all its decks and writes once (a grid of
// 500 wires takes a millisecond to write); then the frequencies.
std::string necDeckGrid(const Mesh &mesh);
std::string necDeck(const std::string &grid, const std::vector<double> &frequenciesMHz, bool averageGain);

} // namespace electrical
