// How the Smith chart draws itself: the one paint path of the screen and
// of every picture.

#include "SmithChart.h"

#include "ThemeColours.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double GridValues[] = {0.2, 0.5, 1, 2, 5};
// What a line needs to stand out from the background (WCAG's measure for
// graphics).
constexpr double ReadableLine = 3;

// Per channel, straight from `from` (share 0) to `to` (share 1). The result is opaque.
QColor blend(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// The colour moved towards the text colour until it reads on the
// background: a curve's hue stays, a dark theme lightens it.
QColor readableOn(const QColor &colour, const QColor &background, const QColor &text)
{
    QColor c = colour;
    // Each step blends from the original colour, 0.1 further towards the text colour, until the
    // contrast reaches 3 or the share passes 1. A colour that never reaches it ends at about the
    // text colour.
    for (double share = 0.1; nevik::ContrastRatio(c, background) < ReadableLine && share <= 1.0; share += 0.1)
        c = blend(colour, text, share);
    return c;
}

QString gridText(double v) { return QString::number(v, 'g', 2); }

// A text on a patch of the background, so that no grid line runs through it.
void drawBoxedText(QPainter &p, const QRectF &box, const QString &text, const QColor &background, const QColor &colour)
{
    p.fillRect(box, background);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QColor SmithChart::curveColour(const SmithCurve &curve) const
{
    return readableOn(curve.colour, palette().color(QPalette::Base), palette().color(QPalette::Text));
}

void SmithChart::paintChart(QPainter &p) const
{
    // save and restore leave the caller's painter as it was, whether it is the screen's or a
    // picture's.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    // This fill covers the whole widget, which WA_OpaquePaintEvent relies on.
    p.fillRect(rect(), palette().color(QPalette::Base));
    // Drawing order sets stacking: grid, curves, markers, then the legend on top.
    drawGrid(p);
    drawCurves(p);
    drawMarkers(p);
    drawLegend(p);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRectF(rect()).adjusted(4, 4, -6, 0), Qt::AlignRight | Qt::AlignTop,
               m_reference > 0 && std::isfinite(m_reference)
                   ? QStringLiteral("Reference %1 \u03a9").arg(locale().toString(m_reference, 'g', 6))
                   : QStringLiteral("No reference: impedances not drawn"));
    if (hasFocus()) {
        // Without antialiasing, the 1-pixel dotted line falls on whole pixels. The -1 keeps it
        // inside the rectangle.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.restore();
}

void SmithChart::drawGrid(QPainter &p) const
{
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    const QRectF unitRect = m_map.circleRect({0.0, 1});
    p.setBrush(Qt::NoBrush);

    QPainterPath unit;
    unit.addEllipse(unitRect);
    p.save();
    // The reactance circles reach far outside the chart. Clipping to the unit circle keeps only
    // their arcs inside.
    p.setClipPath(unit, Qt::IntersectClip);
    p.setPen(QPen(blend(base, text, 0.3), 1));
    for (double v : GridValues) {
        p.drawEllipse(m_map.circleRect(smith::resistanceCircle(v)));
        p.drawEllipse(m_map.circleRect(smith::reactanceCircle(v)));
        p.drawEllipse(m_map.circleRect(smith::reactanceCircle(-v)));
    }
    p.restore();

    p.setPen(QPen(blend(base, text, 0.65), 1.2));
    p.drawEllipse(unitRect);
    p.drawLine(m_map.toPixel(-1.0), m_map.toPixel(1.0));

    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.85));
    p.setFont(small);
    const QFontMetricsF fm(small);
    const double h = fm.height();
    for (double r : GridValues) {
        // Just right of where the circle meets the real axis, above it.
        const QPointF at = m_map.toPixel((r - 1) / (r + 1));
        const QString label = gridText(r);
        drawBoxedText(p, QRectF(at.x() + 1, at.y() - h - 1, fm.horizontalAdvance(label) + 2, h), label, base, text);
    }
    for (double v : GridValues)
        for (double x : {v, -v}) {
            const smith::Complex end = smith::reactanceEnd(x);
            // The imaginary part is negated because pixel y grows downward.
            const QPointF unitDirection(end.real(), -end.imag());
            const QString label = (x < 0 ? QStringLiteral("\u2212j") : QStringLiteral("j")) + gridText(std::abs(x));
            const double w = fm.horizontalAdvance(label) + 2;
            // Placed 0.8 line heights outside the unit circle, in the margin that chartArea
            // reserves.
            const QPointF at = m_map.centre() + unitDirection * (m_map.radius() + h * 0.8);
            drawBoxedText(p, QRectF(at.x() - w / 2, at.y() - h / 2, w, h), label, base, text);
        }
    p.setPen(text);
    const QPointF shortEnd = m_map.toPixel(-1.0);
    const QPointF openEnd = m_map.toPixel(1.0);
    p.drawText(QRectF(shortEnd.x() - 3 * h, shortEnd.y() - h / 2, 3 * h - 3, h), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("0"));
    p.drawText(QRectF(openEnd.x() + 3, openEnd.y() - h / 2, 3 * h, h), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("\u221e"));

    if (m_swrCircle > 1 && std::isfinite(m_swrCircle)) {
        // SWR 2 gives a radius of 1/3.
        const double g = smith::reflectionOfSwr(m_swrCircle);
        p.setPen(QPen(blend(base, text, 0.85), 1.3, Qt::DashLine));
        p.drawEllipse(m_map.circleRect({0.0, g}));
        const QString label = QStringLiteral("SWR %1").arg(gridText(m_swrCircle));
        // Inside the circle's lower right, where no grid label sits.
        const QPointF at = m_map.toPixel(std::polar(g, -std::numbers::pi / 4));
        const double w = fm.horizontalAdvance(label) + 2;
        drawBoxedText(p, QRectF(at.x() + 2, at.y() + 2, w, h), label, base, text);
    }
    p.setFont(font());
}

void SmithChart::drawCurves(QPainter &p) const
{
    p.setBrush(Qt::NoBrush);
    for (std::size_t c = 0; c < m_curves.size(); ++c) {
        QPen pen(curveColour(m_curves[c]), 2, m_curves[c].style);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // A run of one point, an isolated sample between undrawable ones, is drawn as a dot.
        for (const QPolygonF &run : m_drawn[c].runs)
            if (run.size() == 1)
                p.drawPoint(run.front());
            else
                p.drawPolyline(run);
    }
    const QColor text = palette().color(QPalette::Text);
    const auto ring = [&](int curve, int index, Qt::PenStyle style) {
        // Out-of-range indices, including -1 for no cursor or no hover, draw nothing, and neither
        // does a NaN pixel.
        if (curve < 0 || curve >= int(m_drawn.size()) || index < 0 || index >= int(m_drawn[curve].pixels.size()))
            return;
        const QPointF at = m_drawn[curve].pixels[index];
        if (!std::isfinite(at.x()))
            return;
        p.setPen(QPen(text, 1.5, style));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, 6, 6);
    };
    // The cursor's ring is solid on the first curve. The hover's ring is dotted and may lie on any
    // curve.
    ring(0, m_cursor, Qt::SolidLine);
    ring(m_hover.curve, m_hover.index, Qt::DotLine);
}

void SmithChart::drawMarkers(QPainter &p) const
{
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    const QFontMetricsF fm(font());
    // Each label takes the first corner beside its dot that leaves the
    // others' labels, the legend and the reference readable.
    std::vector<QRectF> taken{legendRect(), QRectF(width() / 2.0, 0, width() / 2.0, fm.height() + 4)};
    for (int i = 0; i < int(m_markers.size()); ++i) {
        QPointF at;
        if (!markerPixel(i, &at))
            continue;
        const SmithMarker &m = m_markers[i];
        // A marker with no colour uses the text colour.
        const QColor colour = readableOn(m.colour.isValid() ? m.colour : text, base, text);
        p.setPen(QPen(base, 1));
        p.setBrush(colour);
        p.drawEllipse(at, 4.5, 4.5);
        if (m.label.isEmpty())
            continue;
        const double w = fm.horizontalAdvance(m.label), h = fm.height();
        // Tried in order: upper right, lower right, upper left, lower left.
        const QRectF corners[] = {{at.x() + 6, at.y() - h - 3, w, h},
                                  {at.x() + 6, at.y() + 3, w, h},
                                  {at.x() - 6 - w, at.y() - h - 3, w, h},
                                  {at.x() - 6 - w, at.y() + 3, w, h}};
        // When no corner fits, the first is used anyway and still claims its room.
        QRectF box = corners[0];
        for (const QRectF &corner : corners)
            if (QRectF(rect()).contains(corner)
                && std::none_of(taken.begin(), taken.end(), [&](const QRectF &t) { return t.intersects(corner); })) {
                box = corner;
                break;
            }
        taken.push_back(box);
        // Drawn with a halo of the background rather than on a patch of
        // it: the curve stays visible between the letters.
        QPainterPath letters;
        letters.addText(box.left(), box.top() + fm.ascent(), font(), m.label);
        p.strokePath(letters, QPen(base, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(letters, text);
    }
}

QRectF SmithChart::legendRect() const
{
    // With no curves the rectangle is empty and takes no room among the markers' labels.
    if (m_curves.empty())
        return {};
    const QFontMetricsF fm(font());
    double width = 0;
    for (const SmithCurve &c : m_curves)
        width = std::max(width, fm.horizontalAdvance(c.name));
    // Width: a sample line two line heights long, the longest name and 14 pixels of padding.
    // Height: one line per curve plus 6.
    return {4, 4, 2 * fm.height() + width + 14, fm.height() * double(m_curves.size()) + 6};
}

void SmithChart::drawLegend(QPainter &p) const
{
    if (m_curves.empty())
        return;
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    const QFontMetricsF fm(font());
    const double line = fm.height();
    const double sample = 2 * line;
    const QRectF box = legendRect();
    // The room left for the names, matching the longest name measured in legendRect.
    const double width = box.width() - sample - 14;
    p.setPen(QPen(blend(base, text, 0.3), 1));
    p.setBrush(base);
    p.drawRect(box);
    for (std::size_t c = 0; c < m_curves.size(); ++c) {
        const double y = box.top() + 3 + line * double(c);
        p.setPen(QPen(curveColour(m_curves[c]), 2, m_curves[c].style));
        p.drawLine(QPointF(box.left() + 4, y + line / 2), QPointF(box.left() + 4 + sample, y + line / 2));
        p.setPen(text);
        p.drawText(QRectF(box.left() + sample + 9, y, width + 2, line), Qt::AlignLeft | Qt::AlignVCenter,
                   m_curves[c].name);
    }
}
