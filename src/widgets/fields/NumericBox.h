#pragma once
// How the numeric widgets (TNumIO2, TNumLab) paint around their number: the
// lowered box and the caption and unit beside it.

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace nevik {
// The lowered box of the numeric widgets: a grey outline on `box`, inside it
// a dark top and left and a white bottom and right edge, the rest filled.
void PaintLoweredBox(QPainter &p, const QRect &box, const QColor &fill);
// The caption ends, and the unit starts, this far from the box.
inline constexpr int CaptionGap = 5;
// The caption right-aligned before the box and the unit after it, both
// vertically centred in a widget of `size`.
void PaintCaptions(QPainter &p, const QRect &box, const QSize &size, const QString &caption,
                   const QString &unit, const QColor &color);
} // namespace nevik
