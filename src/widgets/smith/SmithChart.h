#pragma once
// SmithChart: reflection coefficients of curves against a reference, on the
// unit circle with its circles of constant resistance and reactance, an SWR
// circle, markers at chosen frequencies and a legend. A curve is given as
// reflection coefficients or as impedances, which the chart reflects
// against the reference. The point under the pointer, or the keyboard's
// cursor on the first curve, is read out below the chart.
//
//   curves, reference --> reflections (SmithGeometry) --> pixels (SmithMap)
//       --> paintChart(), the pointer's and the cursor's readings
//       (SmithTexts), the accessible description

#include "SmithGeometry.h"

#include <QColor>
#include <QPolygonF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

struct SmithSample {
    double frequency;
    smith::Complex value; // Γ or Z, as the curve's kind says
};

struct SmithCurve {
    enum class Kind { Reflection, Impedance };
    QString name;
    QColor colour;
    Kind kind = Kind::Impedance;
    std::vector<SmithSample> samples; // sorted by frequency when set
    Qt::PenStyle style = Qt::SolidLine;
};

// A dot with its label at a frequency of one curve, placed between the
// curve's samples on either side.
struct SmithMarker {
    double frequency;
    QString label;
    QColor colour;
    int curve = 0;
};

class SmithChart : public QWidget {
    Q_OBJECT

public:
    explicit SmithChart(QWidget *parent = nullptr);
    ~SmithChart() override;

    // The impedance at the centre; impedance curves are not drawn against
    // one that is not a positive number.
    void setReference(double ohms);
    double reference() const { return m_reference; }
    // The dashed circle of that SWR; none at 1 or below.
    void setSwrCircle(double swr);
    double swrCircle() const { return m_swrCircle; }
    // The unit of the curves' frequencies, as the read-out writes it.
    void setFrequencyUnit(const QString &unit);
    QString frequencyUnit() const { return m_unit; }

    void setCurves(std::vector<SmithCurve> curves);
    void addCurve(SmithCurve curve);
    void clearCurves();
    const std::vector<SmithCurve> &curves() const { return m_curves; }
    void setMarkers(std::vector<SmithMarker> markers);
    const std::vector<SmithMarker> &markers() const { return m_markers; }

    // Where the reflection coefficient lies on the widget as it is now.
    QPointF pixelOf(smith::Complex gamma) const;
    // Where a marker is drawn; false when its frequency is off its curve.
    bool markerPixel(int marker, QPointF *pixel) const;

    // The keyboard's cursor: a sample of the first curve, -1 for none.
    int cursorIndex() const { return m_cursor; }
    void setCursorIndex(int index);
    // What the read-out below the chart says now.
    QString readOut() const;
    QLabel *readOutLabel() const { return m_readOut; }

    // Draws the chart (everything but the read-out) on a painter covering
    // the widget's rectangle: the screen and any picture alike.
    void paintChart(QPainter &painter) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cursorIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A curve as drawn: its reflections, their pixels (NaN where there is
    // none), and the runs of drawable points between them.
    struct Drawn {
        std::vector<smith::Complex> gammas;
        std::vector<QPointF> pixels;
        std::vector<QPolygonF> runs;
    };
    struct Hit {
        int curve = -1;
        int index = -1;
    };
    void reflect();
    void place();
    void describe();
    void showReading();
    Hit nearest(const QPointF &pixel) const;
    QString readingOf(const Hit &hit) const;
    bool markerGamma(const SmithMarker &marker, smith::Complex *gamma, std::optional<smith::Complex> *z) const;
    QRectF chartArea() const;
    QColor curveColour(const SmithCurve &curve) const;
    void drawGrid(QPainter &p) const;
    void drawCurves(QPainter &p) const;
    void drawMarkers(QPainter &p) const;
    void drawLegend(QPainter &p) const;
    QRectF legendRect() const;

    double m_reference = 50;
    double m_swrCircle = 2;
    QString m_unit = QStringLiteral("MHz");
    std::vector<SmithCurve> m_curves;
    std::vector<SmithMarker> m_markers;
    std::vector<Drawn> m_drawn;
    smith::SmithMap m_map;
    int m_cursor = -1;
    Hit m_hover;
    std::optional<QPointF> m_pointer; // while over the chart
    QLabel *m_readOut;
};
