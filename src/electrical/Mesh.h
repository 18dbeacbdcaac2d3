#pragma once
// The wire grid NEC-2 solves: each element's plate as a grid of straight
// wires, and the short feed wire across the gap that carries the source.

#include "Dipole.h"
#include "Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace electrical {

struct Wire {
    int tag = 0;
    Vec3 a, b;
    int segments = 1;
    double radius = 0;
};

struct Mesh {
    std::vector<Wire> wires;
    int feedTag = 0;      // the feed wire's tag
    int feedSegment = 1;  // the segment of the feed wire that holds the source
    double spacing = 0;   // the grid's nominal spacing across the element, metres
    double alongSpacing = 0; // and along it, between the stations
    double gridRadius = 0; // the radius of a grid wire at that spacing, metres
    std::vector<Panel> panels; // the grid's cells
};

// The feed wire's radius: thin, so that the feed does not add capacitance.
// On a gap shorter than 8 of these radii the feed thins to an eighth of its
// segment, the least the thin-wire kernel takes.
inline constexpr double FeedRadius = 0.001;

// Cells grow by this factor from the feed to the nominal spacing.
inline constexpr double CellGrading = 1.5;

// How the feed wire is cut at a spacing: its segments (odd, the source on
// the middle one), their length, and the size of the grid's first cells
// beside it, metres.
struct FeedCut {
    int segments = 1;
    double step = 0;
    double firstCell = 0;
};
FeedCut feedCut(double gapM, double spacing);

// Along the element the stations stand this much wider apart than the rows
// across it. On the default element, cells a third longer than wide moved
// the resonance less between two densities than square ones (0.7 % and
// 0.1 % against 0.9 % and 0.4 %), with a fifth fewer segments; half as
// long again, it moved 1 % and drifted.
inline constexpr double AlongStretch = 4.0 / 3;

// The grid of the dipole at the nominal `spacing` (metres) across the
// element and `alongSpacing` between the stations along it: grid wires of
// radius radiusFactor * spacing / (2 pi) (the equal-area radius scaled),
// thinner where the cells shrink towards the feed. Throws
// std::invalid_argument for an element or gap out of range.
Mesh makeDipoleMesh(const DipoleShape &shape, double spacing, double radiusFactor, double alongSpacing);
// The same with the stations AlongStretch times the spacing apart.
Mesh makeDipoleMesh(const DipoleShape &shape, double spacing, double radiusFactor);

// What builds a dipole's grid, makeDipoleMesh unless a test stands in.
using MeshBuilder = std::function<Mesh(const DipoleShape &, double spacing, double radiusFactor, double alongSpacing)>;

// The same grid with the grid wires' radius factor changed from `fromFactor`
// to `toFactor`, the feed kept as it is: what makeDipoleMesh would give,
// without building the grid from the contour again, which takes far longer.
Mesh withRadiusFactor(Mesh mesh, double fromFactor, double toFactor);

// The nominal spacing for a band that ends at topFrequencyHz: no coarser
// than a twentieth of the wavelength there, and fine enough for the plate's
// shape.
double meshSpacing(const DipoleShape &shape, double topFrequencyHz);

// The spacing between the stations for a band that ends at
// topFrequencyHz: stretched, but never beyond a twentieth of the wavelength.
double alongSpacing(double spacing, double topFrequencyHz);

// The spacing of the grid that checks convergence: twice the cells over the
// same plate.
inline double finerSpacing(double spacing) { return spacing / 1.4142135623730951; }

// The grid's cells, for the static solver.
std::vector<Panel> platePanels(const Mesh &mesh);

// NEC-2's own rules and Trueman and Kubina's junction checks at the top of
// the band, one readable sentence per broken rule; empty when all hold.
std::vector<std::string> meshViolations(const Mesh &mesh, double topFrequencyHz);

} // namespace electrical
