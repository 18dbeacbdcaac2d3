#pragma once
// Where the numeric widgets (TNumIO2, TNumLab) put the lowered box that holds
// their number and the caption and unit beside it, and how they paint them.

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace nevik {
// The box of a numeric widget `height` high, from x = `left`: `width` pixels
// and the outline's pixel on either side.
inline QRect BoxRect(int left, int width, int height) { return QRect(left, 0, width + 2, height); }
// The lowered box of the numeric widgets: a grey outline on `box`, inside it
// a dark top and left and a white bottom and right edge, the rest filled.
void PaintLoweredBox(QPainter &p, const QRect &box, const QColor &fill);
// The caption ends, and the unit starts, this far from the box.
inline constexpr int CaptionGap = 5;
// The first column of the unit after `box`.
inline int UnitStart(const QRect &box) { return box.right() + 1 + CaptionGap; }
// The caption right-aligned before the box and the unit after it, both
// vertically centred in a widget of `size`.
void PaintCaptions(QPainter &p, const QRect &box, const QSize &size, const QString &caption, const QString &unit,
                   const QColor &color);
} // namespace nevik
