#pragma once
// A line of many more points than its plot has pixel columns, thinned to
// what the columns show: in each column its first and last point and its
// lowest and highest, in their order. Drawn, it covers the same pixels.

#include <QList>
#include <QPointF>

// Points sorted by x; `columns` across the x range [low, high], on a
// logarithmic scale when `logarithmic` (then low > 0). Points outside the
// range fall into one column beyond each end, so the line still leaves
// the plot where it did.
QList<QPointF> thinnedToColumns(const QList<QPointF> &points, double low, double high, int columns, bool logarithmic);
