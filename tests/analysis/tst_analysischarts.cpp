// The analysis's plots as a person reads them: the numbers on their scales.

#include "AnalysisCharts.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtTest>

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

} // namespace

class tst_AnalysisCharts : public QObject {
    Q_OBJECT

private slots:
    void scalesShowTheirNumbers();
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

QTEST_MAIN(tst_AnalysisCharts)
#include "tst_analysischarts.moc"
