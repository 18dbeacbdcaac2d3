#include "ChartItems.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// True when b -> c carries on a -> b along the same row or column: the
// capsule a -> c then covers exactly the pixels of the two, whose end caps
// are the same and whose inner caps lie inside it.
bool continuesStraight(QPoint a, QPoint b, QPoint c)
{
    if (a.y() == b.y() && b.y() == c.y())
        return (b.x() > a.x()) == (c.x() > b.x());
    if (a.x() == b.x() && b.x() == c.x())
        return (b.y() > a.y()) == (c.y() > b.y());
    return false;
}

// Smallest rectangle holding every point it was given.
struct Bounds {
    int left = 0, top = 0, right = -1, bottom = -1;
    void add(QPoint q)
    {
        if (right < left) {
            left = right = q.x();
            top = bottom = q.y();
            return;
        }
        left = std::min(left, q.x());
        right = std::max(right, q.x());
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
    }
};

} // namespace

// Solid lines of a style run go out in drawLines calls, leaving out
// segments that map to a single pixel (a zero-length line of a pen wider
// than a pixel paints nothing) and merging straight row or column
// continuations: the pixels are the same. A run whose lines all shrink to
// one pixel still gets its one zero-length line. drawLines beats
// drawPolyline here: a round join costs the stroker more than two round
// caps.
QRect ItemPainter::paint(QPainter &p, const ChartStore &s, const ScaleMap &xMap, const ScaleMap &yMap,
                         std::size_t from, std::size_t to, bool blackWhite, bool naive)
{
    if (from >= to)
        return {};
    const QTransform t = p.combinedTransform();
    const qreal scale = std::sqrt(std::max(t.m11() * t.m11() + t.m12() * t.m12(),
                                           t.m21() * t.m21() + t.m22() * t.m22()));
    // On a denser device the points go to its own pixels, counted from the
    // widget's origin: a pixel there is 1 / density of a widget pixel.
    const bool onDevice = t.type() <= QTransform::TxScale && t.m11() == t.m22() && scale > 1;
    const double density = onDevice ? scale : 1;
    const FastPixelMap xm(xMap, density);
    const FastPixelMap ym(yMap, density);
    auto map = [&](const Point &pt) { return QPoint(xm.pixel(pt.x), ym.pixel(pt.y)); };
    auto toWidget = [&](QPoint q) { return QPointF(q.x() / density, q.y() / density); };
    auto drawLine = [&](QPoint a, QPoint b) {
        if (onDevice)
            p.drawLine(toWidget(a), toWidget(b));
        else
            p.drawLine(a, b);
    };
    auto drawLines = [&](const std::vector<QLine> &batch) {
        if (!onDevice) {
            p.drawLines(batch.data(), int(batch.size()));
            return;
        }
        m_widgetLines.clear();
        for (const QLine &l : batch)
            m_widgetLines.emplace_back(toWidget(l.p1()), toWidget(l.p2()));
        p.drawLines(m_widgetLines.data(), int(m_widgetLines.size()));
    };
    constexpr std::size_t MaxBatch = 4096;
    std::vector<QLine> &lines = m_lines;
    lines.clear();
    Bounds bounds;
    int widest = 0;
    auto run = s.runOf(from);
    const auto runsEnd = s.runs().end();
    QPoint pen = from > 0 ? map(s.point(from - 1)) : QPoint();
    bool havePen = from > 0;
    for (std::size_t i = from; i < to; ++run) {
        const std::size_t runEnd = run + 1 == runsEnd ? to : std::min(to, (run + 1)->start);
        const Style &st = s.style(*run);
        widest = std::max(widest, st.width);
        p.setPen(QPen(blackWhite ? QColor(Qt::black) : st.color, st.width, st.pen, Qt::RoundCap,
                      Qt::RoundJoin));
        // A pen of at most one device pixel takes the cosmetic path, where a
        // zero-length line paints its pixel: such lines go item by item.
        const bool batch = !naive && st.pen == Qt::SolidLine && st.width * scale > 1;
        bool anyLine = false;
        bool chained = false; // the last segment ends at `pen` and may grow
        bool flushed = false;
        while (i < runEnd) {
            // Item by item within one block: no lookup of the block per item.
            const ChartStore::Block &b = s.block(i >> ChartStore::BlockShift);
            const std::size_t blockEnd = std::min(runEnd, ((i >> ChartStore::BlockShift) + 1) << ChartStore::BlockShift);
            for (; i < blockEnd; ++i) {
                const std::size_t k = i & (ChartStore::BlockSize - 1);
                const QPoint q = map(b.points[k]);
                if (!b.isLine(k)) {
                    pen = q;
                    havePen = true;
                    chained = false;
                    continue;
                }
                const QPoint start = havePen ? pen : q;
                pen = q;
                havePen = true;
                if (!batch) {
                    bounds.add(start);
                    bounds.add(q);
                    drawLine(start, q);
                    continue;
                }
                anyLine = true;
                if (start == q)
                    continue;
                bounds.add(start);
                bounds.add(q);
                if (chained && continuesStraight(lines.back().p1(), start, q)) {
                    lines.back().setP2(q);
                } else if (lines.size() == MaxBatch) {
                    // A long run goes out in parts, so a redraw never holds a
                    // second copy of a large list; the lines share one
                    // colour, so the pixels are the same.
                    drawLines(lines);
                    lines.clear();
                    flushed = true;
                    lines.emplace_back(start, q);
                } else {
                    lines.emplace_back(start, q);
                }
                chained = true;
            }
        }
        if (batch) {
            if (lines.empty() && anyLine && !flushed) {
                bounds.add(pen);
                lines.emplace_back(pen, pen);
            }
            if (!lines.empty())
                drawLines(lines);
            lines.clear();
        }
    }
    if (bounds.right < bounds.left)
        return {};
    // Round caps reach half the pen's width past an end; a cosmetic pen and
    // the raster's rounding a pixel more.
    const int reach = widest / 2 + 2;
    const QRect touched(QPoint(int(std::floor(bounds.left / density)), int(std::floor(bounds.top / density))),
                        QPoint(int(std::ceil(bounds.right / density)), int(std::ceil(bounds.bottom / density))));
    return touched.adjusted(-reach, -reach, reach, reach);
}

} // namespace chart
