// A measurement and a matched sweep drawn over the computed sweep in every
// view, and the Smith chart of them all.

#include "AnalysisCharts.h"

#include "ColumnThinning.h"
#include "Impedance.h"
#include "SmithChart.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// SWR values above this are not drawn: drawOverlay ends a series at each one.
constexpr double SwrTop = 100;
// The sweep's colour in the Smith chart: its R's and its SWR's.
const QColor SweepColour(0, 90, 200);
// The Smith chart markers' colours, for the entered frequency and the resonance.
const QColor EnteredColour(0, 140, 60);
const QColor ResonanceColour(160, 0, 160);

// The series goes on the chart before it is attached to the chart's axes, as Qt only attaches a
// series already on that chart; every axis the chart has at this point is attached.
QLineSeries *overlaySeries(QChart *chart, const QString &name, const QColor &colour, Qt::PenStyle style)
{
    auto *series = new QLineSeries(chart);
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(2);
    pen.setStyle(style);
    series->setPen(pen);
    chart->addSeries(series);
    for (QAbstractAxis *axis : chart->axes())
        series->attachAxis(axis);
    return series;
}

// A measurement may hold ten thousand points and more: each series keeps
// what the plot's device pixel columns show of it (ColumnThinning.h).
QList<QPointF> thinned(const QList<QPointF> &points, const QChart *chart, const QLogValueAxis *x, qreal pixelRatio)
{
    // The plot area's width in device pixels, rounded up: 700 pixels at ratio 1.5 give 1050
    // columns. Before the chart is laid out the width can be 0, and 2000 columns are used then.
    const int columns = int(std::ceil(chart->plotArea().width() * pixelRatio));
    return thinnedToColumns(points, x->min(), x->max(), columns > 0 ? columns : 2000, true);
}

void showInLegend(QChart *chart, QLineSeries *series, bool show)
{
    // Every legend marker of the series is shown or hidden, then the legend's layout is
    // invalidated so its row is laid out again with the change.
    for (QLegendMarker *marker : chart->legend()->markers(series))
        marker->setVisible(show);
    if (QGraphicsLayout *rows = chart->legend()->layout())
        rows->invalidate();
}

// Takes the pointer by reference and nulls it, so drawOverlay's test of o.r and any later delete
// see the series as gone; a null series is left alone.
void deleteSeries(QChart *chart, QLineSeries *&series)
{
    if (!series)
        return;
    chart->removeSeries(series);
    delete series;
    series = nullptr;
}

} // namespace

// Both read on the plots' white and on a dark theme's base, and stand
// apart from the sweep's blue, red and grey and the markers' green and
// purple.
QColor AnalysisCharts::measurementColour() { return {225, 115, 0}; }

QColor AnalysisCharts::matchedColour() { return {0, 150, 170}; }

// An empty vector removes the measurement's series; otherwise the points are copied and all
// overlays, the impedance title and the Smith chart are redrawn against the reference last given.
void AnalysisCharts::setMeasurement(const std::vector<electrical::NecPoint> &points, const QString &name)
{
    m_measurement.points = points;
    m_measurement.name = name.isEmpty() ? QStringLiteral("measurement") : name;
    m_measurement.colour = measurementColour();
    showOverlays(m_referenceOhms);
    placeMarkers();
}

void AnalysisCharts::setMatched(const std::vector<electrical::NecPoint> &points)
{
    m_matched.points = points;
    m_matched.name = QStringLiteral("matched");
    m_matched.colour = matchedColour();
    showOverlays(m_referenceOhms);
    placeMarkers();
}

// Overlays are thinned to the plot's width, so each resize of either plot area draws them again at
// the new column count; nameSwrRuns follows because freshly made SWR series show their legend
// markers.
void AnalysisCharts::thinAgainOnResize()
{
    const auto again = [this] {
        for (Overlay *o : {&m_measurement, &m_matched})
            if (!o->points.empty())
                drawOverlay(*o);
        nameSwrRuns();
    };
    connect(m_impedance, &QChart::plotAreaChanged, this, again);
    connect(m_swr, &QChart::plotAreaChanged, this, again);
}

void AnalysisCharts::showOverlays(double referenceOhms)
{
    // Kept because an overlay's SWR depends on it, and setMeasurement and setMatched draw against
    // it.
    m_referenceOhms = referenceOhms;
    for (Overlay *o : {&m_measurement, &m_matched})
        drawOverlay(*o);
    fitOverlays();
    const bool over = !m_measurement.points.empty() || !m_matched.points.empty();
    m_impedance->setTitle(over ? QStringLiteral("Feed-point impedance; over it: R solid, X dashed, |Z| dotted")
                               : QStringLiteral("Feed-point impedance"));
    showSmith();
}

void AnalysisCharts::removeOverlaySeries(Overlay &o)
{
    deleteSeries(m_impedance, o.r);
    deleteSeries(m_impedance, o.x);
    deleteSeries(m_impedance, o.magnitude);
    for (QLineSeries *&run : o.swrRuns)
        deleteSeries(m_swr, run);
    o.swrRuns.clear();
}

void AnalysisCharts::drawOverlay(Overlay &o)
{
    // Thinning and the lines expect ascending frequency; a stable sort keeps equal frequencies in
    // the order given.
    std::stable_sort(
        o.points.begin(), o.points.end(),
        [](const electrical::NecPoint &a, const electrical::NecPoint &b) { return a.frequencyMHz < b.frequencyMHz; });
    // The SWR runs are rebuilt on every draw, since where SWR rises above SwrTop depends on the
    // reference.
    for (QLineSeries *&run : o.swrRuns)
        deleteSeries(m_swr, run);
    o.swrRuns.clear();
    // An empty overlay loses all its series, so the next non-empty one creates them again.
    if (o.points.empty()) {
        removeOverlaySeries(o);
        return;
    }
    // R solid, X dashed, |Z| dotted: the colour says which sweep.
    if (!o.r) {
        // The three series are created together, so testing r alone tells whether all exist.
        o.r = overlaySeries(m_impedance, QString(), o.colour, Qt::SolidLine);
        o.x = overlaySeries(m_impedance, QString(), o.colour, Qt::DashLine);
        o.magnitude = overlaySeries(m_impedance, QString(), o.colour, Qt::DotLine);
    }
    // One legend entry a sweep, on its R: the title says the line styles,
    // and the legend's one row keeps every name whole.
    o.r->setName(o.name);
    o.x->setName(QStringLiteral("X, %1").arg(o.name));
    o.magnitude->setName(QStringLiteral("|Z|, %1").arg(o.name));
    showInLegend(m_impedance, o.x, false);
    showInLegend(m_impedance, o.magnitude, false);
    QList<QPointF> r, x, magnitude;
    r.reserve(qsizetype(o.points.size()));
    x.reserve(qsizetype(o.points.size()));
    magnitude.reserve(qsizetype(o.points.size()));
    for (const electrical::NecPoint &p : o.points) {
        r.append({p.frequencyMHz, p.z.real()});
        x.append({p.frequencyMHz, p.z.imag()});
        magnitude.append({p.frequencyMHz, std::abs(p.z)});
    }
    const qreal ratio = m_impedanceView->devicePixelRatioF();
    o.r->replace(thinned(r, m_impedance, m_impedanceX, ratio));
    o.x->replace(thinned(x, m_impedance, m_impedanceX, ratio));
    o.magnitude->replace(thinned(magnitude, m_impedance, m_impedanceX, ratio));

    // Above 100 left out, as the sweep's SWR is.
    QList<QPointF> run;
    // Turns the points gathered so far into one SWR series and empties the run, so each value
    // above SwrTop breaks the curve instead of a line being drawn across it. SWRs of 3, 150 and 4
    // give two series of one point each.
    const auto endRun = [&] {
        if (run.isEmpty())
            return;
        QLineSeries *s = overlaySeries(m_swr, o.name, o.colour, Qt::SolidLine);
        s->replace(thinned(run, m_swr, m_swrX, m_swrView->devicePixelRatioF()));
        o.swrRuns.append(s);
        run.clear();
    };
    for (const electrical::NecPoint &p : o.points) {
        const double s = electrical::swr(p.z, m_referenceOhms);
        // Values below 1 are drawn at 1; a NaN fails the test and ends the run like a high value.
        if (s <= SwrTop)
            run.append({p.frequencyMHz, std::max(s, 1.0)});
        else
            endRun();
    }
    endRun();
}

void AnalysisCharts::fitOverlays()
{
    // The impedance scale holds the overlays' points in the band shown too.
    double low = m_yLow, high = m_yHigh;
    // Only finite points inside the band shown count, and the range only grows from the one the
    // scale last had.
    for (const Overlay *o : {&m_measurement, &m_matched})
        for (const electrical::NecPoint &p : o->points)
            if (p.frequencyMHz >= m_impedanceX->min() && p.frequencyMHz <= m_impedanceX->max()
                && std::isfinite(std::abs(p.z))) {
                low = std::min({low, p.z.real(), p.z.imag()});
                high = std::max({high, p.z.real(), p.z.imag(), std::abs(p.z)});
            }
    // Every overlay point already fits, so the axis is left as it is.
    if (low == m_yLow && high == m_yHigh)
        return;
    // A 5% margin each side, plus a tiny one so equal ends still give a range: low -200 and high
    // 800 give a pad of 50 and -250 to 850 before the nice numbers.
    const double pad = (high - low) * 0.05 + 1e-9;
    m_impedanceY->setRange(low - pad, high + pad);
    m_impedanceY->applyNiceNumbers();
    // Kept after applyNiceNumbers, so the next call compares against what the axis shows.
    m_yLow = m_impedanceY->min();
    m_yHigh = m_impedanceY->max();
}

void AnalysisCharts::nameSwrRuns()
{
    // Each sweep's runs are one entry, under its first run's name.
    for (int i = 0; i < m_swrRuns.size(); ++i)
        showInLegend(m_swr, m_swrRuns[i], i == 0);
    for (const Overlay *o : {&m_measurement, &m_matched})
        for (int i = 0; i < o->swrRuns.size(); ++i)
            showInLegend(m_swr, o->swrRuns[i], i == 0);
    // The resonance's SWR marker shows only while a resonance is marked.
    showInLegend(m_swr, m_resonanceSwr, m_resonanceMHz.has_value());
}

void AnalysisCharts::showSmith()
{
    std::vector<SmithCurve> curves;
    SmithCurve sweep{QStringLiteral("sweep"), SweepColour, SmithCurve::Kind::Impedance, {}};
    // The sweep curve is paired by index from the R and X series the impedance plot holds,
    // frequency taken from R's x; overlays go in from their own points.
    const QList<QPointF> r = m_r->points();
    const QList<QPointF> x = m_x->points();
    sweep.samples.reserve(std::size_t(std::min(r.size(), x.size())));
    for (qsizetype i = 0; i < std::min(r.size(), x.size()); ++i)
        sweep.samples.push_back({r[i].x(), {r[i].y(), x[i].y()}});
    curves.push_back(std::move(sweep));
    for (const Overlay *o : {&m_measurement, &m_matched})
        if (!o->points.empty()) {
            SmithCurve c{o->name, o->colour, SmithCurve::Kind::Impedance, {}};
            c.samples.reserve(o->points.size());
            for (const electrical::NecPoint &p : o->points)
                c.samples.push_back({p.frequencyMHz, p.z});
            curves.push_back(std::move(c));
        }
    m_smith->setReference(m_referenceOhms);
    m_smith->setCurves(std::move(curves));
}

void AnalysisCharts::placeSmithMarkers()
{
    // The default locale writes the markers' frequencies, to 6 significant digits.
    const QLocale locale;
    std::vector<SmithMarker> markers;
    // No entered marker for a frequency that is not positive.
    if (m_enteredMHz > 0)
        markers.push_back(
            {m_enteredMHz, QStringLiteral("entered %1 MHz").arg(locale.toString(m_enteredMHz, 'g', 6)), EnteredColour});
    if (m_resonanceMHz)
        markers.push_back({*m_resonanceMHz,
                           QStringLiteral("resonance %1 MHz").arg(locale.toString(*m_resonanceMHz, 'g', 6)),
                           ResonanceColour});
    m_smith->setMarkers(std::move(markers));
}
