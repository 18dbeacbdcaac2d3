#pragma once
// TRChart: a chart that keeps a drawing list in data units (pen moves and
// lines, each with its own colour, pen style and width) and paints it through
// a horizontal and a vertical linear scale, inside margins, on a framed data
// area with an optional grid.
//
// The list lives in a ChartStore; the data area's picture is kept in the
// layers of a ChartPicture, which an ItemPainter fills. Items only ever
// append, so showing new items paints just those; the list is walked again
// only when something moves item pixels (ranges, size, margins, pixel ratio,
// the visible part), and then at the next paint that needs them. Once the
// program is idle after a list grew, the store readies as much room again,
// so that the next growth of that size finds its memory in place.

#include "ChartItems.h"
#include "ChartPicture.h"
#include "ChartScale.h"
#include "ChartStore.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <cstddef>
#include <new>

class QPainter;
class TRChart;

enum GridStyleType {
    gsNone,
    gsPoints,
    gsVertLines,
    gsHorizLines,
    gsLines,
    gsHorizDotLines,
    gsVertDotLines,
    gsDotLines
};

// Raised when the drawing list cannot grow, or the clipboard image cannot be
// allocated; the list is left as it was. Building it allocates nothing.
class ChartOutOfMemory : public std::bad_alloc {
public:
    const char *what() const noexcept override { return "Out of memory"; }
};

// One of the chart's scales (Scale1X along the bottom, Scale1Y along the
// left). A range end that changes repaints the chart at once.
class TRChartScale {
public:
    double RangeLow() const { return m_range.low; }
    double RangeHigh() const { return m_range.high; }

    void setRangeLow(double v);
    void setRangeHigh(double v);

    chart::Ticks ticks() const { return chart::scaleTicks(m_range.low, m_range.high, m_minTicks); }

private:
    friend class TRChart;
    TRChartScale(TRChart *chart, double low, double high) : m_chart(chart), m_range{low, high} {}
    void setRange(chart::Range r);

    TRChart *m_chart;
    chart::Range m_range;
    double m_minRange = 1e-10;
    int m_minTicks = 3;
};

class TRChart : public QWidget {
    Q_OBJECT

public:
    explicit TRChart(QWidget *parent = nullptr);
    ~TRChart() override;

    // Holds back the chart's repaints while a handler changes several of its
    // settings in a row. When the last hold ends the chart repaints, at once
    // and once, all that the changes touched, so a picture that a later step
    // replaces is never rendered.
    class RepaintHold {
    public:
        explicit RepaintHold(TRChart &chart);
        ~RepaintHold();
        RepaintHold(const RepaintHold &) = delete;
        RepaintHold &operator=(const RepaintHold &) = delete;

    private:
        TRChart &m_chart;
    };

    TRChartScale &Scale1X() { return m_scaleX; }
    TRChartScale &Scale1Y() { return m_scaleY; }
    const TRChartScale &Scale1X() const { return m_scaleX; }
    const TRChartScale &Scale1Y() const { return m_scaleY; }

    // Drawing list. Appending paints nothing; ShowGraf shows what was added.
    // Both throw ChartOutOfMemory, leaving the list intact, when it cannot grow.
    void MoveTo(double x, double y);
    void DrawTo(double x, double y);
    // Paints the items appended since the last paint and shows the data area.
    void ShowGraf();
    void ClearGraf();
    std::size_t itemCount() const;
    // Item i's point in data units, as it was appended, and whether it is a
    // line (else a pen move); both throw std::out_of_range past the end.
    QPointF itemPoint(std::size_t i) const;
    bool itemIsLine(std::size_t i) const;

    // The list refuses to grow beyond this many items. The default is a
    // quarter of the physical memory.
    std::size_t itemCapacityLimit() const;
    void setItemCapacityLimit(std::size_t items);
    // Bytes the list holds, allocated but unused space included.
    std::size_t listMemoryBytes() const;

    // Style of the items appended from now on.
    QColor DataColor() const { return m_dataColor; }
    void setDataColor(const QColor &c) { m_dataColor = c; m_styleChanged = true; }
    Qt::PenStyle PenStyle() const { return m_penStyle; }
    void setPenStyle(Qt::PenStyle s) { m_penStyle = s; m_styleChanged = true; }
    int LineWidth() const { return m_lineWidth; }
    void setLineWidth(int w) { m_lineWidth = w; m_styleChanged = true; }

    GridStyleType GridStyle() const { return m_gridStyle; }
    void setGridStyle(GridStyleType s);

    QColor WindColor() const { return m_windColor; }
    void setWindColor(const QColor &c);
    QColor ChartColor() const { return m_chartColor; }
    void setChartColor(const QColor &c);
    QColor ChartFrameColor() const { return m_frameColor; }
    void setChartFrameColor(const QColor &c);
    QColor GridColor() const { return m_gridColor; }
    void setGridColor(const QColor &c);
    QColor ColorScale() const { return m_scaleColor; }
    void setColorScale(const QColor &c);

    int MarginLeft() const { return m_marginLeft; }
    int MarginRight() const { return m_marginRight; }
    int MarginTop() const { return m_marginTop; }
    int MarginBottom() const { return m_marginBottom; }
    void setMargins(int left, int top, int right, int bottom);

    // The data area in widget pixels, both ends included.
    QRect dataArea() const;
    // Value <-> pixel maps of the current ranges and size.
    chart::ScaleMap xMap() const;
    chart::ScaleMap yMap() const;

    // Paints the whole control into an image of the control's size and puts
    // it on the clipboard, in colour or, with BlkWhite, black on white. The
    // colour copy takes the data area from the kept picture when that holds
    // all of it at one device pixel per pixel, and walks the list otherwise.
    // Throws ChartOutOfMemory when the image cannot be allocated.
    void CopyToClipboard(bool BlkWhite);

    // The one paint routine: draws the whole control (or the part inside
    // `exposed`, in widget pixels) into any painter, walking the whole list.
    // The screen goes through the same routine with the kept picture.
    void render(QPainter &painter, const QRect &exposed) const;
    using QWidget::render;

    // Test and benchmark seams. Naive rendering paints every line item with
    // its own drawLine, keeps no picture and repaints at every change, holds
    // or not: the reference the layered picture must match, and the
    // benchmarks' baseline. cacheImageSize() is the kept picture's size in
    // device pixels (empty when there is none); renderedItemCount() counts
    // the items painted into it since the chart was made.
    void setNaiveRendering(bool on);
    QSize cacheImageSize() const;
    std::size_t renderedItemCount() const { return m_picture.itemsRendered(); }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void OnMouseMoveInChart(bool InChart, Qt::KeyboardModifiers Shift, double rMousePosX,
                            double rMousePosY);
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class TRChartScale;
    struct Palette;
    class Feed;
    enum class Source { Direct, Picture, PictureIfCovered };

    void append(bool line, double x, double y);
    void scheduleSpare();
    void prepareSpare();
    // A change of what the picture shows: what it invalidated is already
    // marked; `area` is repainted now, or when the last hold ends.
    void changed(const QRect &area);
    void setPictureColour(QColor &member, const QColor &c, bool inPicture);
    Palette colours(bool blackWhite) const;
    void paintControl(QPainter &p, const QRect &exposed, Source source, bool blackWhite) const;
    bool paintPicture(QPainter &p, const QRect &needed, bool onlyIfCovered) const;
    void paintFrame(QPainter &p, const Palette &c) const;
    void paintScales(QPainter &p, const Palette &c) const;
    void paintBase(QPainter &p, const QRect &area, const Palette &c) const;
    void paintGrid(QPainter &p, const Palette &c) const;
    QRect paintItems(QPainter &p, std::size_t from, std::size_t to, bool blackWhite) const;

    TRChartScale m_scaleX{this, 0, 90};
    TRChartScale m_scaleY{this, -1, 1};
    QColor m_dataColor = Qt::black;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    int m_lineWidth = 4;
    bool m_styleChanged = true; // the next item may open a new style run
    GridStyleType m_gridStyle = gsNone;
    QColor m_windColor;
    QColor m_chartColor = Qt::white;
    QColor m_frameColor = Qt::black;
    QColor m_gridColor = Qt::black;
    QColor m_scaleColor = Qt::black;
    int m_marginLeft = 50;
    int m_marginRight = 20;
    int m_marginTop = 20;
    int m_marginBottom = 40;
    bool m_naive = false;
    int m_holds = 0;
    QRect m_heldRepaint; // what the holds keep back
    chart::ChartStore::Blocks m_released; // an emptied list's storage, freed after the repaint
    std::size_t m_blocksAtSpare = 0; // the store's blocks when the spare was last readied
    bool m_sparePending = false;

    chart::ChartStore m_store;
    mutable chart::ChartPicture m_picture;
    mutable chart::ItemPainter m_itemPainter;
};
