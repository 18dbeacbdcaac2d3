#include "Mesh.h"

#include "PhysicalConstants.h"
#include "PlateOutline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace electrical {

namespace {

// Stations from 0 to length: steps of first, first * Grading, ... up to
// `step`, then even steps no longer than `step`.
std::vector<double> gradedStations(double length, double first, double step)
{
    std::vector<double> at{0};
    double h = std::min(first, step);
    while (h < step && at.back() + h + std::max(h * CellGrading, step) / 2 < length) {
        at.push_back(at.back() + h);
        h *= CellGrading;
    }
    const double rest = length - at.back();
    const int n = std::max(1, int(std::ceil(rest / step - 1e-9)));
    const double base = at.back();
    for (int i = 1; i <= n; ++i)
        at.push_back(i == n ? length : base + rest * i / n);
    return at;
}

std::vector<double> evenStations(double from, double to, double step)
{
    const int n = std::max(1, int(std::ceil((to - from) / step - 1e-9)));
    std::vector<double> at;
    for (int i = 0; i <= n; ++i)
        at.push_back(i == n ? to : from + (to - from) * i / n);
    return at;
}

// An edge wire no longer than this many spacings: a square cell's diagonal
// and a little.
constexpr double LongestEdge = 1.45;

// The step along the element between from and to: `along`, shortened where
// the edge climbs so steeply there (a chamfer, a short wide element's
// taper) that its wires would outgrow LongestEdge, but not below the
// spacing across (nor `along`, where a wide short element's stations stand
// closer than its rows).
double stepAlong(const PlateOutline &plate, double from, double to, double spacing, double along)
{
    double steepest = 0;
    for (std::size_t i = 0; i + 1 < plate.x.size(); ++i) {
        const double mid = (plate.x[i] + plate.x[i + 1]) / 2, dx = plate.x[i + 1] - plate.x[i];
        if (mid > from && mid < to && dx > 0)
            steepest = std::max(steepest, std::abs(plate.top[i + 1] - plate.top[i]) / dx);
    }
    return std::clamp(LongestEdge * spacing / std::sqrt(1 + steepest * steepest), std::min(spacing, along),
                      std::max(spacing, along));
}

// Positions along the element, 0 at x = 0: the ends, the meeting point,
// and cells that shrink towards the end that faces the gap.
std::vector<double> elementStations(const PlateOutline &plate, bool feedAtZero, double first, double spacing,
                                    double along)
{
    const double L = plate.length, m = plate.meeting;
    const double before = stepAlong(plate, 0, m, spacing, along), after = stepAlong(plate, m, L, spacing, along);
    std::vector<double> u;
    if (feedAtZero) {
        u = m > 0 ? gradedStations(m, first, before) : std::vector<double>{0};
        if (L > m) {
            const auto rest = evenStations(m, L, after);
            u.insert(u.end(), rest.begin() + 1, rest.end());
        }
    } else {
        u = m > 0 ? evenStations(0, m, before) : std::vector<double>{0};
        if (L > m) {
            auto near = gradedStations(L - m, first, after);
            for (auto it = near.rbegin() + 1; it != near.rend(); ++it)
                u.push_back(L - *it);
        }
    }
    return u;
}

struct Builder {
    Mesh mesh;
    double factor;
    // the grid wire radius for a wire whose cells measure `size`
    double radiusFor(double size) const { return factor * size / (2 * std::numbers::pi); }
    void wire(int tag, Vec3 a, Vec3 b, double radius) { mesh.wires.push_back({tag, a, b, 1, radius}); }
};

// One element's grid; place(u, v) gives the point in the dipole's plane.
template <class Place>
void buildElement(Builder &b, int tag, const PlateOutline &plate, const std::vector<double> &u,
                  const std::vector<double> &rows, double step, Place place)
{
    const std::size_t n = u.size();
    std::vector<double> top(n);
    for (std::size_t i = 0; i < n; ++i)
        top[i] = plate.topAt(u[i]);
    // Rows this station joins: those that leave at least 0.4 of their
    // step below the edge, so that no segment there is a sliver.
    auto rowCount = [&](std::size_t i) {
        std::size_t k = 1; // the centre line is always a node
        while (k < rows.size() && top[i] - rows[k] >= 0.4 * (rows[k] - rows[k - 1]))
            ++k;
        return k;
    };
    std::vector<std::size_t> count(n);
    for (std::size_t i = 0; i < n; ++i)
        count[i] = rowCount(i);
    auto du = [&](std::size_t i) { return u[i + 1] - u[i]; };
    auto dv = [&](std::size_t k) { return rows[k + 1] - rows[k]; };

    for (int side : {1, -1}) {
        for (std::size_t i = 0; i < n; ++i) {
            // the station's line across, from the centre line to the edge
            const double across = std::min(i > 0 ? du(i - 1) : step, i + 1 < n ? du(i) : step);
            for (std::size_t k = 0; k < count[i]; ++k) {
                const double v0 = rows[k], v1 = k + 1 < count[i] ? rows[k + 1] : top[i];
                b.wire(tag, place(u[i], side * v0), place(u[i], side * v1), b.radiusFor(std::min(across, v1 - v0)));
            }
            if (i + 1 == n)
                continue;
            // along the element at every row both stations join
            const std::size_t common = std::min(count[i], count[i + 1]);
            for (std::size_t k = side > 0 ? 0 : 1; k < common; ++k) {
                double size = du(i);
                if (k + 1 < common)
                    size = std::min(size, dv(k));
                if (k > 0)
                    size = std::min(size, dv(k - 1));
                b.wire(tag, place(u[i], side * rows[k]), place(u[i + 1], side * rows[k]), b.radiusFor(size));
            }
            // the edge itself
            const double edge = std::hypot(du(i), top[i + 1] - top[i]);
            b.wire(tag, place(u[i], side * top[i]), place(u[i + 1], side * top[i + 1]),
                   b.radiusFor(std::min({edge, du(i), step})));
            // the cells, for the static solver: between common rows, and
            // the last one up to the edge
            for (std::size_t k = 0; k < common; ++k) {
                const bool last = k + 1 == common;
                const double a0 = rows[k], b0 = last ? top[i] : rows[k + 1], b1 = last ? top[i + 1] : rows[k + 1];
                b.mesh.panels.push_back({{place(u[i], side * a0), place(u[i + 1], side * a0),
                                          place(u[i + 1], side * b1), place(u[i], side * b0)},
                                         tag == 2 ? 0 : 1});
            }
        }
    }
}

// Cells graded towards the feed make short segments along the centre line
// meet long ones across; NEC-2 wants segments at a junction within 5 times
// each other's length, so the long wires there are cut into several
// segments, passing over the grid until no junction needs more.
void balanceJunctions(Mesh &mesh)
{
    auto key = [](Vec3 p) { return std::pair{std::llround(p.x * 1e7), std::llround(p.y * 1e7)}; };
    auto segment = [](const Wire &w) { return std::hypot(w.b.x - w.a.x, w.b.y - w.a.y) / w.segments; };
    for (int pass = 0; pass < 8; ++pass) {
        std::map<std::pair<long long, long long>, double> shortest;
        for (const Wire &w : mesh.wires)
            for (Vec3 p : {w.a, w.b}) {
                auto [it, fresh] = shortest.try_emplace(key(p), segment(w));
                if (!fresh)
                    it->second = std::min(it->second, segment(w));
            }
        bool changed = false;
        for (Wire &w : mesh.wires) {
            if (w.tag == mesh.feedTag)
                continue;
            const double limit = 4 * std::min(shortest[key(w.a)], shortest[key(w.b)]);
            const int n = int(std::ceil(std::hypot(w.b.x - w.a.x, w.b.y - w.a.y) / limit - 1e-9));
            if (n > w.segments) {
                w.segments = n;
                changed = true;
            }
        }
        if (!changed)
            return;
    }
}

} // namespace

FeedCut feedCut(double gapM, double spacing)
{
    // The feed: a thin wire across the gap, in segments no longer than the
    // grid's, the source on the middle one.
    FeedCut c;
    c.segments = std::max(1, int(std::ceil(gapM / spacing - 1e-9)));
    if (c.segments % 2 == 0)
        ++c.segments;
    c.step = gapM / c.segments;
    // Next to the feed the cells are half the spacing, but no shorter than
    // the feed's segment (cells shorter than it made the average gain and
    // the resonance depend on the density) and no longer than twice it, so
    // that the junction keeps its lengths within NEC-2's ratio.
    c.firstCell = std::max(std::min(spacing / 2, 2 * c.step), std::min(c.step, spacing));
    return c;
}

Mesh makeDipoleMesh(const DipoleShape &shape, double spacing, double radiusFactor)
{
    return makeDipoleMesh(shape, spacing, radiusFactor, spacing * AlongStretch);
}

Mesh makeDipoleMesh(const DipoleShape &shape, double spacing, double radiusFactor, double alongSpacing)
{
    if (!(shape.gapCm >= MinGapCm && shape.gapCm <= MaxGapCm))
        throw std::invalid_argument("the feed gap lies outside 0.1 to 10 cm");
    if (!(spacing > 0) || !(alongSpacing > 0) || !(radiusFactor > 0))
        throw std::invalid_argument("the grid needs a spacing and a radius");
    const PlateOutline plate = plateOutline(shape);
    const double gap = shape.gapCm / 100;

    Builder b{{}, radiusFactor};
    b.mesh.spacing = spacing;
    b.mesh.alongSpacing = alongSpacing;
    b.mesh.gridRadius = b.radiusFor(spacing);

    const FeedCut cut = feedCut(gap, spacing);
    const double feedRadius = std::min(FeedRadius, cut.step / 8);
    b.mesh.wires.push_back({1, {-gap / 2, 0, 0}, {gap / 2, 0, 0}, cut.segments, feedRadius});
    b.mesh.feedTag = 1;
    b.mesh.feedSegment = (cut.segments + 1) / 2;
    const double first = cut.firstCell;
    const bool feedAtZero = shape.layout == FeedLayout::WideEdges;
    const auto u = elementStations(plate, feedAtZero, first, spacing, alongSpacing);
    const double R = *std::max_element(plate.top.begin(), plate.top.end());
    auto rows = gradedStations(R, first, spacing);
    rows.pop_back(); // the edge itself is no row

    auto x = [&](double along) { return gap / 2 + (feedAtZero ? along : plate.length - along); };
    buildElement(b, 2, plate, u, rows, spacing, [&](double along, double v) { return Vec3{x(along), v, 0}; });
    buildElement(b, 3, plate, u, rows, spacing, [&](double along, double v) { return Vec3{-x(along), v, 0}; });
    // Where the edge climbs steeply (a short wide element's taper) its wires
    // outgrow the cells; cut into segments no longer than an ordinary edge
    // wire, they keep NEC-2's tenth of a wavelength.
    const double longest = LongestEdge * std::max(spacing, alongSpacing);
    for (Wire &w : b.mesh.wires)
        if (w.tag != b.mesh.feedTag)
            w.segments =
                std::max(w.segments, int(std::ceil(std::hypot(w.b.x - w.a.x, w.b.y - w.a.y) / longest - 1e-9)));
    balanceJunctions(b.mesh);
    // A wire cut into segments shorter than its cells takes its radius from
    // the segments: the thin-wire kernel wants every segment at least 8
    // radii long, which the factor's bound keeps only against the length
    // the radius was taken from.
    for (Wire &w : b.mesh.wires)
        if (w.tag != b.mesh.feedTag && w.segments > 1)
            w.radius = std::min(w.radius, b.radiusFor(std::hypot(w.b.x - w.a.x, w.b.y - w.a.y) / w.segments));
    return b.mesh;
}

Mesh withRadiusFactor(Mesh mesh, double fromFactor, double toFactor)
{
    if (!(fromFactor > 0) || !(toFactor > 0))
        throw std::invalid_argument("the grid needs a spacing and a radius");
    // Every grid wire's radius is the factor times its cells' size.
    const double scale = toFactor / fromFactor;
    for (Wire &w : mesh.wires)
        if (w.tag != mesh.feedTag)
            w.radius *= scale;
    mesh.gridRadius *= scale;
    return mesh;
}

double meshSpacing(const DipoleShape &shape, double topFrequencyHz)
{
    const double lambda = SpeedOfLight / topFrequencyHz;
    // Eight cells across the widest part, and no coarser than sixteen along
    // the element (twelve once stretched): with six across and twelve square
    // ones along, the resonance still moved by 3 % on a grid with twice the
    // cells.
    return std::min({lambda / 20, shape.diameterCm / 100 / 8, shape.lengthCm / 100 / 16});
}

double alongSpacing(double spacing, double topFrequencyHz)
{
    return std::min(spacing * AlongStretch, std::max(spacing, SpeedOfLight / topFrequencyHz / 20));
}

std::vector<Panel> platePanels(const Mesh &mesh) { return mesh.panels; }

} // namespace electrical
