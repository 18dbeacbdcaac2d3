#include "PanelPotential.h"

#include <algorithm>
#include <cmath>

namespace electrical {

namespace {

Vec3 operator-(const Vec3 &a, const Vec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(const Vec3 &a, const Vec3 &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(double s, const Vec3 &a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(const Vec3 &a, const Vec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const Vec3 &a) { return std::sqrt(dot(a, a)); }

// Twice the vector area: its length is twice the area, its direction the
// normal that sees the corners counter-clockwise.
Vec3 doubleVectorArea(const Panel &p)
{
    const auto &c = p.corners;
    return cross(c[2] - c[0], c[3] - c[1]);
}

} // namespace

double panelArea(const Panel &panel) { return norm(doubleVectorArea(panel)) / 2; }

Vec3 panelCentroid(const Panel &panel)
{
    // Two triangles, each weighted by its area; a triangle's second half is
    // empty.
    const auto &c = panel.corners;
    const double a1 = norm(cross(c[1] - c[0], c[2] - c[0]));
    const double a2 = norm(cross(c[2] - c[0], c[3] - c[0]));
    const Vec3 g1 = (1.0 / 3) * (c[0] + c[1] + c[2]);
    const Vec3 g2 = (1.0 / 3) * (c[0] + c[2] + c[3]);
    if (a1 + a2 == 0)
        return g1;
    return (1 / (a1 + a2)) * (a1 * g1 + a2 * g2);
}

double panelDiameter(const Panel &panel)
{
    double d = 0;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            d = std::max(d, norm(panel.corners[i] - panel.corners[j]));
    return d;
}

// Each edge contributes in terms of the point's distances to the edge's
// line and to its ends (Wilton, Rao, Glisson, Schaubert et al., IEEE Trans.
// Antennas Propagat. 1984): a logarithm for the in-plane part and an arc
// tangent for the height above the plane.
double panelPotentialIntegral(const Panel &panel, const Vec3 &r)
{
    const Vec3 twice = doubleVectorArea(panel);
    const double length = norm(twice);
    if (length == 0)
        return 0;
    const Vec3 n = (1 / length) * twice;
    const double d = dot(r - panel.corners[0], n);
    const double h = std::abs(d);
    const Vec3 rho = r - d * n;

    double sum = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const Vec3 &a = panel.corners[k];
        const Vec3 &b = panel.corners[(k + 1) % 4];
        const double edge = norm(b - a);
        if (edge == 0)
            continue;
        const Vec3 t = (1 / edge) * (b - a);
        const Vec3 m = cross(t, n); // outward, in the plane
        const double p0 = dot(a - rho, m);
        const double lMinus = dot(a - rho, t);
        const double lPlus = dot(b - rho, t);
        const double r0Squared = p0 * p0 + h * h;
        const double rMinus = norm(r - a);
        const double rPlus = norm(r - b);
        const double scale = edge + rMinus + rPlus;
        // On the edge's line the logarithm's weight p0 vanishes; so does the
        // whole term.
        if (std::abs(p0) > 1e-14 * scale) {
            // R + l cancels badly where l is close to -R; the product
            // (R + l)(R - l) = R0^2 gives it back without the loss.
            const auto sumOf = [&](double R, double l) { return l >= 0 ? R + l : r0Squared / (R - l); };
            sum += p0 * std::log(sumOf(rPlus, lPlus) / sumOf(rMinus, lMinus));
        }
        if (h > 0)
            sum -=
                h * (std::atan2(p0 * lPlus, r0Squared + h * rPlus) - std::atan2(p0 * lMinus, r0Squared + h * rMinus));
    }
    return sum;
}

} // namespace electrical
