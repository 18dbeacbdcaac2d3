/*
 * Implements the chart widget. MoveTo and DrawTo add items to a ChartStore, and changed() repaints
 * at once or, under a RepaintHold, gathers the areas for one repaint when the outermost hold ends.
 * paintControl paints the margins and scales directly and the data area from the kept
 * ChartPicture, fed by Feed, falling back to direct painting when no picture can be had. Each
 * setter invalidates only the picture layers its value reaches. ClearGraf parks the list's blocks
 * in m_released so they are freed after the emptied chart is shown, and ShowGraf schedules spare
 * blocks for the next growth.
 */
#include "TRChart.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

// Colours of one paint. blackWhite also reaches paintItems, so items are drawn in black and white
// as well.
struct TRChart::Palette {
    QColor wind, chart, frame, grid, scale;
    bool blackWhite;
};

// The screen's colours, as the kept picture sees the chart.
class TRChart::Feed final : public chart::PictureSource {
public:
    // The palette is taken once per Feed and always in screen colours, so the picture never holds
    // a black-and-white rendering.
    explicit Feed(const TRChart &chart) : m_chart(chart), m_colours(chart.colours(false)) {}
    void paintBase(QPainter &p, const QRect &area) const override { m_chart.paintBase(p, area, m_colours); }
    QRect paintItems(QPainter &p, std::size_t from, std::size_t to) const override
    {
        return m_chart.paintItems(p, from, to, false);
    }
    std::size_t itemCount() const override { return m_chart.m_store.size(); }
    bool itemsOpaque() const override { return m_chart.m_store.opaque(); }

private:
    const TRChart &m_chart;
    Palette m_colours;
};

// withLow keeps the range at least m_minRange wide, moving the high end if needed.
void TRChartScale::setRangeLow(double v) { setRange(chart::withLow(m_range, v, m_minRange)); }
void TRChartScale::setRangeHigh(double v) { setRange(chart::withHigh(m_range, v, m_minRange)); }

void TRChartScale::setRange(chart::Range r)
{
    // An unchanged range repaints nothing and keeps the picture.
    if (r == m_range)
        return;
    m_range = r;
    // Grid and item pixels both move with the range, and the labels lie outside the data area, so
    // both layers and the whole widget are redone.
    m_chart->m_picture.invalidate();
    m_chart->changed(m_chart->rect());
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
        // The owner's name or description, when set, goes through QAccessibleWidget::text
        // unchanged.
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
    // Null for any other class, so Qt's other factories and default interfaces still apply.
    if (className == QLatin1String("TRChart") && object && object->isWidgetType())
        return new TRChartAccessible(static_cast<TRChart *>(object));
    return nullptr;
}

} // namespace

TRChart::TRChart(QWidget *parent) : QWidget(parent), m_windColor(palette().color(QPalette::Button))
{
    // A function-local static runs once, so the factory is installed by the first chart
    // constructed and never again.
    static const bool accessible = (QAccessible::installFactory(chartAccessible), true);
    Q_UNUSED(accessible);
    // paintControl fills each exposed pixel itself, with the margin colour, the base or the
    // picture, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a pressed button also reach mouseMoveEvent.
    setMouseTracking(true);
    setMinimumSize(minimumSizeHint());
}

TRChart::~TRChart() = default;

TRChart::RepaintHold::RepaintHold(TRChart &chart) : m_chart(chart) { ++m_chart.m_holds; }

TRChart::RepaintHold::~RepaintHold()
{
    // Only the outermost hold acts; inner ones just count down.
    if (--m_chart.m_holds > 0)
        return;
    const QRect area = std::exchange(m_chart.m_heldRepaint, QRect());
    if (!area.isEmpty() && m_chart.isVisible())
        m_chart.repaint(area);
    // The blocks of a clear under this hold are freed after the repaint, so the emptied chart
    // appears before the slow release. This happens even when the widget is hidden.
    chart::ChartStore::release(m_chart.m_released);
}

void TRChart::changed(const QRect &area)
{
    // In naive mode holds are ignored and each change repaints at once.
    if (m_holds > 0 && !m_naive) {
        m_heldRepaint |= area;
        return;
    }
    if (isVisible())
        repaint(area);
    // Under a hold the release waits for the hold's end, so it follows the held repaint.
    if (m_holds == 0)
        chart::ChartStore::release(m_released);
}

void TRChart::MoveTo(double x, double y) { append(false, x, y); }
void TRChart::DrawTo(double x, double y) { append(true, x, y); }

void TRChart::append(bool line, double x, double y)
{
    try {
        // After ClearGraf there are no runs, and the styled append is required. The flag is
        // cleared only after success, so a failed append is retried with the style.
        if (m_styleChanged) {
            m_store.append(line, x, y, {m_dataColor, m_penStyle, m_lineWidth});
            m_styleChanged = false;
        } else {
            m_store.append(line, x, y);
        }
    } catch (const chart::StoreFull &) {
        // StoreFull leaves the list unchanged, and the caller gets ChartOutOfMemory instead.
        throw ChartOutOfMemory();
    }
}

void TRChart::ShowGraf()
{
    // Only the data area: no scale layout is needed. The picture adds the items appended since its
    // last paint when this paint prepares it.
    changed(dataArea());
    scheduleSpare();
}

// After the picture is up, not before it: the spare's page faults are what
// the next growth would otherwise wait on, and nobody waits on them now.
void TRChart::scheduleSpare()
{
    // Several ShowGraf calls before the event loop runs lead to a single prepareSpare.
    if (m_sparePending)
        return;
    m_sparePending = true;
    // A zero timer runs from the event loop after the current paint. With `this` as context, Qt
    // drops it if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_sparePending = false;
        prepareSpare();
    });
}

void TRChart::prepareSpare()
{
    // As much as the list grew since the last time, within what the cap
    // still lets it take; a few megabytes at most, held beside the list.
    constexpr std::size_t MaxSpareBlocks = 256;
    const std::size_t blocks = m_store.blockCount();
    // After a clear the block count falls; it is only recorded, so the next growth counts from
    // there.
    if (blocks <= m_blocksAtSpare) {
        m_blocksAtSpare = blocks;
        return;
    }
    const std::size_t grown = blocks - m_blocksAtSpare;
    m_blocksAtSpare = blocks;
    // When the cap was lowered below the size, room clamps to 0 instead of wrapping.
    const std::size_t room = m_store.limit() - std::min(m_store.size(), m_store.limit());
    // The + 1 counts a partly filled block. Example: the count was 10 blocks before and is 50 now,
    // so grown is 40; the cap is 100000 items and the size 51000, so room is 49000 and roomBlocks
    // is 47 + 1 = 48. The spare is then min(40, 256, 48) = 40 blocks.
    const std::size_t roomBlocks = room / chart::ChartStore::BlockSize + 1;
    m_store.prepareSpare(std::min({grown, MaxSpareBlocks, roomBlocks}));
}

void TRChart::ClearGraf()
{
    // Handing a large list's pages back to the system takes a while: the
    // emptied chart is shown first. (A second clear under one hold has
    // little to free, and frees it here.)
    chart::ChartStore::Blocks blocks = m_store.clear();
    // If m_released already holds a clear's blocks, these are destroyed with `blocks` at the end
    // of this function.
    if (m_released.empty())
        m_released = std::move(blocks);
    m_styleChanged = true;
    m_blocksAtSpare = 0;
    // Background and grid are unchanged; only the item layer is redone.
    m_picture.invalidateItems();
    changed(dataArea());
}

std::size_t TRChart::itemCount() const { return m_store.size(); }

QPointF TRChart::itemPoint(std::size_t i) const
{
    // Any index at or past itemCount throws std::out_of_range.
    if (i >= m_store.size())
        throw std::out_of_range("TRChart::itemPoint: no such item");
    const chart::Point &p = m_store.point(i);
    return {p.x, p.y};
}

bool TRChart::itemIsLine(std::size_t i) const
{
    if (i >= m_store.size())
        throw std::out_of_range("TRChart::itemIsLine: no such item");
    return m_store.isLine(i);
}
std::size_t TRChart::itemCapacityLimit() const { return m_store.limit(); }
// A cap below the current size keeps the items, but every later append throws ChartOutOfMemory.
void TRChart::setItemCapacityLimit(std::size_t items) { m_store.setLimit(items); }
std::size_t TRChart::listMemoryBytes() const { return m_store.memoryBytes(); }

void TRChart::setGridStyle(GridStyleType s)
{
    if (s == m_gridStyle)
        return;
    m_gridStyle = s;
    // The grid lives only in the base layer, so items are not re-rendered.
    m_picture.invalidateBase();
    changed(rect());
}

void TRChart::setPictureColour(QColor &member, const QColor &c, bool inPicture)
{
    if (member == c)
        return;
    member = c;
    // inPicture tells whether the colour appears in the kept base. The others are painted on every
    // paint and only need a repaint.
    if (inPicture)
        m_picture.invalidateBase();
    changed(rect());
}

// Margins, scales and frame are painted on every paint; only the data area's
// background and grid are kept.
void TRChart::setWindColor(const QColor &c) { setPictureColour(m_windColor, c, false); }
void TRChart::setChartColor(const QColor &c) { setPictureColour(m_chartColor, c, true); }
void TRChart::setChartFrameColor(const QColor &c) { setPictureColour(m_frameColor, c, false); }
void TRChart::setGridColor(const QColor &c) { setPictureColour(m_gridColor, c, true); }
void TRChart::setColorScale(const QColor &c) { setPictureColour(m_scaleColor, c, false); }

void TRChart::setMargins(int left, int top, int right, int bottom)
{
    if (left == m_marginLeft && top == m_marginTop && right == m_marginRight && bottom == m_marginBottom)
        return;
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
    // The data area and both maps move, so both layers are invalidated.
    setMinimumSize(minimumSizeHint());
    m_picture.invalidate();
    changed(rect());
}

QRect TRChart::dataArea() const
{
    // A QRect from two corner points includes both, so its width is width() - left - right + 1.
    // Example: width 400 and margins 50 and 10 give columns 50 to 390, 341 pixels wide.
    return QRect(QPoint(m_marginLeft, m_marginTop),
                 QPoint(width() - m_marginRight, height() - m_marginBottom));
}

chart::ScaleMap TRChart::xMap() const
{
    // The extent is one less than dataArea's width, so the high end falls on the area's right
    // edge. In that example the range ends at pixels 50 and 390.
    return {m_scaleX.m_range, m_marginLeft, width() - m_marginLeft - m_marginRight, false};
}

chart::ScaleMap TRChart::yMap() const
{
    // Downward: the high end of the range is at the top margin.
    return {m_scaleY.m_range, m_marginTop, height() - m_marginTop - m_marginBottom, true};
}

void TRChart::CopyToClipboard(bool BlkWhite)
{
    QImage image(size(), QImage::Format_RGB32);
    // A null image means its memory could not be allocated.
    if (image.isNull())
        throw ChartOutOfMemory();
    {
        // The painter is scoped so it has finished before the image goes to the clipboard.
        QPainter p(&image);
        // The image has a pixel ratio of 1. The kept picture is used only if it already covers the
        // area at that ratio, so a copy never builds or reallocates the picture.
        paintControl(p, rect(), BlkWhite || m_naive ? Source::Direct : Source::PictureIfCovered, BlkWhite);
    }
    QGuiApplication::clipboard()->setImage(image);
}

void TRChart::render(QPainter &painter, const QRect &exposed) const
{
    // Always direct, so a const render never changes the kept picture.
    paintControl(painter, exposed, Source::Direct, false);
}

void TRChart::setNaiveRendering(bool on)
{
    if (on == m_naive)
        return;
    m_naive = on;
    // Naive painting is direct, and a later switch back rebuilds the picture from scratch.
    m_picture.drop();
    changed(rect());
}

// Empty after drop or before the first picture paint.
QSize TRChart::cacheImageSize() const { return m_picture.image().size(); }

QSize TRChart::minimumSizeHint() const
{
    // A data area of at least 80 by 20 pixels beyond the margins.
    return {m_marginLeft + m_marginRight + 80, m_marginTop + m_marginBottom + 20};
}

QSize TRChart::sizeHint() const { return {400, 300}; }

void TRChart::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Source::Picture builds or updates the picture as needed.
    paintControl(p, event->rect(), m_naive ? Source::Direct : Source::Picture, false);
}

void TRChart::resizeEvent(QResizeEvent *event)
{
    // Both maps depend on the widget size, so both layers are invalidated.
    m_picture.invalidate();
    // Qt repaints a resized widget later; under a hold it happens with the
    // rest, at once.
    if (m_holds > 0)
        m_heldRepaint |= rect();
    QWidget::resizeEvent(event);
}

void TRChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // The position is floored to a whole pixel: x = 12.7 gives pixel 12. Values are reported
    // outside the data area too, with the flag false.
    const QPoint pixel(int(std::floor(pos.x())), int(std::floor(pos.y())));
    emit OnMouseMoveInChart(dataArea().contains(pixel), event->modifiers(), xMap().value(pixel.x()),
                            yMap().value(pixel.y()));
}

void TRChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Accepted, so the double click does not reach the parent.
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

void TRChart::paintControl(QPainter &p, const QRect &exposed, Source source, bool blackWhite) const
{
    const QRect visible = exposed & rect();
    if (visible.isEmpty())
        return;
    const Palette c = colours(blackWhite);
    // Everything is saved and restored, so a caller's painter, for example through render, comes
    // back unchanged.
    p.save();
    // Matches the picture, whose items are painted without antialiasing, so direct and kept paints
    // give the same pixels.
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
        // The data area is painted directly when the picture is not wanted, does not cover the
        // area, or could not be allocated.
        if (source == Source::Direct || !paintPicture(p, needed, source == Source::PictureIfCovered)) {
            paintBase(p, needed, c);
            paintItems(p, 0, m_store.size(), c.blackWhite);
        }
        // The frame is painted on every paint, over whatever the picture or the items left on the
        // area's edges.
        paintFrame(p, c);
        p.restore();
    }
    p.restore();
}

// Puts the kept picture of `needed` on the painter, bringing it up to date
// first. False when there is none to put, and nothing was painted.
bool TRChart::paintPicture(QPainter &p, const QRect &needed, bool onlyIfCovered) const
{
    // Through QWidget::render or grab the painter's device is still the
    // widget; the engine's device is the real target and its density.
    const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : p.device();
    const qreal dpr = target->devicePixelRatioF();
    // Returns false here rather than allocate images for an area the kept ones do not reach.
    if (onlyIfCovered && !m_picture.covers(needed, dpr))
        return false;
    // A new picture spans the whole visible part of the data area, not just this paint's part, so
    // later paints of other visible parts reuse it.
    const QRect want = dataArea() & (visibleRegion().boundingRect() | needed);
    if (!m_picture.prepare(want, needed, dpr, Feed(*this)))
        return false;
    p.save();
    // Scaled by 1/dpr so each image pixel lands on one device pixel. At dpr 2, devicePosition
    // (100, 40) lands at widget pixel (50, 20).
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr), true);
    p.drawImage(m_picture.devicePosition(), m_picture.image());
    p.restore();
    return true;
}

void TRChart::paintFrame(QPainter &p, const Palette &c) const
{
    const QRect area = dataArea();
    p.setPen(Qt::NoPen);
    // Lines one pixel wide on the area's inclusive edges, drawn with fillRect so they cover exact
    // pixels.
    p.fillRect(QRect(area.left(), area.top(), area.width(), 1), c.frame);
    p.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), c.frame);
    p.fillRect(QRect(area.left(), area.top(), 1, area.height()), c.frame);
    p.fillRect(QRect(area.right(), area.top(), 1, area.height()), c.frame);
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
    // Minor ticks include the major positions, so a major tick is drawn as a minor tick 4 pixels
    // long and lengthened to 7.
    for (double v : xt.minor)
        p.fillRect(QRect(xm.pixel(v), bottom + 1, 1, 4), c.scale);
    // A scale's labels are formed together so that they all read alike.
    const std::vector<std::string> xLabels = chart::tickLabels(xt, m_scaleX.m_range.width());
    for (std::size_t i = 0; i < xt.major.size(); ++i) {
        const int px = xm.pixel(xt.major[i]);
        p.fillRect(QRect(px, bottom + 1, 1, 7), c.scale);
        const QString text = QString::fromStdString(xLabels[i]);
        // A box 1001 pixels wide centred on the tick centres the label on it, whatever its length.
        p.drawText(QRect(px - 500, bottom + 7, 1001, fm.height()), Qt::AlignHCenter | Qt::AlignTop, text);
    }

    const chart::ScaleMap ym = yMap();
    const chart::Ticks yt = m_scaleY.ticks();
    const int left = area.left();
    for (double v : yt.minor)
        p.fillRect(QRect(left - 4, ym.pixel(v), 4, 1), c.scale);
    const std::vector<std::string> yLabels = chart::tickLabels(yt, m_scaleY.m_range.width());
    for (std::size_t i = 0; i < yt.major.size(); ++i) {
        const int py = ym.pixel(yt.major[i]);
        p.fillRect(QRect(left - 6, py, 6, 1), c.scale);
        const QString text = QString::fromStdString(yLabels[i]);
        // Right-aligned 8 pixels left of the area, vertically centred on the tick within a
        // 1001-pixel-high box.
        p.drawText(QRect(left - 8 - 1000, py - 500, 1000, 1001), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

// Background and grid, clipped by the caller to the data area.
void TRChart::paintBase(QPainter &p, const QRect &area, const Palette &c) const
{
    // Only `area` is filled; paintGrid draws over the whole data area and relies on the caller's
    // clip.
    p.fillRect(area, c.chart);
    paintGrid(p, c);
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
    // gridPositions leaves out the upper end's line, which lies on the frame.
    for (double v : chart::gridPositions(xt, m_scaleX.RangeLow(), m_scaleX.RangeHigh()))
        columns.push_back(xm.pixel(v));
    const chart::Ticks yt = m_scaleY.ticks();
    for (double v : chart::gridPositions(yt, m_scaleY.RangeLow(), m_scaleY.RangeHigh()))
        rows.push_back(ym.pixel(v));

    if (m_gridStyle == gsPoints) {
        // A single pixel at each crossing of a column and a row.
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

// The maps reflect the current size and ranges. The returned rectangle is what the picture uses to
// know which pixels the items touched.
QRect TRChart::paintItems(QPainter &p, std::size_t from, std::size_t to, bool blackWhite) const
{
    return m_itemPainter.paint(p, m_store, xMap(), yMap(), from, to, blackWhite, m_naive);
}
