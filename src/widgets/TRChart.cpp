#include "TRChart.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include <unistd.h>

namespace {

// Items live in fixed blocks: growing never copies the list, never needs a
// second copy of it in memory, and costs 17 bytes per item.
constexpr std::size_t BlockShift = 12;
constexpr std::size_t BlockSize = std::size_t(1) << BlockShift;

struct Point {
    double x;
    double y;
};

struct Block {
    Point points[BlockSize];
    bool lines[BlockSize]; // false: a pen move
};

struct Style {
    QColor color;
    Qt::PenStyle pen;
    int width;
    bool operator==(const Style &) const = default;
};

struct StyleRun {
    std::size_t start; // first item of the run
    std::uint32_t style;
};

std::size_t defaultCapacityLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const std::size_t perItem = sizeof(Point) + sizeof(bool);
    if (pages <= 0 || pageSize <= 0)
        return std::size_t(256) << 20;
    return std::size_t(pages) / 4 * std::size_t(pageSize) / perItem;
}

template <class T> void reserveOneMore(std::vector<T> &v)
{
    if (v.size() == v.capacity())
        v.reserve(std::max<std::size_t>(8, 2 * v.size()));
}

} // namespace

struct TRChart::Store {
    std::vector<std::unique_ptr<Block>> blocks;
    std::size_t count = 0;
    std::size_t limit = defaultCapacityLimit();
    std::vector<Style> styles;
    std::vector<StyleRun> runs;

    // The visible part of the data area: background, grid and the first
    // `painted` items, without the frame (which lies on top of later items).
    QImage cache;
    QRect cacheRect;
    QRect cacheDev;
    qreal cacheDpr = 0;
    std::size_t painted = 0;
    bool cacheValid = false;

    std::vector<QLine> lines; // reused between paints

    const Point &point(std::size_t i) const { return blocks[i >> BlockShift]->points[i & (BlockSize - 1)]; }
    bool isLine(std::size_t i) const { return blocks[i >> BlockShift]->lines[i & (BlockSize - 1)]; }
    void invalidate()
    {
        cacheValid = false;
        painted = 0;
    }
};

struct TRChart::Palette {
    QColor wind, chart, frame, grid, scale;
    bool blackWhite;
};

void TRChartScale::setRangeLow(double v) { setRange(chart::withLow(m_range, v, m_minRange)); }
void TRChartScale::setRangeHigh(double v) { setRange(chart::withHigh(m_range, v, m_minRange)); }

void TRChartScale::setRange(chart::Range r)
{
    if (r == m_range)
        return;
    m_range = r;
    m_chart->pictureChanged();
}

namespace {

// A graphic whose description, unless the owner gives one, says what the
// scales span and how much is drawn.
class TRChartAccessible : public QAccessibleWidget {
public:
    explicit TRChartAccessible(TRChart *chart) : QAccessibleWidget(chart, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *chart = static_cast<const TRChart *>(widget());
        if (t == QAccessible::Name && chart->accessibleName().isEmpty())
            return QStringLiteral("Chart");
        if (t == QAccessible::Description && chart->accessibleDescription().isEmpty()) {
            const auto number = [](double v) { return QString::number(v, 'g', 6); };
            return QStringLiteral("Horizontal scale %1 to %2, vertical scale %3 to %4, %5 drawing items")
                .arg(number(chart->Scale1X().RangeLow()), number(chart->Scale1X().RangeHigh()),
                     number(chart->Scale1Y().RangeLow()), number(chart->Scale1Y().RangeHigh()))
                .arg(chart->itemCount());
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *chartAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TRChart") && object && object->isWidgetType())
        return new TRChartAccessible(static_cast<TRChart *>(object));
    return nullptr;
}

} // namespace

TRChart::TRChart(QWidget *parent)
    : QWidget(parent), m_windColor(palette().color(QPalette::Button)), m_store(std::make_unique<Store>())
{
    static const bool accessible = (QAccessible::installFactory(chartAccessible), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumSize(minimumSizeHint());
}

TRChart::~TRChart() = default;

void TRChart::MoveTo(double x, double y) { append(false, x, y); }
void TRChart::DrawTo(double x, double y) { append(true, x, y); }

void TRChart::append(bool line, double x, double y)
{
    Store &s = *m_store;
    if (s.count >= s.limit)
        throw ChartOutOfMemory();
    const Style style{m_dataColor, m_penStyle, m_lineWidth};
    const bool newRun = m_styleChanged && (s.runs.empty() || s.styles[s.runs.back().style] != style);
    // Everything that can fail is allocated before anything is written.
    try {
        if (newRun) {
            reserveOneMore(s.runs);
            reserveOneMore(s.styles);
        }
        if (s.count == s.blocks.size() * BlockSize) {
            reserveOneMore(s.blocks);
            s.blocks.push_back(std::unique_ptr<Block>(new Block));
        }
    } catch (const std::bad_alloc &) {
        throw ChartOutOfMemory();
    }
    if (newRun) {
        auto it = std::find(s.styles.begin(), s.styles.end(), style);
        if (it == s.styles.end())
            it = s.styles.insert(it, style);
        s.runs.push_back({s.count, std::uint32_t(it - s.styles.begin())});
    }
    m_styleChanged = false;
    Block &b = *s.blocks[s.count >> BlockShift];
    b.points[s.count & (BlockSize - 1)] = {x, y};
    b.lines[s.count & (BlockSize - 1)] = line;
    ++s.count;
}

void TRChart::ShowGraf()
{
    if (isVisible())
        repaint(dataArea());
}

void TRChart::ClearGraf()
{
    Store &s = *m_store;
    s.blocks.clear();
    s.blocks.shrink_to_fit();
    s.runs.clear();
    s.styles.clear();
    s.count = 0;
    m_styleChanged = true;
    s.invalidate();
    if (isVisible())
        repaint(dataArea());
}

std::size_t TRChart::itemCount() const { return m_store->count; }
std::size_t TRChart::itemCapacityLimit() const { return m_store->limit; }
void TRChart::setItemCapacityLimit(std::size_t items) { m_store->limit = items; }

std::size_t TRChart::listMemoryBytes() const
{
    const Store &s = *m_store;
    return s.blocks.size() * sizeof(Block) + s.blocks.capacity() * sizeof(s.blocks[0]) +
           s.styles.capacity() * sizeof(Style) + s.runs.capacity() * sizeof(StyleRun);
}

void TRChart::setGridStyle(GridStyleType s)
{
    if (s == m_gridStyle)
        return;
    m_gridStyle = s;
    pictureChanged();
}

void TRChart::setPictureColour(QColor &member, const QColor &c)
{
    if (member == c)
        return;
    member = c;
    pictureChanged();
}

void TRChart::setWindColor(const QColor &c) { setPictureColour(m_windColor, c); }
void TRChart::setChartColor(const QColor &c) { setPictureColour(m_chartColor, c); }
void TRChart::setChartFrameColor(const QColor &c) { setPictureColour(m_frameColor, c); }
void TRChart::setGridColor(const QColor &c) { setPictureColour(m_gridColor, c); }
void TRChart::setColorScale(const QColor &c) { setPictureColour(m_scaleColor, c); }

void TRChart::setMargins(int left, int top, int right, int bottom)
{
    if (left == m_marginLeft && top == m_marginTop && right == m_marginRight && bottom == m_marginBottom)
        return;
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
    setMinimumSize(minimumSizeHint());
    pictureChanged();
}

void TRChart::pictureChanged()
{
    m_store->invalidate();
    if (isVisible())
        repaint();
}

QRect TRChart::dataArea() const
{
    return QRect(QPoint(m_marginLeft, m_marginTop),
                 QPoint(width() - m_marginRight, height() - m_marginBottom));
}

chart::ScaleMap TRChart::xMap() const
{
    return {m_scaleX.m_range, m_marginLeft, width() - m_marginLeft - m_marginRight, false};
}

chart::ScaleMap TRChart::yMap() const
{
    return {m_scaleY.m_range, m_marginTop, height() - m_marginTop - m_marginBottom, true};
}

void TRChart::CopyToClipboard(bool BlkWhite)
{
    QImage image(size(), QImage::Format_RGB32);
    if (image.isNull())
        throw ChartOutOfMemory();
    {
        QPainter p(&image);
        paintControl(p, rect(), false, BlkWhite);
    }
    QGuiApplication::clipboard()->setImage(image);
}

void TRChart::render(QPainter &painter, const QRect &exposed) const
{
    paintControl(painter, exposed, false, false);
}

void TRChart::setNaiveRendering(bool on)
{
    if (on == m_naive)
        return;
    m_naive = on;
    m_store->cache = QImage();
    pictureChanged();
}

QSize TRChart::cacheImageSize() const
{
    return m_store->cacheValid ? m_store->cache.size() : QSize();
}

QSize TRChart::minimumSizeHint() const
{
    return {m_marginLeft + m_marginRight + 80, m_marginTop + m_marginBottom + 20};
}

QSize TRChart::sizeHint() const { return {400, 300}; }

void TRChart::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    paintControl(p, event->rect(), !m_naive, false);
}

void TRChart::resizeEvent(QResizeEvent *event)
{
    m_store->invalidate();
    QWidget::resizeEvent(event);
}

void TRChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const QPoint pixel(int(std::floor(pos.x())), int(std::floor(pos.y())));
    emit OnMouseMoveInChart(dataArea().contains(pixel), event->modifiers(), xMap().value(pixel.x()),
                            yMap().value(pixel.y()));
}

void TRChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit OnDblClick();
}

// --- painting -------------------------------------------------------------

TRChart::Palette TRChart::colours(bool blackWhite) const
{
    if (blackWhite)
        return {Qt::white, Qt::white, Qt::black, Qt::black, Qt::black, true};
    return {m_windColor, m_chartColor, m_frameColor, m_gridColor, m_scaleColor, false};
}

void TRChart::paintControl(QPainter &p, const QRect &exposed, bool cached, bool blackWhite) const
{
    const QRect visible = exposed & rect();
    if (visible.isEmpty())
        return;
    const Palette c = colours(blackWhite);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(visible, Qt::IntersectClip);
    const QRect area = dataArea();
    // The scales lie outside the data area: a paint of the data area alone,
    // as every ShowGraf is, need not lay them out at all.
    if (!area.contains(visible)) {
        p.fillRect(visible, c.wind);
        paintScales(p, c);
    }

    const QRect needed = area & visible;
    if (!needed.isEmpty()) {
        p.save();
        p.setClipRect(needed, Qt::IntersectClip);
        // Through QWidget::render or grab the painter's device is still the
        // widget; the engine's device is the real target and its density.
        const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : p.device();
        const qreal dpr = target->devicePixelRatioF();
        if (cached && prepareCache(needed, dpr)) {
            p.save();
            p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr), true);
            p.drawImage(m_store->cacheDev.topLeft(), m_store->cache);
            p.restore();
        }
        else
            paintDataArea(p, needed, c, m_naive);
        p.setPen(Qt::NoPen);
        p.fillRect(QRect(area.left(), area.top(), area.width(), 1), c.frame);
        p.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), c.frame);
        p.fillRect(QRect(area.left(), area.top(), 1, area.height()), c.frame);
        p.fillRect(QRect(area.right(), area.top(), 1, area.height()), c.frame);
        p.restore();
    }
    p.restore();
}

void TRChart::paintScales(QPainter &p, const Palette &c) const
{
    const QRect area = dataArea();
    const QFontMetrics fm(font());
    p.setFont(font());
    p.setPen(c.scale);

    const chart::ScaleMap xm = xMap();
    const chart::Ticks xt = m_scaleX.ticks();
    const int bottom = area.bottom();
    for (double v : xt.minor)
        p.fillRect(QRect(xm.pixel(v), bottom + 1, 1, 4), c.scale);
    for (double v : xt.major) {
        const int px = xm.pixel(v);
        p.fillRect(QRect(px, bottom + 1, 1, 7), c.scale);
        const QString text = QString::fromStdString(chart::tickLabel(v, m_scaleX.m_range.width(), xt.step));
        p.drawText(QRect(px - 500, bottom + 7, 1001, fm.height()), Qt::AlignHCenter | Qt::AlignTop, text);
    }

    const chart::ScaleMap ym = yMap();
    const chart::Ticks yt = m_scaleY.ticks();
    const int left = area.left();
    for (double v : yt.minor)
        p.fillRect(QRect(left - 4, ym.pixel(v), 4, 1), c.scale);
    for (double v : yt.major) {
        const int py = ym.pixel(v);
        p.fillRect(QRect(left - 6, py, 6, 1), c.scale);
        const QString text = QString::fromStdString(chart::tickLabel(v, m_scaleY.m_range.width(), yt.step));
        p.drawText(QRect(left - 8 - 1000, py - 500, 1000, 1001), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

// Background, grid and items, clipped by the caller to the data area.
void TRChart::paintDataArea(QPainter &p, const QRect &area, const Palette &c, bool naive) const
{
    p.fillRect(area, c.chart);
    paintGrid(p, c);
    paintItems(p, 0, m_store->count, c.blackWhite, naive);
}

void TRChart::paintGrid(QPainter &p, const Palette &c) const
{
    if (m_gridStyle == gsNone)
        return;
    const QRect area = dataArea();
    std::vector<int> columns, rows;
    const chart::ScaleMap xm = xMap();
    const chart::ScaleMap ym = yMap();
    const chart::Ticks xt = m_scaleX.ticks();
    for (double v : chart::gridPositions(xt, m_scaleX.RangeLow(), m_scaleX.RangeHigh()))
        columns.push_back(xm.pixel(v));
    const chart::Ticks yt = m_scaleY.ticks();
    for (double v : chart::gridPositions(yt, m_scaleY.RangeLow(), m_scaleY.RangeHigh()))
        rows.push_back(ym.pixel(v));

    if (m_gridStyle == gsPoints) {
        for (int x : columns)
            for (int y : rows)
                p.fillRect(QRect(x, y, 1, 1), c.grid);
        return;
    }
    const bool vertical = m_gridStyle == gsVertLines || m_gridStyle == gsLines ||
                          m_gridStyle == gsVertDotLines || m_gridStyle == gsDotLines;
    const bool horizontal = m_gridStyle == gsHorizLines || m_gridStyle == gsLines ||
                            m_gridStyle == gsHorizDotLines || m_gridStyle == gsDotLines;
    const bool dotted = m_gridStyle == gsHorizDotLines || m_gridStyle == gsVertDotLines ||
                        m_gridStyle == gsDotLines;
    if (!dotted) {
        if (vertical)
            for (int x : columns)
                p.fillRect(QRect(x, area.top(), 1, area.height()), c.grid);
        if (horizontal)
            for (int y : rows)
                p.fillRect(QRect(area.left(), y, area.width(), 1), c.grid);
        return;
    }
    // One pixel on, one off, starting at the data area's top and left edge.
    QPen pen(c.grid, 1, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({1, 1});
    p.setPen(pen);
    if (vertical)
        for (int x : columns)
            p.drawLine(QPoint(x, area.top()), QPoint(x, area.bottom()));
    if (horizontal)
        for (int y : rows)
            p.drawLine(QPoint(area.left(), y), QPoint(area.right(), y));
}

// True when b -> c carries on a -> b along the same row or column: the
// capsule a -> c then covers exactly the pixels of the two, whose end caps
// are the same and whose inner caps lie inside it.
static bool continuesStraight(QPoint a, QPoint b, QPoint c)
{
    if (a.y() == b.y() && b.y() == c.y())
        return (b.x() > a.x()) == (c.x() > b.x());
    if (a.x() == b.x() && b.x() == c.x())
        return (b.y() > a.y()) == (c.y() > b.y());
    return false;
}

// Paints items [from, to) in list order. A line item starts at the previous
// item's point, whatever that item's style. The naive way is one drawLine
// per item. Otherwise the solid lines of a style run go out in one drawLines
// call, leaving out segments that map to a single pixel (a zero-length line
// of a pen wider than a pixel paints nothing) and merging straight row or
// column continuations: the pixels are the same. A run whose lines all
// shrink to one pixel still gets its one zero-length line. drawLines beats
// drawPolyline here: a round join costs the stroker more than two round caps.
void TRChart::paintItems(QPainter &p, std::size_t from, std::size_t to, bool blackWhite,
                         bool naive) const
{
    Store &s = *m_store;
    if (from >= to)
        return;
    const chart::FastPixelMap xm(xMap());
    const chart::FastPixelMap ym(yMap());
    auto map = [&](std::size_t i) {
        const Point &pt = s.point(i);
        return QPoint(xm.pixel(pt.x), ym.pixel(pt.y));
    };

    const QTransform t = p.combinedTransform();
    const qreal scale = std::sqrt(std::max(t.m11() * t.m11() + t.m12() * t.m12(),
                                           t.m21() * t.m21() + t.m22() * t.m22()));
    constexpr std::size_t MaxBatch = 4096;
    std::vector<QLine> &lines = s.lines;
    lines.clear();
    auto run = std::upper_bound(s.runs.begin(), s.runs.end(), from,
                                [](std::size_t i, const StyleRun &r) { return i < r.start; }) - 1;
    QPoint pen = from > 0 ? map(from - 1) : QPoint();
    bool havePen = from > 0;
    for (std::size_t i = from; i < to; ++run) {
        const std::size_t runEnd = run + 1 == s.runs.end() ? to : std::min(to, (run + 1)->start);
        const Style &st = s.styles[run->style];
        p.setPen(QPen(blackWhite ? QColor(Qt::black) : st.color, st.width, st.pen, Qt::RoundCap,
                      Qt::RoundJoin));
        // A pen of at most one device pixel takes the cosmetic path, where a
        // zero-length line paints its pixel: such lines go item by item.
        const bool batch = !naive && st.pen == Qt::SolidLine && st.width * scale > 1;
        bool anyLine = false;
        bool chained = false; // the last segment ends at `pen` and may grow
        bool flushed = false;
        for (; i < runEnd; ++i) {
            const QPoint q = map(i);
            if (!s.isLine(i)) {
                pen = q;
                havePen = true;
                chained = false;
                continue;
            }
            const QPoint start = havePen ? pen : q;
            pen = q;
            havePen = true;
            if (!batch) {
                p.drawLine(start, q);
                continue;
            }
            anyLine = true;
            if (start == q)
                continue;
            if (chained && continuesStraight(lines.back().p1(), start, q)) {
                lines.back().setP2(q);
            } else if (lines.size() == MaxBatch) {
                // A long run goes out in parts, so a redraw never holds a
                // second copy of a large list; the lines share one colour,
                // so the pixels are the same.
                p.drawLines(lines.data(), int(lines.size()));
                lines.clear();
                flushed = true;
                lines.emplace_back(start, q);
            } else {
                lines.emplace_back(start, q);
            }
            chained = true;
        }
        if (batch) {
            if (lines.empty() && anyLine && !flushed)
                lines.emplace_back(pen, pen);
            if (!lines.empty())
                p.drawLines(lines.data(), int(lines.size()));
            lines.clear();
        }
    }
}

// Makes the cache cover `area` at this pixel ratio and hold every item.
// False when no image could be allocated: the caller then paints directly.
bool TRChart::prepareCache(const QRect &area, qreal dpr) const
{
    Store &s = *m_store;
    const bool rebuild = !s.cacheValid || s.cacheDpr != dpr || !s.cacheRect.contains(area);
    if (rebuild) {
        s.invalidate();
        s.cache = QImage();
        const QRect want = dataArea() & (visibleRegion().boundingRect() | area);
        const QRect dev(QPoint(int(std::floor(want.left() * dpr)), int(std::floor(want.top() * dpr))),
                        QPoint(int(std::ceil((want.right() + 1) * dpr)) - 1, int(std::ceil((want.bottom() + 1) * dpr)) - 1));
        QImage image(dev.size(), QImage::Format_RGB32);
        if (image.isNull())
            return false;
        s.cacheDev = dev;
        s.cache = std::move(image);
        s.cacheRect = want;
        s.cacheDpr = dpr;
        s.cacheValid = true;
    } else if (s.painted == s.count) {
        return true;
    }
    QPainter cp(&s.cache);
    cp.setRenderHint(QPainter::Antialiasing, false);
    cp.translate(-s.cacheDev.topLeft());
    cp.scale(s.cacheDpr, s.cacheDpr);
    if (rebuild)
        paintDataArea(cp, s.cacheRect, colours(false), false);
    else
        paintItems(cp, s.painted, s.count, false, false);
    s.painted = s.count;
    return true;
}
