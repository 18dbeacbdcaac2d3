#include "Deck.h"

#include <cstdio>
#include <string>

namespace electrical {

namespace {

// Enough digits that a deck read back gives the same grid to well under a
// micrometre, in the C locale whatever the user's is.
std::string number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The pattern over the whole sphere in 10 degree steps, with NEC-2's
// averaging flag set and the pattern itself left out of the output: only
// its average power gain is read.
constexpr const char *AverageGainCard = "RP 0 19 36 0002 0 0 10 10\n";

} // namespace

std::string necDeck(const Mesh &mesh, const std::vector<double> &frequenciesMHz, bool averageGain)
{
    std::string deck;
    deck += "CM Nevik antenna shape designer: two elements as wire grids, in free space\n";
    deck += "CM grid spacing " + number(mesh.spacing * 100) + " cm, grid wire radius "
            + number(mesh.gridRadius * 1000) + " mm\n";
    deck += "CE\n";
    for (const Wire &w : mesh.wires) {
        deck += "GW " + std::to_string(w.tag) + ' ' + std::to_string(w.segments) + ' ' + number(w.a.x) + ' '
                + number(w.a.y) + ' ' + number(w.a.z) + ' ' + number(w.b.x) + ' ' + number(w.b.y) + ' '
                + number(w.b.z) + ' ' + number(w.radius) + '\n';
    }
    // No ground card follows: the antenna is in free space.
    deck += "GE 0\n";
    // The currents on every segment would make the output a hundred times
    // longer; only the feed's figures are read.
    deck += "PT -1 0 0 0\n";
    deck += "EX 0 " + std::to_string(mesh.feedTag) + ' ' + std::to_string(mesh.feedSegment) + " 0 1 0\n";
    for (double f : frequenciesMHz) {
        deck += "FR 0 1 0 0 " + number(f) + " 0\n";
        deck += averageGain ? AverageGainCard : "XQ 0\n";
    }
    deck += "EN\n";
    return deck;
}

} // namespace electrical
