#include "SolverRange.h"

#include "FigureNumbers.h"
#include "PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace electrical {

double shortestSegment(const Mesh &mesh)
{
    double shortest = std::numeric_limits<double>::infinity();
    for (const Wire &w : mesh.wires)
        shortest = std::min(shortest, std::hypot(w.b.x - w.a.x, w.b.y - w.a.y, w.b.z - w.a.z) / w.segments);
    return shortest;
}

double lowestSolvableMHz(const Mesh &mesh)
{
    return MinSegmentWavelengths * SpeedOfLight / shortestSegment(mesh) / 1e6;
}

std::string belowSolverRange(const Mesh &mesh, double frequencyMHz)
{
    const double lowest = lowestSolvableMHz(mesh);
    // A hair's width below the bound is the bound, so that a frequency
    // read back from a text is judged as the one asked for.
    if (frequencyMHz >= lowest * (1 - 1e-9))
        return {};
    return "below " + significant(lowest, 3) + " MHz the grid's shortest segment, "
        + significant(shortestSegment(mesh) * 100, 2)
        + " cm, is too short against the wavelength: NEC-2 "
          "breaks down there";
}

std::string brokenSolution(const NecPoint &point)
{
    const double g = point.averageGain;
    if (g >= MinSaneAverageGain && g <= MaxSaneAverageGain)
        return {};
    return "the solver's average gain " + significant(g, 3) + " is far from 1: NEC-2 breaks down there";
}

} // namespace electrical
