/*
 * Thins a polyline sorted by x so each run of consecutive points sharing a pixel column keeps at
 * most four: its first, lowest, highest and last, in x order. Points are assigned columns across
 * [low, high] on a linear or logarithmic scale. Input too short to gain anything comes back
 * unchanged.
 */
#include "ColumnThinning.h"

#include <algorithm>
#include <cmath>

QList<QPointF> thinnedToColumns(const QList<QPointF> &points, double low, double high, int columns, bool logarithmic)
{
    const auto scale = [logarithmic](double x) { return logarithmic ? std::log(x) : x; };
    const double from = scale(low), span = scale(high) - from;
    // With no more than four points per column nothing could be dropped; a NaN or non-positive
    // span also returns the input as it is.
    if (columns < 1 || !(span > 0) || points.size() <= 4 * qsizetype(columns))
        return points;
    const auto columnOf = [&](double x) {
        // Example: low 0, high 10, 5 columns, x = 3 gives floor(1.5) = 1; out-of-range x clamps to
        // -1 or columns, and NaN goes to -1.
        const double c = std::floor((scale(x) - from) / span * columns);
        return std::isnan(c) ? -1 : int(std::clamp(c, -1.0, double(columns)));
    };
    QList<QPointF> kept;
    kept.reserve(4 * qsizetype(columns + 2));
    qsizetype start = 0;
    while (start < points.size()) {
        const int column = columnOf(points[start].x());
        qsizetype end = start + 1, lowest = start, highest = start;
        while (end < points.size() && columnOf(points[end].x()) == column) {
            if (points[end].y() < points[lowest].y())
                lowest = end;
            if (points[end].y() > points[highest].y())
                highest = end;
            ++end;
        }
        // Sorted indices satisfy start <= min <= max <= end-1, so any repeats are adjacent and the
        // check below drops them; a one-point run is appended once.
        qsizetype picks[] = {start, std::min(lowest, highest), std::max(lowest, highest), end - 1};
        for (int i = 0; i < 4; ++i)
            if (i == 0 || picks[i] != picks[i - 1])
                kept.append(points[picks[i]]);
        start = end;
    }
    return kept;
}
