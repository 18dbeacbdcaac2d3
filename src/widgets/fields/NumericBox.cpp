#include "NumericBox.h"

#include <QPainter>

namespace nevik {

void PaintLoweredBox(QPainter &p, const QRect &box, const QColor &fill)
{
    // Every edge is a filled run of whole pixels, not a line: a 1-pixel pen
    // straddles the pixel's edge, so at 1.5x or 2x it lands half a pixel up
    // and left and leaves a strip of the fill outside the outline. Filled
    // logical pixels cover whole device pixels at any ratio and tile exactly.
    p.fillRect(box, fill);
    const QColor grey(0x80, 0x80, 0x80);
    p.fillRect(QRect(box.left(), box.top(), box.width(), 1), grey);
    p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), grey);
    p.fillRect(QRect(box.left(), box.top(), 1, box.height()), grey);
    p.fillRect(QRect(box.right(), box.top(), 1, box.height()), grey);
    const QRect in = box.adjusted(1, 1, -1, -1);
    if (in.width() < 2 || in.height() < 2)
        return;
    const QColor dark(0x40, 0x40, 0x40);
    p.fillRect(QRect(in.left(), in.top(), in.width(), 1), dark);
    p.fillRect(QRect(in.left(), in.top(), 1, in.height()), dark);
    p.fillRect(QRect(in.left() + 1, in.bottom(), in.width() - 1, 1), Qt::white);
    p.fillRect(QRect(in.right(), in.top() + 1, 1, in.height() - 1), Qt::white);
}

void PaintCaptions(QPainter &p, const QRect &box, const QSize &size, const QString &caption, const QString &unit,
                   const QColor &color)
{
    p.setPen(color);
    const int flags = Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
    p.drawText(QRect(0, 0, box.left() - CaptionGap, size.height()), flags | Qt::AlignRight, caption);
    const int start = UnitStart(box);
    p.drawText(QRect(start, 0, qMax(0, size.width() - start), size.height()), flags | Qt::AlignLeft, unit);
}

} // namespace nevik
