#pragma once
// Matching the element to the feed line: the L networks of two reactances
// that bring a load Z to a real reference R0 at one frequency, the
// transformer and the loading coil that may come before them, and what the
// whole chain shows at the line's end at any frequency, the parts' own
// reactances following the frequency.
//
//   line (R0) -- L network -- transformer 1:n -- loading coil -- element
//
// Inductors may be given a Q: their loss resistance is X/Q at each
// frequency. Capacitors are taken as lossless.

#include "NecOutput.h"

#include <complex>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace electrical {

enum class PartKind { None, Inductor, Capacitor };

struct Part {
    PartKind kind = PartKind::None;
    double value = 0; // henry or farad
};

// "1.23 µH", "470 nH", "56.0 pF"; "none" for no part.
std::string partText(const Part &part);

// The part that has reactance x (ohms) at f, and the one that has
// susceptance b (siemens).
Part seriesPart(double x, double frequencyMHz);
Part shuntPart(double b, double frequencyMHz);

enum class LTopology {
    SeriesAtLoad, // the series part next to the load, the shunt part across the line
    ShuntAtLoad,  // the shunt part across the load, the series part towards the line
};

struct LNetwork {
    LTopology topology = LTopology::SeriesAtLoad;
    Part series, shunt;
};

// "low-pass" (series L, shunt C), "high-pass" (series C, shunt L), or what
// the two parts are where they are alike.
std::string networkKind(const LNetwork &network);
// One line: "series 1.23 µH at the load, shunt 56.0 pF across the line (low-pass)".
std::string networkText(const LNetwork &network);

// Every L network that brings `load` to referenceOhms at f: up to two with
// the series part at the load (where R <= R0) and two with the shunt part
// there (where G <= 1/R0); one of a pair when its square root is 0. None
// for a load without resistance.
std::vector<LNetwork> lNetworks(std::complex<double> load, double referenceOhms, double frequencyMHz);

inline constexpr double IdealQ = std::numeric_limits<double>::infinity();

// The impedance of a part at f: an inductor's with its loss resistance.
std::complex<double> partImpedance(const Part &part, double frequencyMHz, double coilQ = IdealQ);

// The coil in series with the element that cancels its reactance at f,
// where the element is capacitive; its loss resistance X/Q there, and what
// the element and coil then show together.
struct LoadingCoil {
    double henry = 0;
    double lossOhms = 0;
    std::complex<double> withCoil;
};
std::optional<LoadingCoil> loadingCoil(std::complex<double> element, double frequencyMHz, double coilQ);

// The chain from the line to the element, as drawn at the top.
struct MatchChain {
    double loadingCoilHenry = 0; // 0: none
    double transformerRatio = 1; // 1:n, the element's side n times the network's impedance
    std::optional<LNetwork> network;
    double coilQ = IdealQ; // of every inductor in the chain
};

// The element's impedance as the line sees it through the chain at f.
std::complex<double> matchedImpedance(const MatchChain &chain, std::complex<double> element, double frequencyMHz);
std::vector<NecPoint> matchedSweep(const MatchChain &chain, const std::vector<NecPoint> &element);

// What the network is designed for at f: the element through the loading
// coil (if any) and the transformer.
std::complex<double> networkLoad(const MatchChain &chain, std::complex<double> element, double frequencyMHz);

} // namespace electrical
