#include "Deck.h"

#include <charconv>
#include <string>

namespace electrical {

namespace {

// Enough digits that a deck read back gives the same grid to well under a
// micrometre, with a point whatever the user's locale: nec2c reads no
// comma.
std::string number(double v)
{
    char buf[32];
    return {buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10).ptr};
}

// The pattern over the whole sphere in 10 degree steps, with NEC-2's
// averaging flag set and the pattern itself left out of the output: only
// its average power gain is read. NEC-2 averages by the trapezoid rule over
// the span the card gives, so the azimuth runs to 360 degrees: 36 steps
// ending at 350 left the last tenth of a turn out and read 1.4 % high on
// the default element (against 0.06 % for these steps, checked on 2.5
// degree ones).
constexpr const char *AverageGainCard = "RP 0 19 37 0002 0 0 10 10\n";

} // namespace

std::string necDeckGrid(const Mesh &mesh)
{
    std::string deck;
    deck += "CM Nevik antenna shape designer: two elements as wire grids, in free space\n";
    deck += "CM grid spacing " + number(mesh.spacing * 100) + " cm across, "
            + number((mesh.alongSpacing > 0 ? mesh.alongSpacing : mesh.spacing) * 100)
            + " cm along, grid wire radius " + number(mesh.gridRadius * 1000) + " mm\n";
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
    return deck;
}

std::string necDeck(const std::string &grid, const std::vector<double> &frequenciesMHz, bool averageGain)
{
    std::string deck = grid;
    for (double f : frequenciesMHz) {
        deck += "FR 0 1 0 0 " + number(f) + " 0\n";
        deck += averageGain ? AverageGainCard : "XQ 0\n";
    }
    deck += "EN\n";
    return deck;
}

std::string necDeck(const Mesh &mesh, const std::vector<double> &frequenciesMHz, bool averageGain)
{
    return necDeck(necDeckGrid(mesh), frequenciesMHz, averageGain);
}

} // namespace electrical
