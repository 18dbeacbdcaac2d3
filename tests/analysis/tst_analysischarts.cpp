// The analysis's plots as a person reads them: the numbers on their scales,
// and a sweep read partly off its rational fit drawn as the fit's curve
// with the solves marked on it.

#include "AnalysisCharts.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QScatterSeries>
#include <QtTest>

#include <cmath>

namespace {

// Every text the plots' scenes draw: titles, legend, and the scales' numbers.
QStringList drawnTexts(const AnalysisCharts &charts)
{
    QStringList texts;
    for (const QChartView *view : charts.findChildren<QChartView *>())
        for (const QGraphicsItem *item : view->scene()->items())
            if (item->isVisible())
                if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item))
                    texts << text->toPlainText();
    return texts;
}

// A series resonance near 100 MHz.
std::complex<double> model(double f) { return {40 + f / 5, 2 * (f - 100)}; }

// The fit's curve across 50 to 200 MHz, and the band's points: `solves`
// of them solved, the others read off the fit.
std::vector<electrical::NecPoint> curve()
{
    std::vector<electrical::NecPoint> c;
    for (int i = 0; i <= 1200; ++i) {
        const double f = 50 * std::pow(4.0, i / 1200.0);
        electrical::NecPoint p{f, model(f), 0};
        p.solved = false;
        c.push_back(p);
    }
    return c;
}

std::vector<electrical::NecPoint> bandPoints(bool someFitted)
{
    std::vector<electrical::NecPoint> points;
    for (int i = 0; i < 100; ++i) {
        const double f = 50 * std::pow(4.0, i / 99.0);
        electrical::NecPoint p{f, model(f), 1.0};
        p.solved = !someFitted || i % 11 == 0;
        points.push_back(p);
    }
    return points;
}

// Where a value is drawn in the plots' widget, in the grab's pixels.
QPoint drawnAt(const AnalysisCharts &charts, const QImage &picture, QAbstractSeries *series, QPointF value)
{
    for (const QChartView *view : charts.findChildren<QChartView *>()) {
        if (view->chart() != series->chart())
            continue;
        const QPointF inChart = view->chart()->mapToPosition(value, series);
        const QPoint inView = view->mapFromScene(view->chart()->mapToScene(inChart));
        return view->viewport()->mapTo(&charts, inView) * picture.devicePixelRatio();
    }
    return {-1, -1};
}

bool dark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }

// A marker's dark fill within a pixel or two of a point: one solve's R and
// |Z| may stand so close that the later marker's rim covers the other's
// centre.
bool darkNear(const QImage &picture, QPoint at)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dark(picture.pixel(at + QPoint(dx, dy))))
                return true;
    return false;
}

// The R curve's blue within a pixel or two of a point.
bool blueNear(const QImage &picture, QPoint at)
{
    for (int dy = -2; dy <= 2; ++dy) {
        const QRgb c = picture.pixel(at + QPoint(0, dy));
        if (qBlue(c) > 150 && qRed(c) < 90)
            return true;
    }
    return false;
}

} // namespace

class tst_AnalysisCharts : public QObject {
    Q_OBJECT

private slots:
    void scalesShowTheirNumbers();
    void fitIsDrawnWithItsSolvesMarked_data();
    void fitIsDrawnWithItsSolvesMarked();
};

void tst_AnalysisCharts::scalesShowTheirNumbers()
{
    AnalysisCharts charts;
    charts.resize(700, 600);
    charts.reset(7.1, 1, 368.597);
    std::vector<electrical::NecPoint> points;
    for (double f = 1; f <= 368.597; f *= 1.1)
        points.push_back({f, {50 + f / 10, -2000 / f + f}, 1.0});
    charts.setPoints(points, 50);
    charts.show();
    QVERIFY(QTest::qWaitForWindowExposed(&charts));
    QCoreApplication::processEvents();
    const QStringList texts = drawnTexts(charts);
    // The frequency scales' decades on both plots, the SWR's on its own.
    QCOMPARE(texts.count(QStringLiteral("10")), 3);
    QCOMPARE(texts.count(QStringLiteral("100")), 3);
    QCOMPARE(texts.count(QStringLiteral("1")), 3);
}

void tst_AnalysisCharts::fitIsDrawnWithItsSolvesMarked_data()
{
    QTest::addColumn<bool>("fitted");
    QTest::newRow("read partly off the fit") << true;
    QTest::newRow("solved throughout") << false;
}

void tst_AnalysisCharts::fitIsDrawnWithItsSolvesMarked()
{
    QFETCH(bool, fitted);
    AnalysisCharts charts;
    charts.resize(700, 600);
    charts.reset(100, 50, 200);
    const std::vector<electrical::NecPoint> points = bandPoints(fitted);
    charts.setPoints(points, 50, fitted ? curve() : std::vector<electrical::NecPoint>{});
    charts.show();
    QVERIFY(QTest::qWaitForWindowExposed(&charts));
    QCoreApplication::processEvents();
    const QImage picture = charts.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QString keep = qEnvironmentVariable("NEVIK_KEEP_GRABS"); !keep.isEmpty())
        picture.save(QDir(keep).filePath(QStringLiteral("analysischarts-%1.png").arg(fitted ? "fit" : "points")));
    // Each solve's R is a dark dot on the curve; without a fit there are no
    // dots, only the curves through the points.
    int solves = 0;
    for (const electrical::NecPoint &p : points) {
        if (fitted && !p.solved)
            continue;
        const QPoint at = drawnAt(charts, picture, charts.solvedImpedanceMarkers(), {p.frequencyMHz, p.z.real()});
        QVERIFY2(picture.rect().contains(at), qPrintable(QStringLiteral("%1 MHz").arg(p.frequencyMHz)));
        QVERIFY2(darkNear(picture, at) == fitted,
                 qPrintable(QStringLiteral("%1 MHz at (%2, %3): %4")
                                .arg(p.frequencyMHz)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(QColor(picture.pixel(at)).name())));
        ++solves;
    }
    QCOMPARE(solves, fitted ? 10 : 100);
    // Between two solves the curve is the fit's, drawn there too.
    const double between = 50 * std::pow(4.0, 5.5 / 99.0);
    QVERIFY(blueNear(picture, drawnAt(charts, picture, charts.impedanceSeries()[0], {between, model(between).real()})));
}

QTEST_MAIN(tst_AnalysisCharts)
#include "tst_analysischarts.moc"
