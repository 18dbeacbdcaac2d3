// The chart's list growing by a stretch at a time, as Draw adds an outline
// to those drawn: once a stretch is shown and the program idle, the next
// one of that size finds its memory in place, however much is drawn, so
// that it waits on no fresh pages from the system.
#include "ChartStore.h"
#include "TRChart.h"

#include <QtTest>

#include <cmath>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// About as many items as the default outline's.
constexpr int StretchItems = 50'000;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

void appendStretch(TRChart &c)
{
    c.MoveTo(0, 7.5);
    for (int i = 1; i < StretchItems; ++i) {
        const double x = i * 0.0006;
        c.DrawTo(x, 7.5 * std::cos(x * 0.05));
    }
}

void showStretches(TRChart &c, int stretches)
{
    for (int i = 0; i < stretches; ++i) {
        appendStretch(c);
        c.ShowGraf();
        QCoreApplication::processEvents();
    }
}

} // namespace

class TstChartGrowth : public QObject {
    Q_OBJECT

private slots:
    void nextStretchFindsItsMemory_data();
    void nextStretchFindsItsMemory();
    void spareGoesWithTheList();
};

void TstChartGrowth::nextStretchFindsItsMemory_data()
{
    QTest::addColumn<int>("shown");
    QTest::newRow("one stretch shown") << 1;
    QTest::newRow("ten stretches shown") << 10;
    QTest::newRow("fifty stretches shown") << 50;
}

void TstChartGrowth::nextStretchFindsItsMemory()
{
    QFETCH(int, shown);
    TRChart c;
    c.resize(1004, 517);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    showStretches(c, shown);

    const long before = minorFaults();
    appendStretch(c);
    const long faults = minorFaults() - before;
    const long pages = long(StretchItems * sizeof(chart::Point) / std::size_t(sysconf(_SC_PAGESIZE)));
    QVERIFY2(faults < pages / 8,
             qPrintable(QStringLiteral("%1 page faults for %2 pages of items").arg(faults).arg(pages)));
}

// The spare counts as the list's memory, and erasing gives it back with
// the list.
void TstChartGrowth::spareGoesWithTheList()
{
    TRChart c;
    c.resize(1004, 517);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    showStretches(c, 3);
    QVERIFY(c.listMemoryBytes() > 3.5 * StretchItems * sizeof(chart::Point));
    c.ClearGraf();
    QVERIFY(c.listMemoryBytes() < sizeof(chart::ChartStore::Block));
}

QTEST_MAIN(TstChartGrowth)
#include "tst_chartgrowth.moc"
