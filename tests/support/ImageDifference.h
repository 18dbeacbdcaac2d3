#pragma once
// Where two pictures first differ, for a check's message.

#include <QColor>
#include <QImage>
#include <QString>

// Empty when `a` and `b` have the same size and the same pixels; otherwise
// "sizes differ" or the first differing pixel, row by row, with both colours.
inline QString firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QString("sizes differ");
    if (a.format() == b.format() && a == b)
        return {};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QString("first difference at (%1, %2): %3 vs %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name());
    return {};
}
