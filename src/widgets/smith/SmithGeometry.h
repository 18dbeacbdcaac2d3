#pragma once
// The Smith chart's arithmetic, apart from any widget: reflection against a
// reference, the SWR, the circles of constant resistance and reactance, and
// the map from the reflection plane to pixels and back.

#include <QPointF>
#include <QRectF>

#include <complex>

namespace smith {

using Complex = std::complex<double>;

// Γ = (Z - R0) / (Z + R0); an infinite Z is an open, Γ = 1. NaN where the
// reference is not a positive number.
Complex reflectionOf(Complex z, double referenceOhms);
// Z = R0 (1 + Γ) / (1 - Γ); infinite at Γ = 1.
Complex impedanceOf(Complex gamma, double referenceOhms);
// (1 + |Γ|) / (1 - |Γ|); infinite from |Γ| = 1 on.
double swrOf(Complex gamma);
// The |Γ| of an SWR: (S - 1) / (S + 1).
double reflectionOfSwr(double swr);

// A circle in the reflection plane.
struct Circle {
    Complex centre;
    double radius;
};
// The points of normalised resistance r: centre r / (1 + r), radius 1 / (1 + r).
Circle resistanceCircle(double r);
// The points of normalised reactance x (not 0): centre 1 + j/x, radius 1/|x|;
// only its arc inside the unit circle belongs to the chart.
Circle reactanceCircle(double x);
// Where the reactance circle of x meets the unit circle away from Γ = 1.
Complex reactanceEnd(double x);

// The reflection plane on the largest circle centred in an area: Γ = 0 at
// the centre, Γ = -1 (a short) at its left end, Γ = +1 (an open) at its
// right end, inductive reactance above the real axis.
class SmithMap {
public:
    SmithMap() = default;
    explicit SmithMap(const QRectF &area);

    QPointF toPixel(Complex gamma) const;
    Complex toGamma(const QPointF &pixel) const;
    QPointF centre() const { return m_centre; }
    double radius() const { return m_radius; }
    QRectF circleRect(const Circle &c) const;

private:
    QPointF m_centre;
    double m_radius = 1;
};

} // namespace smith
