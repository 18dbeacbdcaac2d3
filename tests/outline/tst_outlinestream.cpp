// The outline handed on step by step and row by row: the same values, bit
// for bit, as the stored path and rows and as the direct extended
// computation; faults, refusals, progress and a consumer's own stop.

#include "Outline.h"
#include "OutlineStream.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

using nevik::Extended;
using nevik::Point;
using nevik::StepKind;

Q_DECLARE_METATYPE(nevik::Extended)

class tst_OutlineStream : public QObject {
    Q_OBJECT

private slots:
    void streamedPathIsThePath_data();
    void streamedPathIsThePath();
    void streamedRowsAreTheRows_data();
    void streamedRowsAreTheRows();
    void inputFaultsComeBeforeRefusal_data();
    void inputFaultsComeBeforeRefusal();
    void streamedProgressRises();
    void everySampleIsTheExtendedComputation_data();
    void everySampleIsTheExtendedComputation();
};

// Collects what a stream hands on; optionally throws after `stopAfter` steps.
struct StepRecorder {
    std::vector<nevik::PathStep> steps;
    std::vector<double> done;
    std::size_t stopAfter = std::numeric_limits<std::size_t>::max();

    void moveTo(Point p, bool startsRun) { add({StepKind::MoveTo, p, startsRun}); }
    void lineTo(Point p) { add({StepKind::LineTo, p, false}); }
    void row(Point p) { add({StepKind::LineTo, p, false}); }
    void progressed(double d) { done.push_back(d); }
    void add(const nevik::PathStep &s)
    {
        if (steps.size() == stopAfter)
            throw std::runtime_error("consumer stops");
        steps.push_back(s);
    }
};

struct ProgressRecorder : StepRecorder {
    void progress(double done) { progressed(done); }
};

// Keeps the steps and mirrors the lower run from them, as the chart does.
struct MirroringRecorder : ProgressRecorder {
    std::optional<std::size_t> upperRun;
    std::size_t mirrorCalls = 0;

    void moveTo(Point p, bool startsRun)
    {
        StepRecorder::moveTo(p, startsRun);
        if (startsRun && !upperRun)
            upperRun = steps.size();
    }
    void mirrorLines(std::size_t first, std::size_t count)
    {
        ++mirrorCalls;
        for (std::size_t i = *upperRun + first; i < *upperRun + first + count; ++i) {
            const nevik::PathStep upper = steps.at(i);
            QVERIFY(upper.kind == StepKind::LineTo);
            lineTo({upper.point.x, -upper.point.y});
        }
    }
};

static void lengthCases()
{
    QTest::addColumn<Extended>("D");
    QTest::addColumn<Extended>("L");
    QTest::newRow("defaults") << Extended(15) << Extended(30);
    QTest::newRow("length 30.4") << Extended(15) << Extended(30.4L);
    QTest::newRow("length 30.6") << Extended(15) << Extended(30.6L);
    QTest::newRow("length 30.5, halves to even") << Extended(15) << Extended(30.5L);
    QTest::newRow("diameter 60") << Extended(60) << Extended(30);
    QTest::newRow("length 100") << Extended(15) << Extended(100);
    QTest::newRow("length 1000") << Extended(15) << Extended(1000);
    QTest::newRow("diameter beyond twice the length") << Extended(70) << Extended(30);
    QTest::newRow("negative length") << Extended(15) << Extended(-5);
    QTest::newRow("negative diameter") << Extended(-15) << Extended(30);
    QTest::newRow("zero diameter") << Extended(0) << Extended(3);
    QTest::newRow("early meeting, long") << Extended(2e9L) << Extended(1e5L);
}

// The first of `steps` that is not the path's step, bit for bit (the sign
// of a zero included); -1 when all of them are.
static long long firstDifference(const std::vector<nevik::PathStep> &steps, const nevik::Path &path)
{
    for (std::size_t i = 0; i < steps.size() && i < path.size(); ++i) {
        const nevik::PathStep want = path[i];
        const nevik::PathStep &got = steps[i];
        if (got.kind != want.kind || got.startsRun != want.startsRun
            || std::memcmp(&got.point, &want.point, sizeof(Point)) != 0)
            return static_cast<long long>(i);
    }
    return -1;
}

void tst_OutlineStream::streamedPathIsThePath_data()
{
    lengthCases();
}

void tst_OutlineStream::streamedPathIsThePath()
{
    QFETCH(Extended, D);
    QFETCH(Extended, L);
    const nevik::Path path = nevik::OutlinePath(D, L);
    StepRecorder streamed;
    nevik::StreamOutlinePath(D, L, nevik::Unlimited, streamed);
    QCOMPARE(streamed.steps.size(), path.size());
    QCOMPARE(firstDifference(streamed.steps, path), -1);

    // A sink that mirrors the lower run gets the same steps, and progress
    // that still rises to the end.
    MirroringRecorder mirrored;
    nevik::StreamOutlinePath(D, L, nevik::Unlimited, mirrored);
    QCOMPARE(mirrored.steps.size(), path.size());
    QCOMPARE(firstDifference(mirrored.steps, path), -1);
    QCOMPARE(mirrored.mirrorCalls > 0, !path.upperRun().empty());
    QVERIFY(std::is_sorted(mirrored.done.begin(), mirrored.done.end()));
    if (path.upperRun().size() > 1024)
        QCOMPARE(mirrored.done.back(), 1.0);
}

void tst_OutlineStream::streamedRowsAreTheRows_data()
{
    lengthCases();
}

void tst_OutlineStream::streamedRowsAreTheRows()
{
    QFETCH(Extended, D);
    QFETCH(Extended, L);
    const nevik::RowList rows = nevik::CoordinateRows(D, L);
    StepRecorder streamed;
    nevik::StreamCoordinateRows(D, L, nevik::Unlimited, streamed);
    QCOMPARE(streamed.steps.size(), rows.rows.size());
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        QVERIFY(std::memcmp(&streamed.steps[i].point, &rows.rows[i], sizeof(Point)) == 0);
}

void tst_OutlineStream::inputFaultsComeBeforeRefusal_data()
{
    QTest::addColumn<Extended>("L");
    QTest::addColumn<int>("stepsBefore");
    QTest::addColumn<bool>("rows");

    // A cap no run of these lengths could fit: the fault is still the one
    // raised. The path draws its first sample before the bound is rounded.
    const Extended twoTo63 = 9223372036854775808.0L;
    QTest::newRow("path, 2^63") << twoTo63 << 2 << false;
    QTest::newRow("path, 1e300") << Extended(1e300L) << 2 << false;
    QTest::newRow("path, zero") << Extended(0) << 1 << false;
    QTest::newRow("rows, 2^63") << twoTo63 << 0 << true;
    QTest::newRow("rows, 1e300") << Extended(1e300L) << 0 << true;
    QTest::newRow("rows, zero") << Extended(0) << 0 << true;
}

void tst_OutlineStream::inputFaultsComeBeforeRefusal()
{
    QFETCH(Extended, L);
    QFETCH(int, stepsBefore);
    QFETCH(bool, rows);

    StepRecorder streamed;
    try {
        if (rows)
            nevik::StreamCoordinateRows(15, L, 10, streamed);
        else
            nevik::StreamOutlinePath(15, L, 10, streamed);
        QFAIL("no fault");
    } catch (const nevik::FloatFault &f) {
        QCOMPARE(f.kind(), nevik::FaultKind::InvalidOperation);
    }
    QCOMPARE(streamed.steps.size(), std::size_t(stepsBefore));
    if (!rows) {
        const nevik::Path path = nevik::OutlinePath(15, L, 10);
        QCOMPARE(path.size(), std::size_t(stepsBefore));
        QVERIFY_THROWS_EXCEPTION(nevik::FloatFault, path.throwIfFaulted());
    }

    // Without a fault, the same cap refuses at once.
    StepRecorder refused;
    if (rows)
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, nevik::StreamCoordinateRows(15, 1e9L, 10, refused));
    else
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, nevik::StreamOutlinePath(15, 1e9L, 10, refused));
    QCOMPARE(refused.steps.size(), std::size_t(rows ? 0 : 1));
}

void tst_OutlineStream::streamedProgressRises()
{
    ProgressRecorder path;
    nevik::StreamOutlinePath(15, 100, nevik::Unlimited, path);
    QVERIFY(!path.done.empty());
    QVERIFY(std::is_sorted(path.done.begin(), path.done.end()));
    QVERIFY(path.done.front() > 0);
    QVERIFY(path.done.back() <= 1);
    QVERIFY(path.done.back() > 0.99);

    // A consumer's own exception ends the stream there, in the lower run
    // too when the consumer mirrors it.
    StepRecorder stopped;
    stopped.stopAfter = 5;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, nevik::StreamOutlinePath(15, 30, nevik::Unlimited, stopped));
    QCOMPARE(stopped.steps.size(), std::size_t(5));
    MirroringRecorder mirrorStopped;
    mirrorStopped.stopAfter = nevik::OutlinePath(15, 30).upperRun().size() + 100;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             nevik::StreamOutlinePath(15, 30, nevik::Unlimited, mirrorStopped));
    QCOMPARE(mirrorStopped.steps.size(), mirrorStopped.stopAfter);
}

// Every sample of the upper run and every row, each with its own
// cosl-based value, against what the path and the rows hold: the fast
// cosine must not change a single bit of a drawn or listed value. The runs
// are followed to their bound, not to the meeting point, so that the
// skipped samples' decisions are checked too.
void tst_OutlineStream::everySampleIsTheExtendedComputation_data()
{
    lengthCases();
}

void tst_OutlineStream::everySampleIsTheExtendedComputation()
{
    QFETCH(Extended, D);
    QFETCH(Extended, L);
    const Extended R = nevik::div(D, 2);
    const auto direct = [&](Extended x) {
        const Extended a = nevik::mul(nevik::div(nevik::mul(x, 90), L), nevik::DegToRad);
        return nevik::toDouble(nevik::mul(R, nevik::cosine(a)));
    };

    std::vector<Point> drawn;
    double x = 0.0;
    const std::int64_t bound = nevik::Round(L);
    std::size_t samples = 0;
    do {
        const double y = direct(x);
        if (nevik::sub(x, nevik::sub(L, R)) < y)
            drawn.push_back({x, y});
        x = nevik::toDouble(nevik::add(x, 0.001L));
        ++samples;
    } while (Extended(bound) > x && samples < 3'000'000);

    const nevik::Path path = nevik::OutlinePath(D, L);
    QCOMPARE(path.upperRun().size(), drawn.size());
    // memcmp may not be handed the null data of an empty run.
    QVERIFY(drawn.empty()
            || std::memcmp(path.upperRun().data(), drawn.data(), drawn.size() * sizeof(Point)) == 0);

    const nevik::RowList rows = nevik::CoordinateRows(D, L);
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        const Extended xi = Extended(i);
        const double p = direct(xi);
        const Extended h = nevik::sub(xi, nevik::sub(L, R));
        const double y = h >= p ? nevik::toDouble(h) : p;
        QVERIFY(std::memcmp(&rows.rows[i].y, &y, sizeof y) == 0);
    }
}

QTEST_APPLESS_MAIN(tst_OutlineStream)
#include "tst_outlinestream.moc"
