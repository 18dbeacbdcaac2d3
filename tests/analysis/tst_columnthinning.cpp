// A long line thinned to its plot's pixel columns keeps what each column
// shows: the first and last point, the lowest and the highest, in order.

#include "ColumnThinning.h"

#include <QtTest>

#include <cmath>

namespace {

// A fast wiggle on a slow rise, over a decade: every column holds many
// points with a minimum and a maximum inside.
QList<QPointF> wiggle(int n)
{
    QList<QPointF> points;
    for (int i = 0; i < n; ++i) {
        const double f = std::pow(10.0, double(i) / (n - 1));
        points.append({f, 10 * f + std::sin(i * 0.7) * (1 + i % 5)});
    }
    return points;
}

int columnOf(double x, double low, double high, int columns)
{
    return std::clamp(int(std::floor(std::log(x / low) / std::log(high / low) * columns)), -1, columns);
}

} // namespace

class tst_ColumnThinning : public QObject {
    Q_OBJECT

private slots:
    void keepsWhatEachColumnShows_data();
    void keepsWhatEachColumnShows();
    void shortLinesStayAsTheyAre();
};

void tst_ColumnThinning::keepsWhatEachColumnShows_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("columns");
    QTest::newRow("the line's own range") << 1.0 << 10.0 << 600;
    QTest::newRow("few columns") << 1.0 << 10.0 << 7;
    QTest::newRow("a range inside the line") << 2.0 << 5.0 << 300;
    QTest::newRow("a range wider than the line") << 0.5 << 20.0 << 1000;
}

void tst_ColumnThinning::keepsWhatEachColumnShows()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, columns);
    const QList<QPointF> line = wiggle(10001);
    const QList<QPointF> kept = thinnedToColumns(line, low, high, columns, true);
    QVERIFY(kept.size() <= 4 * (columns + 2));
    QCOMPARE(kept.front(), line.front());
    QCOMPARE(kept.back(), line.back());
    // Every column's extremes and ends are kept, and nothing else is
    // invented: each kept point is one of the line's, in its order.
    QMap<int, QList<QPointF>> byColumn, keptByColumn;
    for (const QPointF &p : line)
        byColumn[columnOf(p.x(), low, high, columns)].append(p);
    qsizetype at = 0;
    for (const QPointF &p : kept) {
        while (at < line.size() && line[at] != p)
            ++at;
        QVERIFY2(at < line.size(), "a kept point out of order or not on the line");
        keptByColumn[columnOf(p.x(), low, high, columns)].append(p);
    }
    for (auto it = byColumn.cbegin(); it != byColumn.cend(); ++it) {
        const QList<QPointF> &all = it.value();
        const QList<QPointF> &some = keptByColumn.value(it.key());
        QVERIFY(some.size() <= 4);
        QCOMPARE(some.front(), all.front());
        QCOMPARE(some.back(), all.back());
        const auto lower = [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); };
        QCOMPARE(std::min_element(some.begin(), some.end(), lower)->y(),
                 std::min_element(all.begin(), all.end(), lower)->y());
        QCOMPARE(std::max_element(some.begin(), some.end(), lower)->y(),
                 std::max_element(all.begin(), all.end(), lower)->y());
    }
}

void tst_ColumnThinning::shortLinesStayAsTheyAre()
{
    const QList<QPointF> line = wiggle(100);
    QCOMPARE(thinnedToColumns(line, 1, 10, 600, true), line);
    QCOMPARE(thinnedToColumns(line, 1, 10, 0, true), line);
}

QTEST_MAIN(tst_ColumnThinning)
#include "tst_columnthinning.moc"
