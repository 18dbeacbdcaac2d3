/*
 * Tests for the outline of an element with diameter D and length L. The upper run samples
 * R·cos(x·90°/L) every 0.001 and keeps only points above the line x − (L − R); OutlinePath
 * collects that run, mirrors it below the axis and closes the shape at x = L. CoordinateRows lists
 * one point per whole x up to the rounded length, taking the higher of the curve and that line.
 * The tests also check the derived ratios and the FloatFault and std::bad_alloc outcomes. Faulted
 * results are kept as values: they hold the steps made before the fault and raise it only through
 * throwIfFaulted or forEachStep.
 */
#include "Outline.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

using nevik::Extended;
using nevik::Point;
using nevik::StepKind;

// The lower run computed on its own, with its own formula and test, as the
// reference for the mirrored run the path derives from the upper one.
static std::vector<Point> lowerRunDirect(Extended D, Extended L)
{
    std::vector<Point> run;
    const Extended R = nevik::div(D, 2);
    // The radius is negated before the cosine is applied, not after, so each lower point comes
    // from its own multiplication and not from flipping an upper y.
    const Extended lowR = nevik::div(nevik::mul(D, -1), 2);
    double x = 0.0;
    // Rounding happens once, before sampling, so the loop compares x with a whole number and not
    // with L; for L = 30.6 the samples run on towards 31.
    const std::int64_t bound = nevik::Round(L);
    do {
        const Extended a = nevik::mul(nevik::div(nevik::mul(x, 90), L), nevik::DegToRad);
        const double y = nevik::toDouble(nevik::mul(lowR, nevik::cosine(a)));
        const Extended h = nevik::sub(x, nevik::sub(L, R));
        // −h is the chamfer line mirrored below the axis; a point is kept only while the curve
        // lies further out than that line.
        if (y < -h)
            run.push_back({x, y});
        // x advances by adding 0.001 to the previous double, so the rounding error builds up
        // exactly as it does in the path. Computing i·0.001 instead would give different bits.
        x = nevik::toDouble(nevik::add(x, 0.001L));
    } while (Extended(bound) > x);
    return run;
}

// Copies the steps by index so that they can be compared as a plain vector.
static std::vector<nevik::PathStep> stepsOf(const nevik::Path &path)
{
    std::vector<nevik::PathStep> steps;
    for (std::size_t i = 0; i < path.size(); ++i)
        steps.push_back(path[i]);
    return steps;
}

using Compute = std::function<void()>;
// Registering std::function as a metatype lets each data row carry the computation to run.
Q_DECLARE_METATYPE(Compute)
Q_DECLARE_METATYPE(nevik::Extended)

class tst_Outline : public QObject {
    Q_OBJECT

private slots:
    void defaultRows_data();
    void defaultRows();
    void pathShape_data();
    void pathShape();
    void meetingPoint();
    void lowerRunMirrorsUpper_data();
    void lowerRunMirrorsUpper();
    void boundIsRoundedLength_data();
    void boundIsRoundedLength();
    void negativeLengthDrawsNoRun();
    void derivedValues();
    void faults_data();
    void faults();
    void faultKeepsPrefix();
    void limitsEndWithOutOfMemory();
};

void tst_Outline::defaultRows_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("taper at the start") << 0 << 7.5;
    QTest::newRow("taper at 1") << 1 << 7.4897;
    QTest::newRow("taper at 2") << 2 << 7.4589;
    QTest::newRow("taper at 3") << 3 << 7.4077;
    QTest::newRow("taper at 20") << 20 << 3.75;
    QTest::newRow("taper at 24") << 24 << 2.3176;
    // From x = 25 the chamfer is the higher value: h = 25 − (30 − 7.5) = 2.5, while 7.5·cos 75° is
    // about 1.94. At x = 24, 7.5·cos 72° ≈ 2.3176 is still above h = 1.5.
    QTest::newRow("chamfer at 25") << 25 << 2.5;
    QTest::newRow("chamfer at 26") << 26 << 3.5;
    QTest::newRow("chamfer at the end") << 30 << 7.5;
}

void tst_Outline::defaultRows()
{
    QFETCH(int, x);
    QFETCH(double, y);
    const nevik::RowList list = nevik::CoordinateRows(15, 30);
    QVERIFY(!list.faulted());
    // The rows run from 0 to the rounded length inclusive, so length 30 gives 31 rows.
    QCOMPARE(list.rows.size(), std::size_t(31));
    QCOMPARE(list.rows[x].x, double(x));
    QVERIFY2(std::fabs(list.rows[x].y - y) < 0.00005, qPrintable(QString::number(list.rows[x].y, 'f', 6)));
}

void tst_Outline::pathShape_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");

    QTest::newRow("default element") << 15.0 << 30.0;
    QTest::newRow("diameter above twice the length") << 40.0 << 10.0;
    QTest::newRow("length below a half") << 15.0 << 0.4;
}

void tst_Outline::pathShape()
{
    QFETCH(double, D);
    QFETCH(double, L);
    const nevik::Path path = nevik::OutlinePath(D, L);
    QVERIFY(!path.faulted());
    const auto &upper = path.upperRun();
    QVERIFY(!upper.empty());
    // run counts the opening pen move plus the upper points; the lower half has the same size.
    const std::size_t run = upper.size() + 1;
    const auto steps = stepsOf(path);
    // Layout: both halves take run steps each, then come a pen move to the upper end and three
    // closing lines. For the default element this is 2·24596 + 4 = 49196 steps.
    QCOMPARE(steps.size(), 2 * run + 4);

    const double R = D / 2;
    QCOMPARE(steps[0], (nevik::PathStep{StepKind::MoveTo, {0, R}, true}));
    // The first sample, x = 0, gives cos 0 = 1, so the first line goes to the point the pen
    // started on.
    QCOMPARE(steps[1], (nevik::PathStep{StepKind::LineTo, {0, R}, false}));
    QCOMPARE(steps[run], (nevik::PathStep{StepKind::MoveTo, {0, -R}, true}));
    for (std::size_t i = 1; i < run; ++i)
        QCOMPARE(steps[i].kind, StepKind::LineTo);

    // The closing lines: from the upper end over (L, R) and (L, -R) to the lower end.
    const Point end = upper.back();
    // This pen move does not start a run; only the two opening moves set startsRun.
    QCOMPARE(steps[2 * run], (nevik::PathStep{StepKind::MoveTo, end, false}));
    QCOMPARE(steps[2 * run + 1].point, (Point{L, R}));
    QCOMPARE(steps[2 * run + 2].point, (Point{L, -R}));
    QCOMPARE(steps[2 * run + 3].point, (Point{end.x, -end.y}));

    // Drawn points lie strictly above the chamfer, in increasing x.
    for (std::size_t i = 0; i < upper.size(); ++i) {
        // The comparison is made in extended precision, as the path makes it, so points right at
        // the border are judged the same way.
        QVERIFY(Extended(upper[i].x) - (Extended(L) - Extended(R)) < upper[i].y);
        if (i > 0)
            QVERIFY(upper[i].x > upper[i - 1].x);
    }
}

void tst_Outline::meetingPoint()
{
    const nevik::Path path = nevik::OutlinePath(15, 30);
    const Point end = path.upperRun().back();
    // Near 24.59 the curve 7.5·cos(3x°) falls to the line x − 22.5, both at about 2.09.
    QVERIFY2(std::fabs(end.x - 24.59) < 0.005, qPrintable(QString::number(end.x)));
    QVERIFY2(std::fabs(end.y - 2.09) < 0.005, qPrintable(QString::number(end.y)));
    // Every sample up to the meeting point is drawn: one line step per 0.001 cm.
    QCOMPARE(path.upperRun().size(), std::size_t(24595));
}

void tst_Outline::lowerRunMirrorsUpper_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");

    QTest::newRow("default element") << 15.0 << 30.0;
    QTest::newRow("thin and long") << 1.3 << 97.7;
    QTest::newRow("diameter above twice the length") << 40.0 << 10.0;
    QTest::newRow("odd decimals") << 7.3 << 12.35;
}

void tst_Outline::lowerRunMirrorsUpper()
{
    QFETCH(double, D);
    QFETCH(double, L);
    const nevik::Path path = nevik::OutlinePath(D, L);
    const auto steps = stepsOf(path);
    const std::size_t run = path.upperRun().size() + 1;
    const auto direct = lowerRunDirect(D, L);
    QCOMPARE(direct.size(), path.upperRun().size());
    for (std::size_t i = 0; i < direct.size(); ++i)
        QCOMPARE(steps[run + 1 + i].point, direct[i]);
}

void tst_Outline::boundIsRoundedLength_data()
{
    QTest::addColumn<double>("L");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("bound");

    QTest::newRow("30.4 rounds down") << 30.4 << 30 << 30;
    // The rounding sends halves to the even neighbour: 30.5 goes to 30 and 31.5 goes to 32.
    QTest::newRow("30.5 rounds to even 30") << 30.5 << 30 << 30;
    QTest::newRow("30.6 rounds up past L") << 30.6 << 31 << 31;
    QTest::newRow("31.5 rounds to even 32") << 31.5 << 32 << 32;
}

void tst_Outline::boundIsRoundedLength()
{
    QFETCH(double, L);
    QFETCH(int, lastRow);
    QFETCH(int, bound);

    const nevik::RowList list = nevik::CoordinateRows(15, L);
    QCOMPARE(list.rows.size(), std::size_t(lastRow + 1));
    QCOMPARE(list.rows.back().x, double(lastRow));

    // The samples stop just below the bound; the closing lines still go to L.
    const nevik::Path path = nevik::OutlinePath(15, L);
    double lastSample = 0;
    {
        // Replay the sampling to find the last x the loop computed.
        double x = 0.0;
        do {
            lastSample = x;
            x = nevik::toDouble(nevik::add(x, 0.001L));
        } while (Extended(bound) > x);
    }
    // The sum of repeated 0.001 steps in double drifts, so the last sample lies within 0.002 below
    // the bound rather than exactly at bound − 0.001.
    QVERIFY(lastSample < bound && lastSample > bound - 0.002);
    QVERIFY(path.upperRun().back().x <= lastSample);
    // The (L, R) closing line is the third step from the end and uses L itself, not the rounded
    // bound.
    QCOMPARE(path[path.size() - 3].point.x, L);
}

void tst_Outline::negativeLengthDrawsNoRun()
{
    // With L = −5, the first sample has h = 0 − (−12.5) = 12.5, which exceeds y = 7.5, so it is
    // skipped. The bound of −5 then ends the loop.
    const nevik::Path path = nevik::OutlinePath(15, -5);
    QVERIFY(!path.faulted());
    QVERIFY(path.upperRun().empty());
    // Only the two pen moves: no closing lines to a made-up point.
    const auto steps = stepsOf(path);
    QCOMPARE(steps.size(), std::size_t(2));
    QCOMPARE(steps[0].point, (Point{0, 7.5}));
    QCOMPARE(steps[1].point, (Point{0, -7.5}));

    QVERIFY(nevik::CoordinateRows(15, -5).rows.empty());
}

void tst_Outline::derivedValues()
{
    // The ratio is L / D, so 30 / 15 gives 2.
    QCOMPARE(double(nevik::LengthRatio(15, 30)), 2.0);
    QCOMPARE(double(nevik::AntennaLength(30)), 0.6);
    QVERIFY(std::fabs(double(nevik::HalfWavePercent(0.6L, 7.1L)) - 2.842) < 0.0005);
    // Doubling the frequency doubles the percentage.
    QVERIFY(std::fabs(double(nevik::HalfWavePercent(0.6L, 14.2L)) - 5.684) < 0.0005);
    // The height is 1004 divided by the ratio, rounded to an integer: 1004 / 1.43 ≈ 702.1 gives
    // 702.
    QCOMPARE(qint64(nevik::ChartHeightFor(1004, 2)), qint64(502));
    QCOMPARE(qint64(nevik::ChartHeightFor(1004, 1.43L)), qint64(702));
    QCOMPARE(qint64(nevik::ChartHeightFor(1004, 0.5L)), qint64(2008));
}

void tst_Outline::faults_data()
{
    QTest::addColumn<Compute>("compute");
    QTest::addColumn<QString>("text");

    const QString invalid = "Invalid floating point operation";
    const QString zeroDiv = "Floating point division by zero";

    // A zero length makes the first angle 0·90/0, a 0/0, which is reported as an invalid operation
    // and not as a division by zero.
    QTest::newRow("zero length in the path") << Compute([] { nevik::OutlinePath(15, 0).throwIfFaulted(); }) << invalid;
    QTest::newRow("zero length in the rows")
        << Compute([] { nevik::CoordinateRows(15, 0).throwIfFaulted(); }) << invalid;
    QTest::newRow("zero diameter in the ratio") << Compute([] { nevik::LengthRatio(0, 30); }) << zeroDiv;
    QTest::newRow("zero ratio in the height") << Compute([] { nevik::ChartHeightFor(1004, 0); }) << zeroDiv;
    QTest::newRow("zero frequency in the percentage") << Compute([] { nevik::HalfWavePercent(0.6L, 0); }) << zeroDiv;
    // 1e19 exceeds the int64 range, so rounding the bound fails as an invalid operation.
    QTest::newRow("length beyond 64 bits in the rows")
        << Compute([] { nevik::CoordinateRows(15, 1e19L).throwIfFaulted(); }) << invalid;
    QTest::newRow("length beyond 64 bits in the path")
        << Compute([] { nevik::OutlinePath(15, 1e19L).throwIfFaulted(); }) << invalid;
    // 1004 / 1e-17 is about 1e20, too large for a 64-bit height.
    QTest::newRow("height beyond 64 bits") << Compute([] { nevik::ChartHeightFor(1004, 1e-17L); }) << invalid;
    // 1e400 fits in long double but not in double, so the overflow appears when a value is
    // narrowed to double.
    QTest::newRow("diameter beyond the double range")
        << Compute([] { nevik::OutlinePath(1e400L, 30).throwIfFaulted(); }) << "Floating point overflow";
}

void tst_Outline::faults()
{
    QFETCH(Compute, compute);
    QFETCH(QString, text);
    // The computation must throw; a normal return reaches QFAIL.
    try {
        compute();
        QFAIL("no fault raised");
    } catch (const nevik::FloatFault &fault) {
        QCOMPARE(QString::fromLatin1(fault.what()), text);
    }
}

void tst_Outline::faultKeepsPrefix()
{
    // Length 0 fails on the first sample: only the opening pen move exists.
    const nevik::Path zero = nevik::OutlinePath(15, 0);
    QCOMPARE(zero.size(), std::size_t(1));
    QCOMPARE(zero[0].point, (Point{0, 7.5}));
    std::size_t visited = 0;
    // forEachStep hands on the stored step before it raises the stored fault.
    QVERIFY_THROWS_EXCEPTION(nevik::FloatFault, zero.forEachStep([&](const nevik::PathStep &) { ++visited; }));
    QCOMPARE(visited, std::size_t(1));

    // A length beyond 64 bits fails when the bound is first rounded, after
    // the first sample was drawn.
    const nevik::Path huge = nevik::OutlinePath(15, 1e19L);
    // The stored steps are the opening pen move and the line to the first sample (0, R).
    QCOMPARE(huge.size(), std::size_t(2));
    QCOMPARE(huge[1].point, (Point{0, 7.5}));

    QVERIFY(nevik::CoordinateRows(15, 0).rows.empty());
}

void tst_Outline::limitsEndWithOutOfMemory()
{
    // Reached while sampling: the points that fit stay.
    const nevik::Path path = nevik::OutlinePath(15, 30, 22400);
    // The third argument caps the number of upper points; reaching it stops sampling and records
    // std::bad_alloc as the fault.
    QCOMPARE(path.upperRun().size(), std::size_t(22400));
    QCOMPARE(path.size(), std::size_t(22401)); // the pen move and the points that fit
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, path.throwIfFaulted());
    const nevik::Path full = nevik::OutlinePath(15, 30);
    // Truncating the run does not change any point already drawn.
    QVERIFY(std::equal(path.upperRun().begin(), path.upperRun().end(), full.upperRun().begin()));

    // Certain to be exceeded (22,500 samples lie before x = L - R): refused
    // before sampling.
    const nevik::Path refused = nevik::OutlinePath(15, 30, 100);
    QCOMPARE(refused.size(), std::size_t(1));
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, refused.throwIfFaulted());

    // For rows the cap counts rows, so 10 rows are kept before the fault.
    const nevik::RowList rows = nevik::CoordinateRows(15, 30, 10);
    QCOMPARE(rows.rows.size(), std::size_t(10));
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, rows.throwIfFaulted());

    // A limit that is not reached changes nothing.
    QVERIFY(!nevik::OutlinePath(15, 30, 24595).faulted());
    QVERIFY(!nevik::CoordinateRows(15, 30, 31).faulted());
}

// No QApplication is created; the tests need no event loop or GUI.
QTEST_APPLESS_MAIN(tst_Outline)
#include "tst_outline.moc"
