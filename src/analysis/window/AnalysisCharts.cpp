/*
 * Builds the impedance and SWR charts once, in the constructor, and then redraws them: reset()
 * empties them and sets the frequency range, setPoints() fills the curves, the solve markers and
 * the SWR's runs, and setResonance() moves one mark. Each of these ends in placeMarkers(), which
 * draws the entered and resonance frequencies as two-point vertical series spanning the current
 * scales, so the scales have to be settled before it runs. The SWR curve is split into separate
 * series wherever it rises above SwrTop, and those series are removed and rebuilt on every reset
 * and every new set of points.
 */
#include "AnalysisCharts.h"

#include "Impedance.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// SWR values above this are left out of the plot; the SWR axis and its vertical marks run from 1
// up to it.
constexpr double SwrTop = 100;

QLineSeries *addSeries(QChart *chart, const QString &name, const QColor &colour, Qt::PenStyle style,
                       QAbstractAxis *x, QAbstractAxis *y)
{
    auto *series = new QLineSeries(chart);
    series->setName(name);
    QPen pen(colour);
    // Solid curves are drawn 2 wide, and dashed or dotted marks 1.5.
    pen.setWidthF(style == Qt::SolidLine ? 2 : 1.5);
    pen.setStyle(style);
    series->setPen(pen);
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    return series;
}

QChart *makeChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // The scales write their numbers with a point, as the saved files do:
    // asked for the locale's form, Qt Charts 6.4 draws no scale numbers at
    // all.
    chart->setLocalizeNumbers(false);
    return chart;
}

QLogValueAxis *frequencyAxis(QChart *chart)
{
    auto *axis = new QLogValueAxis(chart);
    axis->setTitleText(QStringLiteral("Frequency (MHz)"));
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setMinorTickCount(8);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

// Small enough to leave the curve visible between close solves.
QScatterSeries *addMarkers(QChart *chart, QAbstractAxis *x, QAbstractAxis *y)
{
    auto *markers = new QScatterSeries(chart);
    markers->setName(QStringLiteral("solved"));
    markers->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    markers->setMarkerSize(6);
    markers->setColor(QColor(20, 20, 20));
    markers->setBorderColor(QColor(255, 255, 255));
    chart->addSeries(markers);
    markers->attachAxis(x);
    markers->attachAxis(y);
    return markers;
}

void hideFromLegend(QChart *chart, QAbstractSeries *series, bool hide)
{
    for (QLegendMarker *marker : chart->legend()->markers(series))
        marker->setVisible(!hide);
    // The legend keeps the height it had for fewer entries: a row that
    // wraps would be cut off.
    if (QGraphicsLayout *rows = chart->legend()->layout())
        rows->invalidate();
}

} // namespace

AnalysisCharts::AnalysisCharts(QWidget *parent) : QWidget(parent)
{
    m_impedance = makeChart(QStringLiteral("Feed-point impedance"));
    m_impedanceX = frequencyAxis(m_impedance);
    m_impedanceY = new QValueAxis(m_impedance);
    m_impedanceY->setTitleText(QStringLiteral("Ohms"));
    m_impedanceY->setLabelFormat(QStringLiteral("%g"));
    m_impedance->addAxis(m_impedanceY, Qt::AlignLeft);
    m_r = addSeries(m_impedance, QStringLiteral("R"), QColor(0, 90, 200), Qt::SolidLine, m_impedanceX, m_impedanceY);
    m_x = addSeries(m_impedance, QStringLiteral("X"), QColor(200, 40, 30), Qt::SolidLine, m_impedanceX, m_impedanceY);
    m_magnitude = addSeries(m_impedance, QStringLiteral("|Z|"), QColor(90, 90, 90), Qt::DashLine, m_impedanceX,
                            m_impedanceY);
    m_enteredZ = addSeries(m_impedance, QStringLiteral("entered frequency"), QColor(0, 140, 60), Qt::DotLine,
                           m_impedanceX, m_impedanceY);
    m_resonanceZ = addSeries(m_impedance, QStringLiteral("resonance"), QColor(160, 0, 160), Qt::DashDotLine,
                             m_impedanceX, m_impedanceY);
    m_solvedZ = addMarkers(m_impedance, m_impedanceX, m_impedanceY);

    m_swr = makeChart(QStringLiteral("SWR (values above 100 are not plotted)"));
    m_swrX = frequencyAxis(m_swr);
    m_swrY = new QLogValueAxis(m_swr);
    m_swrY->setTitleText(QStringLiteral("SWR"));
    m_swrY->setLabelFormat(QStringLiteral("%g"));
    m_swrY->setRange(1, SwrTop);
    m_swr->addAxis(m_swrY, Qt::AlignLeft);
    m_enteredSwr = addSeries(m_swr, QStringLiteral("entered frequency"), QColor(0, 140, 60), Qt::DotLine, m_swrX,
                             m_swrY);
    m_resonanceSwr = addSeries(m_swr, QStringLiteral("resonance"), QColor(160, 0, 160), Qt::DashDotLine, m_swrX,
                               m_swrY);
    m_solvedSwr = addMarkers(m_swr, m_swrX, m_swrY);
    // Hidden from the legends until a fit leaves solves to mark.
    hideFromLegend(m_impedance, m_solvedZ, true);
    hideFromLegend(m_swr, m_solvedSwr, true);

    m_impedanceView = new QChartView(m_impedance, this);
    m_impedanceView->setRenderHint(QPainter::Antialiasing);
    m_impedanceView->setAccessibleName(QStringLiteral("Impedance against frequency"));
    m_swrView = new QChartView(m_swr, this);
    m_swrView->setRenderHint(QPainter::Antialiasing);
    m_swrView->setAccessibleName(QStringLiteral("SWR against frequency"));

    buildViews();
}

QList<QLineSeries *> AnalysisCharts::impedanceSeries() const
{
    return {m_r, m_x, m_magnitude};
}

void AnalysisCharts::reset(double enteredMHz, double startMHz, double stopMHz)
{
    m_enteredMHz = enteredMHz;
    m_resonanceMHz.reset();
    for (QLineSeries *s : {m_r, m_x, m_magnitude})
        s->clear();
    m_solvedZ->clear();
    m_solvedSwr->clear();
    hideFromLegend(m_impedance, m_solvedZ, true);
    hideFromLegend(m_swr, m_solvedSwr, true);
    // removeSeries hands ownership of a series back to the caller, hence the delete.
    for (QLineSeries *run : std::as_const(m_swrRuns)) {
        m_swr->removeSeries(run);
        delete run;
    }
    m_swrRuns.clear();
    // The range covers both the sweep and the entered frequency: entered at 14.2 with a sweep from
    // 13 to 14 gives 13 to 14.2.
    const double low = std::min({startMHz, stopMHz, enteredMHz});
    const double high = std::max({startMHz, stopMHz, enteredMHz});
    m_impedanceX->setRange(low, high);
    m_swrX->setRange(low, high);
    // A placeholder scale of -1 to 1 until points arrive, so the vertical marks still have a span.
    m_yLow = -1;
    m_yHigh = 1;
    m_impedanceY->setRange(m_yLow, m_yHigh);
    // Uses the stored reference, since reset is given none of its own.
    showOverlays(m_referenceOhms);
    placeMarkers();
}

void AnalysisCharts::setPoints(const std::vector<electrical::NecPoint> &points, double referenceOhms,
                               const std::vector<electrical::NecPoint> &fitCurve)
{
    const bool fitted = !fitCurve.empty();
    // With a fit, the lines follow its dense curve and the points themselves only feed the solve
    // markers.
    const std::vector<electrical::NecPoint> &drawn = fitted ? fitCurve : points;
    QList<QPointF> r, x, magnitude, solvedZ, solvedSwr;
    // Starting both at zero keeps zero on the scale: R from 40 to 70 with X from 5 to 30 still
    // gives a scale from 0 up.
    double low = 0, high = 0;
    for (const electrical::NecPoint &p : drawn) {
        r.append({p.frequencyMHz, p.z.real()});
        x.append({p.frequencyMHz, p.z.imag()});
        magnitude.append({p.frequencyMHz, std::abs(p.z)});
        low = std::min({low, p.z.real(), p.z.imag()});
        high = std::max({high, p.z.real(), p.z.imag(), std::abs(p.z)});
    }
    // A solve stands on the fit's curve, or beside it by the fit's error:
    // the scale holds it either way.
    for (const electrical::NecPoint &p : points) {
        // Without a fit the curves pass through the points themselves, so no markers are added.
        if (!fitted || !p.solved)
            continue;
        for (double v : {p.z.real(), p.z.imag(), std::abs(p.z)}) {
            solvedZ.append({p.frequencyMHz, v});
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const double s = electrical::swr(p.z, referenceOhms);
        // Markers with SWR above SwrTop are skipped; those kept are raised to at least 1, the
        // bottom of the log axis.
        if (s <= SwrTop)
            solvedSwr.append({p.frequencyMHz, std::max(s, 1.0)});
    }
    m_r->replace(r);
    m_x->replace(x);
    m_magnitude->replace(magnitude);
    m_solvedZ->replace(solvedZ);
    m_solvedSwr->replace(solvedSwr);
    hideFromLegend(m_impedance, m_solvedZ, solvedZ.isEmpty());
    hideFromLegend(m_swr, m_solvedSwr, solvedSwr.isEmpty());
    // Pads the span by 5% on each side, plus a tiny amount so that a span of zero still gives a
    // range with some height: low 0 and high 200 give -10 to 210 before rounding.
    const double pad = (high - low) * 0.05 + 1e-9;
    m_yLow = low - pad;
    m_yHigh = high + pad;
    m_impedanceY->setRange(m_yLow, m_yHigh);
    // applyNiceNumbers rounds the range to tidy ticks; the rounded ends are read back so the
    // vertical marks reach the axis edges.
    m_impedanceY->applyNiceNumbers();
    m_yLow = m_impedanceY->min();
    m_yHigh = m_impedanceY->max();

    for (QLineSeries *run : std::as_const(m_swrRuns)) {
        m_swr->removeSeries(run);
        delete run;
    }
    m_swrRuns.clear();
    // Each run is handed over whole: a point appended to a series in a
    // chart relays it out, which for a fit's thousand points costs far more
    // than the drawing.
    QList<QList<QPointF>> runs;
    bool inRun = false;
    for (const electrical::NecPoint &p : drawn) {
        const double s = electrical::swr(p.z, referenceOhms);
        // Written as !(s <= SwrTop) so that a NaN SWR also breaks the run.
        if (!(s <= SwrTop)) {
            inRun = false;
            continue;
        }
        // A point after a gap starts a new run: SWR 2, 3, 150, 4 gives runs [2, 3] and [4], drawn
        // as separate series so no line crosses the gap.
        if (!inRun)
            runs.append(QList<QPointF>());
        inRun = true;
        runs.last().append({p.frequencyMHz, std::max(s, 1.0)});
    }
    for (const QList<QPointF> &points : std::as_const(runs)) {
        QLineSeries *run = addSeries(m_swr, QStringLiteral("SWR"), QColor(0, 90, 200), Qt::SolidLine, m_swrX, m_swrY);
        run->replace(points);
        m_swrRuns.append(run);
    }
    // showOverlays may widen the impedance scale, so the marks are placed after it.
    showOverlays(referenceOhms);
    placeMarkers();
}

void AnalysisCharts::setResonance(std::optional<double> frequencyMHz)
{
    m_resonanceMHz = frequencyMHz;
    placeMarkers();
}

void AnalysisCharts::placeMarkers()
{
    // A vertical mark is a two-point series at f from low to high, or an empty series when there
    // is no frequency.
    const auto vertical = [](QLineSeries *s, std::optional<double> f, double low, double high) {
        if (f)
            s->replace({{*f, low}, {*f, high}});
        else
            s->clear();
    };
    vertical(m_enteredZ, m_enteredMHz, m_yLow, m_yHigh);
    // On the SWR plot the marks span the axis's fixed range, 1 to SwrTop.
    vertical(m_enteredSwr, m_enteredMHz, 1, SwrTop);
    vertical(m_resonanceZ, m_resonanceMHz, m_yLow, m_yHigh);
    vertical(m_resonanceSwr, m_resonanceMHz, 1, SwrTop);
    // Only the impedance plot's resonance entry is hidden here, and only while no resonance is
    // known.
    hideFromLegend(m_impedance, m_resonanceZ, !m_resonanceMHz);
    nameSwrRuns();
    placeSmithMarkers();
}
