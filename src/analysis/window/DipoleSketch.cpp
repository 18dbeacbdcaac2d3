/*
 * Draws a side view of the dipole: two mirrored copies of the element's contour facing each other
 * across a feed gap, the feed wire and source in the gap, and a caption below. setElement stores
 * the contour and length and setDipole the gap and layout, each asking for a repaint; paintEvent
 * hands its painter to render, which draws into any painter and rectangle given. Only the
 * background is painted until a contour and a positive length are set.
 */
#include "DipoleSketch.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// The narrowest gap drawn, so a gap of a few millimetres stays visible.
constexpr double MinGapPixels = 8;
}

DipoleSketch::DipoleSketch(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(90);
    setAccessibleName(QStringLiteral("Modelled dipole"));
}

void DipoleSketch::setElement(std::vector<nevik::Point> contour, double lengthCm)
{
    m_contour = std::move(contour);
    m_lengthCm = lengthCm;
    update();
}

// The accessible description tells a screen reader the layout and the gap.
void DipoleSketch::setDipole(const electrical::DipoleShape &dipole)
{
    m_dipole = dipole;
    const QString layout = QString::fromStdString(electrical::layoutName(dipole.layout));
    setAccessibleDescription(QStringLiteral("Two elements, %1 facing each other across a %2 cm gap, fed in the gap")
                                 .arg(layout)
                                 .arg(locale().toString(dipole.gapCm, 'f', 2)));
    update();
}

QSize DipoleSketch::sizeHint() const
{
    return {360, 120};
}

void DipoleSketch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render(painter, rect());
}

void DipoleSketch::render(QPainter &painter, const QRect &area) const
{
    painter.fillRect(area, palette().base());
    if (m_contour.empty() || !(m_lengthCm > 0))
        return;
    double halfWidth = 0;
    for (const nevik::Point &p : m_contour)
        halfWidth = std::max(halfWidth, std::abs(p.y));
    const QFontMetrics metrics = painter.fontMetrics();
    // Room for two caption lines and some spacing below the drawing.
    const double textRoom = metrics.height() * 2.2;
    const QRectF room = QRectF(area).adjusted(8, 6, -8, -textRoom);
    // Scale to the room, then widen the gap to a visible minimum.
    const double span = 2 * m_lengthCm + m_dipole.gapCm;
    // Pixels per cm that fit both halves and the gap across and the widest contour point up and
    // down; a contour with no height makes the second ratio infinite, so the width alone decides.
    // For example, 300 px for two 30 cm halves and a 1 cm gap gives 300 / 61, about 4.92.
    double scale = std::min(room.width() / span, room.height() / (2 * halfWidth));
    const double gapPixels = std::max(MinGapPixels, m_dipole.gapCm * scale);
    // A gap widened to the minimum can overflow the room, so the halves shrink to fit beside it:
    // in the example 4.92 px falls below 8, and the scale becomes (300 - 8) / 60, about 4.87.
    scale = std::min(scale, (room.width() - gapPixels) / (2 * m_lengthCm));
    const double centreX = room.center().x();
    const double centreY = room.center().y();
    const bool flared = m_dipole.layout == electrical::FeedLayout::FlaredEnds;

    // The distance from the gap's edge to a contour point, along the dipole.
    const auto along = [&](double x) { return flared ? m_lengthCm - x : x; };
    for (int side : {-1, 1}) {
        QPainterPath path;
        for (std::size_t i = 0; i < m_contour.size(); ++i) {
            // Flared ends measure x from the far end, so the contour's end at x = L lands at the
            // gap; screen y grows downwards, hence the minus.
            const QPointF q(centreX + side * (gapPixels / 2 + along(m_contour[i].x) * scale),
                            centreY - m_contour[i].y * scale);
            if (i == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        path.closeSubpath();
        painter.setPen(QPen(palette().text().color(), 1));
        painter.setBrush(QColor(0, 0, 255, 60));
        painter.drawPath(path);
    }

    // The feed wire across the gap and its source.
    const QColor feed(200, 0, 0);
    painter.setPen(QPen(feed, 2));
    painter.drawLine(QPointF(centreX - gapPixels / 2, centreY), QPointF(centreX + gapPixels / 2, centreY));
    painter.setBrush(feed);
    painter.drawEllipse(QPointF(centreX, centreY), 2.5, 2.5);

    painter.setPen(palette().text().color());
    const QString caption = QStringLiteral("feed, gap %1 cm (%2)")
                                .arg(locale().toString(m_dipole.gapCm, 'f', 2))
                                .arg(QString::fromStdString(electrical::layoutName(m_dipole.layout))
                                     + QStringLiteral(" face each other"));
    const QRectF text(area.left(), room.bottom() + 4, area.width(), textRoom - 4);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, caption);
    painter.setPen(QPen(feed, 1, Qt::DotLine));
    // A dotted leader runs from the source down to the caption.
    painter.drawLine(QPointF(centreX, centreY + 3), QPointF(centreX, room.bottom() + 4));
}
