#pragma once
// TRChart: a chart that keeps a drawing list in data units (pen moves and
// lines, each with its own colour, pen style and width) and paints it through
// a horizontal and a vertical linear scale, inside margins, on a framed data
// area with an optional grid.

#include "ChartScale.h"

#include <QColor>
#include <QWidget>

#include <cstddef>
#include <stdexcept>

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

// Raised when the drawing list cannot grow; the list is left as it was.
class ChartOutOfMemory : public std::runtime_error {
public:
    ChartOutOfMemory() : std::runtime_error("Out of memory") {}
};

// One of the chart's scales (Scale1X along the bottom, Scale1Y along the
// left). Setting a range end repaints the chart at once.
class TRChartScale {
public:
    double RangeLow() const { return m_low; }
    double RangeHigh() const { return m_high; }
    double MinRange() const { return m_minRange; }
    int MinTicks() const { return m_minTicks; }

    void setRangeLow(double v);
    void setRangeHigh(double v);
    void setMinRange(double v);

private:
    friend class TRChart;
    TRChartScale(TRChart *chart, double low, double high) : m_chart(chart), m_low(low), m_high(high) {}

    TRChart *m_chart;
    double m_low;
    double m_high;
    double m_minRange = 1e-10;
    int m_minTicks = 3;
};

class TRChart : public QWidget {
    Q_OBJECT

public:
    explicit TRChart(QWidget *parent = nullptr);
    ~TRChart() override;

    TRChartScale &Scale1X() { return m_scaleX; }
    TRChartScale &Scale1Y() { return m_scaleY; }
    const TRChartScale &Scale1X() const { return m_scaleX; }
    const TRChartScale &Scale1Y() const { return m_scaleY; }

    // Drawing list. Appending paints nothing; ShowGraf shows what was added.
    // Both throw ChartOutOfMemory, leaving the list intact, when it cannot grow.
    void MoveTo(double x, double y);
    void DrawTo(double x, double y);
    void ShowGraf();
    void ClearGraf();
    std::size_t itemCount() const;

    QColor DataColor() const { return m_dataColor; }
    void setDataColor(const QColor &c) { m_dataColor = c; }
    Qt::PenStyle PenStyle() const { return m_penStyle; }
    void setPenStyle(Qt::PenStyle s) { m_penStyle = s; }
    int LineWidth() const { return m_lineWidth; }
    void setLineWidth(int w) { m_lineWidth = w; }

    GridStyleType GridStyle() const { return m_gridStyle; }
    void setGridStyle(GridStyleType s);

    int MarginLeft() const { return m_marginLeft; }
    int MarginRight() const { return m_marginRight; }
    int MarginTop() const { return m_marginTop; }
    int MarginBottom() const { return m_marginBottom; }
    void setMargins(int left, int top, int right, int bottom);

    // The data area in widget pixels, both ends included.
    QRect dataArea() const;

    // Renders the whole control in colour into an image of the control's
    // size and puts it on the clipboard. Throws ChartOutOfMemory when the
    // image cannot be allocated. BlkWhite true would render black on white.
    void CopyToClipboard(bool BlkWhite);

    // The one paint routine: draws the whole control (or the part inside
    // `exposed`, in widget pixels) into any painter. Screen, clipboard and
    // tests all use it.
    void render(QPainter &painter, const QRect &exposed) const;
    using QWidget::render;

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
    void rangeChanged();

    TRChartScale m_scaleX{this, 0, 90};
    TRChartScale m_scaleY{this, -1, 1};
    QColor m_dataColor = Qt::black;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    int m_lineWidth = 4;
    GridStyleType m_gridStyle = gsNone;
    int m_marginLeft = 50;
    int m_marginRight = 20;
    int m_marginTop = 20;
    int m_marginBottom = 40;

    struct Store;
    Store *m_store; // the drawing list and the cached picture
};
