/*
 * Splits the panels that touch their plate's boundary into strips graded toward it. It first
 * counts, per conductor, how many panels use each edge, keyed by the edge's rounded and ordered
 * end points; an edge used only once lies on the boundary. Each panel's boundary edges then choose
 * break points along its two parametric directions. The panel is cut through its bilinear map at
 * every pair of breaks, and panels with no boundary edge pass through unchanged.
 */
#include "PanelRefinement.h"

#include <cmath>
#include <map>
#include <tuple>

namespace electrical {

namespace {

// Corners meet when they agree to a nanometre.
using Key = std::tuple<long long, long long, long long>;
Key keyOf(const Vec3 &v)
{
    // Coordinates are in metres, so rounding to 1e-9 merges corners within about a nanometre.
    auto q = [](double c) { return std::llround(c * 1e9); };
    return {q(v.x), q(v.y), q(v.z)};
}

using EdgeKey = std::tuple<int, Key, Key>;
EdgeKey edgeKey(int conductor, const Vec3 &a, const Vec3 &b)
{
    Key ka = keyOf(a), kb = keyOf(b);
    // Neighbouring panels traverse a shared edge in opposite directions; ordering its ends gives
    // both the same key.
    if (kb < ka)
        std::swap(ka, kb);
    return {conductor, ka, kb};
}

Vec3 lerp(const Vec3 &a, const Vec3 &b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The point at (s, t) of the panel's bilinear map: corner 0 at (0, 0),
// 1 at (1, 0), 2 at (1, 1), 3 at (0, 1).
Vec3 at(const Panel &p, double s, double t)
{
    return lerp(lerp(p.corners[0], p.corners[1], s), lerp(p.corners[3], p.corners[2], s), t);
}

// Breaks from 0 to 1, halving towards the ends that lie on an edge.
std::vector<double> breaks(bool nearZero, bool nearOne, int strips)
{
    std::vector<double> towardsZero{0};
    double w = 1;
    // Example with strips = 4: w starts at 1/8 and the breaks come out 0, 1/8, 1/4, 1/2, 1, so the
    // widths are 1/8, 1/8, 1/4 and 1/2; strips = 1 gives just 0 and 1.
    for (int i = 1; i < strips; ++i)
        w /= 2;
    for (int i = 0; i < strips; ++i) {
        towardsZero.push_back(towardsZero.back() + w);
        if (i > 0)
            w *= 2;
    }
    // Pins the last break to exactly 1 against any rounding.
    towardsZero.back() = 1;
    // Both ends on an edge: the one-sided breaks are halved into [0, 1/2] and mirrored, skipping
    // the repeated 1/2. With 4 strips this gives 0, 1/16, 1/8, 1/4, 1/2, 3/4, 7/8, 15/16, 1.
    if (nearZero && nearOne) {
        std::vector<double> both;
        for (double b : towardsZero)
            both.push_back(b / 2);
        for (auto it = towardsZero.rbegin() + 1; it != towardsZero.rend(); ++it)
            both.push_back(1 - *it / 2);
        return both;
    }
    if (nearZero)
        return towardsZero;
    if (nearOne) {
        std::vector<double> mirrored;
        for (auto it = towardsZero.rbegin(); it != towardsZero.rend(); ++it)
            mirrored.push_back(1 - *it);
        return mirrored;
    }
    return {0, 1};
}

} // namespace

std::vector<Panel> refinedTowardsEdges(const std::vector<Panel> &panels, int strips)
{
    std::map<EdgeKey, int> uses;
    for (const Panel &p : panels)
        for (std::size_t k = 0; k < 4; ++k)
            ++uses[edgeKey(p.conductor, p.corners[k], p.corners[(k + 1) % 4])];
    std::vector<Panel> out;
    for (const Panel &p : panels) {
        bool onEdge[4];
        for (std::size_t k = 0; k < 4; ++k) {
            const Vec3 &a = p.corners[k], &b = p.corners[(k + 1) % 4];
            // An edge whose ends coincide, as at a triangle's repeated corner, never counts as
            // boundary.
            onEdge[k] = keyOf(a) != keyOf(b) && uses[edgeKey(p.conductor, a, b)] == 1;
        }
        // Edge 0 is t = 0, edge 1 s = 1, edge 2 t = 1, edge 3 s = 0.
        const auto s = breaks(onEdge[3], onEdge[1], strips);
        const auto t = breaks(onEdge[0], onEdge[2], strips);
        // Neither direction was split, so the panel is copied whole.
        if (s.size() == 2 && t.size() == 2) {
            out.push_back(p);
            continue;
        }
        // Sub-corners follow the parent's (s, t) order, so each piece keeps the parent's
        // orientation and normal.
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
            for (std::size_t j = 0; j + 1 < t.size(); ++j)
                out.push_back(
                    {{at(p, s[i], t[j]), at(p, s[i + 1], t[j]), at(p, s[i + 1], t[j + 1]), at(p, s[i], t[j + 1])},
                     p.conductor});
    }
    return out;
}

} // namespace electrical
