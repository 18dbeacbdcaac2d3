/*
 * Computes the Smith chart's arithmetic with no widget state: conversions between impedance,
 * reflection and SWR, the grid's circles in the Γ plane, and SmithMap's affine map between Γ and
 * pixels. SmithChart uses reflectionOf and SmithMap to place curves, and the painting uses the
 * circles.
 */
#include "SmithGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace smith {

Complex reflectionOf(Complex z, double referenceOhms)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The negated test also rejects a NaN reference.
    if (!(referenceOhms > 0) || !std::isfinite(referenceOhms))
        return {nan, nan};
    if (std::isinf(z.real()) || std::isinf(z.imag()))
        return 1.0;
    // Example: Z = 100 Ω against 50 Ω gives 50 / 150 = 1/3.
    return (z - referenceOhms) / (z + referenceOhms);
}

Complex impedanceOf(Complex gamma, double referenceOhms)
{
    const Complex below = 1.0 - gamma;
    if (below == 0.0)
        return {std::numeric_limits<double>::infinity(), 0};
    return referenceOhms * (1.0 + gamma) / below;
}

double swrOf(Complex gamma)
{
    const double m = std::abs(gamma);
    // The negated test catches |Γ| ≥ 1, which gives infinity, and NaN, which is returned as it is.
    // Example: |Γ| = 1/3 gives SWR 2.
    if (!(m < 1))
        return m >= 1 ? std::numeric_limits<double>::infinity() : m;
    return (1 + m) / (1 - m);
}

double reflectionOfSwr(double swr) { return (swr - 1) / (swr + 1); }

// r = 1 gives centre 0.5 and radius 0.5, passing through Γ = 0.
Circle resistanceCircle(double r) { return {r / (1 + r), 1 / (1 + r)}; }

Circle reactanceCircle(double x) { return {{1, 1 / x}, 1 / std::abs(x)}; }

Complex reactanceEnd(double x)
{
    // Z = jx normalised lies on the unit circle.
    return (Complex(0, x) - 1.0) / (Complex(0, x) + 1.0);
}

SmithMap::SmithMap(const QRectF &area)
    : m_centre(area.center()), m_radius(std::max(1.0, std::min(area.width(), area.height()) / 2))
{}

QPointF SmithMap::toPixel(Complex gamma) const
{
    // Pixel y grows downward, so the imaginary part is subtracted.
    return {m_centre.x() + gamma.real() * m_radius, m_centre.y() - gamma.imag() * m_radius};
}

Complex SmithMap::toGamma(const QPointF &pixel) const
{
    return {(pixel.x() - m_centre.x()) / m_radius, (m_centre.y() - pixel.y()) / m_radius};
}

QRectF SmithMap::circleRect(const Circle &c) const
{
    const QPointF middle = toPixel(c.centre);
    const double r = c.radius * m_radius;
    return {middle.x() - r, middle.y() - r, 2 * r, 2 * r};
}

} // namespace smith
