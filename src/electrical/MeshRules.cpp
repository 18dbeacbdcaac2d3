// NEC-2's segment rules and Trueman and Kubina's junction checks (ACES
// Journal, 1990). nec2c itself accepts a deck that breaks them and answers
// with meaningless numbers, so they are checked before it runs.

#include "Mesh.h"
#include "PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <map>
#include <tuple>

namespace electrical {

namespace {

double distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
// The length of one of the wire's equal segments; zero segments make it infinite or NaN, so
// meshViolations tests the count before using it.
double segmentLength(const Wire &w) { return distance(w.a, w.b) / w.segments; }

// With a point whatever the user's locale, as every figure of the
// analysis is written.
std::string times(double v)
{
    char buf[32];
    // Three significant digits in general form, so 0.0412 prints "0.0412" and 1234.5 prints
    // "1.23e+03". to_chars writes no terminator, so the string ends at the returned pointer.
    return {buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 3).ptr};
}

std::string cm(double metres) { return times(metres * 100) + " cm"; }

// Ends closer than a micrometre are one node.
std::tuple<long long, long long, long long> node(Vec3 p)
{
    // Each coordinate is rounded to whole micrometres, so 1.2 and 1.4 µm both give 1, while 1.4
    // and 1.6 µm give 1 and 2.
    return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)};
}

// Counts every value reported to it and keeps the most extreme one, the largest by default or the
// smallest when larger is false, together with its wire index.
struct Worst {
    int count = 0;
    double value = 0;
    std::size_t wire = 0;
    void see(double v, std::size_t w, bool larger = true)
    {
        // The first value is always taken, so the default of 0 is never compared against.
        if (count == 0 || (larger ? v > value : v < value)) {
            value = v;
            wire = w;
        }
        ++count;
    }
    std::string many() const { return count == 1 ? "1 segment" : std::to_string(count) + " segments"; }
};

} // namespace

std::vector<std::string> meshViolations(const Mesh &mesh, double topFrequencyHz)
{
    std::vector<std::string> out;
    // At 300 MHz the wavelength is about 1 m, so segments over about 10 cm are flagged.
    const double lambda = SpeedOfLight / topFrequencyHz;
    Worst tooLong, tooFat, empty;
    for (std::size_t i = 0; i < mesh.wires.size(); ++i) {
        const Wire &w = mesh.wires[i];
        const double len = segmentLength(w);
        // The negated tests also catch NaN. Such wires skip the other rules, so they are not
        // counted twice and no ratio divides by a zero radius.
        if (w.segments < 1 || !(len > 0) || !(w.radius > 0)) {
            empty.see(len, i);
            continue;
        }
        if (len > 0.1 * lambda)
            tooLong.see(len, i);
        // A 1 cm segment of radius 2 mm has a ratio of 5, below 8; the smallest ratio is kept.
        if (len / w.radius < 8)
            tooFat.see(len / w.radius, i, false);
    }
    if (empty.count)
        out.push_back(std::to_string(empty.count) + " wires have no length, no segments or no radius.");
    if (tooLong.count)
        out.push_back(tooLong.many() + " are longer than a tenth of the wavelength at the top of the band ("
                      + cm(0.1 * lambda) + "); the longest is " + cm(tooLong.value) + ".");
    if (tooFat.count)
        out.push_back(tooFat.many() + " are shorter than 8 times their radius, the least the thin-wire kernel "
                      "takes; the shortest is " + times(tooFat.value) + " times its radius.");

    // At every node where wires meet, the segments that touch it.
    std::map<std::tuple<long long, long long, long long>, std::vector<std::size_t>> nodes;
    for (std::size_t i = 0; i < mesh.wires.size(); ++i) {
        // Both ends are registered, so a wire whose ends round to one node is listed twice there.
        nodes[node(mesh.wires[i].a)].push_back(i);
        nodes[node(mesh.wires[i].b)].push_back(i);
    }
    Worst lengthRatio, radiusRatio;
    for (const auto &[key, wires] : nodes) {
        // A single end is a free end, not a junction.
        if (wires.size() < 2)
            continue;
        double shortest = INFINITY, longest = 0, thinnest = INFINITY, thickest = 0;
        for (std::size_t i : wires) {
            const Wire &w = mesh.wires[i];
            shortest = std::min(shortest, segmentLength(w));
            longest = std::max(longest, segmentLength(w));
            thinnest = std::min(thinnest, w.radius);
            thickest = std::max(thickest, w.radius);
        }
        if (shortest > 0 && longest / shortest > 5)
            lengthRatio.see(longest / shortest, wires.front());
        // Radii of 0.5 mm and 6 mm at one node give 12, above the limit of 10.
        if (thinnest > 0 && thickest / thinnest > 10)
            radiusRatio.see(thickest / thinnest, wires.front());
    }
    auto junctions = [](int n) { return n == 1 ? std::string("1 junction") : std::to_string(n) + " junctions"; };
    if (lengthRatio.count)
        out.push_back(junctions(lengthRatio.count) + " join segments whose lengths differ more than 5 times; the "
                      "worst by " + times(lengthRatio.value) + " times.");
    if (radiusRatio.count)
        out.push_back(junctions(radiusRatio.count) + " join wires whose radii differ more than 10 times; the "
                      "worst by " + times(radiusRatio.value) + " times.");
    return out;
}

} // namespace electrical
