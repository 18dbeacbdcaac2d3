/*
 * Tests the thinned outline of an element of Diameter D and Length L against the drawn path. It
 * checks the distance bound, that corners and end points are kept exactly, and mirror symmetry. It
 * checks bit-for-bit agreement with the plain Douglas-Peucker in plain:: and with the sampled
 * taper's own run. It also checks refusals by their exception text, and that the progress callback
 * runs from 0 to 1 in order and can stop the work by throwing. The reference outline is rebuilt
 * from OutlinePath's steps alone, so it does not lean on the contour code under test.
 */
#include "Contour.h"
#include "OutlineStream.h"
#include "PlainThinning.h"
#include "SampleGrid.h"
#include "TaperThinning.h"
#include "Thinning.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>

using nevik::Point;

namespace {

// The outline as the chart draws it, every step, plus the x = 0 edge:
// assembled here from the path alone, independently of the contour code.
std::vector<std::vector<Point>> drawnPolylines(double D, double L)
{
    std::vector<std::vector<Point>> lines;
    // Each MoveTo opens a new polyline and every step, the MoveTo included, appends its point to
    // the newest one. The path's first step must therefore be a MoveTo, or lines.back() would act
    // on an empty vector.
    nevik::OutlinePath(D, L).forEachStep([&](const nevik::PathStep &step) {
        if (step.kind == nevik::StepKind::MoveTo)
            lines.emplace_back();
        lines.back().push_back(step.point);
    });
    // The axis edge is appended last, so lines[0] and lines[1] stay the path's own polylines,
    // which later tests index directly.
    lines.push_back({{0, D / 2}, {0, -D / 2}});
    return lines;
}

// Projects p onto the line through a and b and clamps the parameter to [0, 1], so points beyond an
// end measure to that end. Example: a = (0, 0), b = (2, 0), p = (3, 1) gives t = 1.5, clamped to
// 1, and a distance of hypot(1, 1) ≈ 1.414.
double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A zero-length segment has len2 = 0, so t is 0 and the result is simply the distance to a.
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The modulo wraps the last vertex back to the first, so the closing edge of the polygon counts
// too. An empty polygon returns INFINITY.
double distanceToPolygon(Point p, const std::vector<Point> &polygon)
{
    double best = INFINITY;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        best = std::min(best, distanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    return best;
}

// Uses Point's own equality, with no tolerance: a corner moved by any amount is not found.
bool holds(const std::vector<Point> &points, Point p)
{
    return std::find(points.begin(), points.end(), p) != points.end();
}

// Returns the what() text of any std::exception thrown by f, or the "<no error>" marker when f
// returns. Exceptions not derived from std::exception pass straight through.
template <class F>
QString errorOf(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

QString errorOf(double D, double L)
{
    // The contour is built and thrown away; only its exception text matters.
    return errorOf([&] { nevik::ThinnedContour(D, L); });
}

} // namespace

class tst_Contour : public QObject {
    Q_OBJECT

private slots:
    void thinnedStaysOnTheDrawnOutline_data();
    void thinnedStaysOnTheDrawnOutline();
    void keepsCornersAndEndPointsExactly_data();
    void keepsCornersAndEndPointsExactly();
    void fullContourIsTheDrawnOutline();
    void thinsToThePlainWaysVertices_data();
    void thinsToThePlainWaysVertices();
    void sampleGridIsTheSteppedSamples();
    void sampledTaperThinsAsTheWholeRun_data();
    void sampledTaperThinsAsTheWholeRun();
    void noContour_data();
    void noContour();
    void checkPassesWhatHasAContour_data() { thinnedStaysOnTheDrawnOutline_data(); }
    void checkPassesWhatHasAContour();
    void checkRefusesARunBeyondThePointCap_data();
    void checkRefusesARunBeyondThePointCap();
    void progressRunsFromStartToEnd_data() { thinnedStaysOnTheDrawnOutline_data(); }
    void progressRunsFromStartToEnd();
    void progressCanStopTheWork();
    void lengthBeyondTheContour_data();
    void lengthBeyondTheContour();
};

// These rows are shared by the deviation, corner, check and progress tests through their _data
// slots.
void tst_Contour::thinnedStaysOnTheDrawnOutline_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::newRow("default element") << 15.0 << 30.0;
    QTest::newRow("Length rounding down, runs stop below 30") << 15.0 << 30.4;
    QTest::newRow("Length rounding up, runs pass L") << 15.0 << 30.6;
    QTest::newRow("Diameter above twice the Length") << 40.0 << 15.0;
    QTest::newRow("long thin element") << 2.0 << 100.0;
    QTest::newRow("widest field values") << 50.0 << 100.0;
    QTest::newRow("small element") << 1.0 << 1.5;
}

// The largest distance from any drawn point to the thinned contour, over the
// whole drawn outline (the lines between points lie within the same bound).
void tst_Contour::thinnedStaysOnTheDrawnOutline()
{
    QFETCH(double, D);
    QFETCH(double, L);
    // Measures every drawn point against the thinned polygon, closing edge included, and keeps the
    // largest distance.
    const std::vector<Point> thinned = nevik::ThinnedContour(D, L);
    double worst = 0;
    std::size_t drawn = 0;
    for (const auto &line : drawnPolylines(D, L)) {
        for (const Point &p : line) {
            worst = std::max(worst, distanceToPolygon(p, thinned));
            ++drawn;
        }
    }
    // Distances are in cm, so multiplying by 10 prints millimetres.
    qInfo("D %g L %g: %zu drawn points, %zu kept, largest deviation %.6f mm", D, L, drawn, thinned.size(),
          worst * 10);
    QVERIFY2(worst <= nevik::ContourTolerance, qPrintable(QString::number(worst * 10) + " mm"));
    // Thinning must leave out at least one point of the full contour.
    QVERIFY(thinned.size() < nevik::FullContour(D, L).size());
}

void tst_Contour::keepsCornersAndEndPointsExactly_data()
{
    thinnedStaysOnTheDrawnOutline_data();
}

void tst_Contour::keepsCornersAndEndPointsExactly()
{
    QFETCH(double, D);
    QFETCH(double, L);
    const auto lines = drawnPolylines(D, L);
    // The last points of the first two drawn polylines are the ends of the two halves, which must
    // survive thinning unchanged.
    const Point upperEnd = lines[0].back();
    const Point lowerEnd = lines[1].back();
    const std::vector<Point> thinned = nevik::ThinnedContour(D, L);
    const std::vector<Point> full = nevik::FullContour(D, L);
    const double R = D / 2;
    QCOMPARE(thinned.front(), (Point{0, R}));
    QCOMPARE(thinned.back(), (Point{0, -R}));
    // The two ends and the corners at x = L are looked for by exact equality, not by nearness.
    for (const Point corner : {upperEnd, Point{L, R}, Point{L, -R}, lowerEnd})
        QVERIFY2(holds(thinned, corner), qPrintable(QStringLiteral("(%1, %2)").arg(corner.x).arg(corner.y)));
    // Nothing is moved, only left out, and the halves stay mirror images.
    for (std::size_t i = 0; i < thinned.size(); ++i) {
        QVERIFY(holds(full, thinned[i]));
        // Vertex i and vertex size-1-i must be mirror images in y. With an odd count the middle
        // vertex meets itself, so its y must equal its own negation, which holds only for zero.
        const Point mirror = thinned[thinned.size() - 1 - i];
        QCOMPARE(mirror, (Point{thinned[i].x, -thinned[i].y}));
    }
}

void tst_Contour::fullContourIsTheDrawnOutline()
{
    const auto lines = drawnPolylines(15, 30);
    // The helper's comment notes that lines[0] starts with (0, R); only the points after it are
    // taken here.
    std::vector<Point> expected(lines[0].begin() + 1, lines[0].end()); // the first sample is (0, R)
    // Only the interior points of lines[2] are taken; its first and last points are dropped.
    expected.insert(expected.end(), lines[2].begin() + 1, lines[2].end() - 1);
    // lines[1] is walked backwards, and rend() - 1 stops before its first element, so the lower
    // half runs in reverse order after the upper.
    expected.insert(expected.end(), lines[1].rbegin(), lines[1].rend() - 1);
    QCOMPARE(nevik::FullContour(15, 30), expected);
}

void tst_Contour::thinsToThePlainWaysVertices_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("tolerance");
    // The tolerance column lets one element be thinned at several tolerances. The negative row is
    // also checked against the full contour below.
    const double t = nevik::ContourTolerance;
    QTest::newRow("default element") << 15.0 << 30.0 << t;
    QTest::newRow("Length rounding down, runs stop below 30") << 15.0 << 30.4 << t;
    QTest::newRow("Length rounding up, runs pass L") << 15.0 << 30.6 << t;
    QTest::newRow("Diameter above twice the Length") << 40.0 << 15.0 << t;
    QTest::newRow("long thin element") << 2.0 << 100.0 << t;
    QTest::newRow("widest field values") << 50.0 << 100.0 << t;
    QTest::newRow("small element") << 1.0 << 1.5 << t;
    QTest::newRow("Length 1000") << 15.0 << 1000.0 << t;
    QTest::newRow("fractional inputs") << 7.3 << 41.7 << t;
    QTest::newRow("Length below one, no whole sample past 0") << 3.0 << 0.4 << t;
    QTest::newRow("Diameter far above the Length") << 1e6 << 20.0 << t;
    // The tolerance is scaled down to the element's size, so the thinning still has a decision to
    // make.
    QTest::newRow("microscopic element, squared distances subnormal") << 1e-160 << 1.0 << 1e-170;
    QTest::newRow("no tolerance: only collinear points go") << 15.0 << 30.0 << 0.0;
    QTest::newRow("coarse tolerance, few vertices") << 15.0 << 30.0 << 0.1;
    QTest::newRow("tolerance above the Diameter: ends and corners") << 15.0 << 30.0 << 100.0;
    QTest::newRow("tolerance below zero keeps every vertex") << 15.0 << 30.0 << -1.0;

    // Where the sampling bound ends the run a sample before, at or after
    // the meeting point, whichever decides the end point.
    QTest::newRow("meeting point a sample past the bound") << 0.8148824 << 30.4 << t;
    QTest::newRow("meeting point at the bound") << 0.81688242846357857 << 30.4 << t;
    QTest::newRow("meeting point a sample before the bound") << 0.8188824 << 30.4 << t;
    QTest::newRow("Length 1000.3, meeting point at the bound") << 0.600282791753217 << 1000.3 << t;
    QTest::newRow("short element, meeting point at the bound") << 1.0793585489668396 << 2.4 << t;
    // The smallest and largest elements whose taper is thinned on its own
    // samples, and those just beyond, which thin the whole path.
    QTest::newRow("Diameter 1e-6") << 1e-6 << 30.0 << t;
    QTest::newRow("Diameter just below 1e-6") << 0.99e-6 << 30.0 << t;
    QTest::newRow("Diameter 1e-6, tolerance 0") << 1e-6 << 3.0 << 0.0;
    QTest::newRow("Diameter 2e6") << 2e6 << 30.0 << t;
    QTest::newRow("Diameter just above 2e6") << 2.01e6 << 30.0 << t;
    QTest::newRow("Length 1") << 15.0 << 1.0 << t;
    QTest::newRow("Length just below 1") << 15.0 << 0.99 << t;
    QTest::newRow("Length 3000, thin element") << 0.5 << 3000.0 << t;
    QTest::newRow("Length 1000, tolerance 0") << 15.0 << 1000.0 << 0.0;
    QTest::newRow("Length 1000, tolerance a thousandth of a micron") << 15.0 << 1000.0 << 1e-7;
    QTest::newRow("Length 1000, coarse tolerance") << 15.0 << 1000.0 << 0.1;
    // Twenty-five D and L pairs, each run at the standard and at a fine tolerance, make fifty more
    // rows.
    for (const double D : {0.3, 4.7, 15.0, 61.0, 333.3}) {
        for (const double L : {1.7, 12.5, 30.0, 97.3, 420.0}) {
            QTest::addRow("D %g L %g", D, L) << D << L << t;
            QTest::addRow("D %g L %g, fine tolerance", D, L) << D << L << 1e-6;
        }
    }
}

// Bit for bit the vertices the plain Douglas-Peucker keeps, where a few
// units in the last place of a distance would pick another point.
void tst_Contour::thinsToThePlainWaysVertices()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(double, tolerance);
    // An empty result from the plain way marks an element it refuses.
    const std::vector<Point> expected = plain::thinnedContour(D, L, tolerance);
    std::vector<Point> thinned;
    try {
        // NoContour is swallowed and leaves thinned empty, so a refusal is caught by the size
        // checks below rather than aborting the test.
        thinned = nevik::ThinnedContour(D, L, tolerance);
    } catch (const nevik::NoContour &) {
    }
    // If the plain way refuses, the code under test must refuse as well. The next check then still
    // fails such a row, so every row listed must have a contour.
    QVERIFY2(!expected.empty() || thinned.empty(), "an element the plain way refuses");
    QCOMPARE(thinned.size(), expected.size());
    QVERIFY(!thinned.empty());
    for (std::size_t i = 0; i < thinned.size(); ++i) {
        // memcmp demands identical bits rather than ==, so even -0.0 against 0.0 or a one-ulp
        // difference is reported, with 17 significant digits.
        QVERIFY2(std::memcmp(&thinned[i], &expected[i], sizeof(Point)) == 0,
                 qPrintable(QStringLiteral("vertex %1: (%2, %3), want (%4, %5)")
                                .arg(i)
                                .arg(thinned[i].x, 0, 'g', 17)
                                .arg(thinned[i].y, 0, 'g', 17)
                                .arg(expected[i].x, 0, 'g', 17)
                                .arg(expected[i].y, 0, 'g', 17)));
    }
    // With a negative tolerance no vertex may be dropped at all.
    if (tolerance < 0)
        QCOMPARE(thinned, nevik::FullContour(D, L));
}

// The grid's samples are one fixed sequence for every element, so checking
// each of them against the path's own stepping covers every run there is.
void tst_Contour::sampleGridIsTheSteppedSamples()
{
    const nevik::SampleGrid grid;
    // The grid must hold more than a thousand times Reach samples.
    QVERIFY(grid.size() > 1000 * nevik::SampleGrid::Reach);
    double x = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double found = grid[i];
        // Sample i must match, bit for bit, the value reached by calling nextSample i times from
        // 0.
        if (std::memcmp(&found, &x, sizeof x) != 0)
            QFAIL(qPrintable(QStringLiteral("sample %1: %2, stepping gives %3")
                                 .arg(i)
                                 .arg(found, 0, 'g', 17)
                                 .arg(x, 0, 'g', 17)));
        x = nevik::detail::nextSample(x);
    }
    // The grid's last sample must reach at least Reach.
    QVERIFY(grid[grid.size() - 1] >= nevik::SampleGrid::Reach);
}

void tst_Contour::sampledTaperThinsAsTheWholeRun_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("default element, no tolerance") << 15.0 << 30.0 << 0.0;
    QTest::newRow("default element, a thousandth of a micron") << 15.0 << 30.0 << 1e-7;
    QTest::newRow("Diameter 1e-6, no tolerance") << 1e-6 << 3.0 << 0.0;
    QTest::newRow("Diameter 1e-6, tolerance near its rounding") << 1e-6 << 20.0 << 1e-15;
    QTest::newRow("Diameter 2e6, fine tolerance") << 2e6 << 30.0 << 1e-9;
    QTest::newRow("Diameter far above the Length, no tolerance") << 1e6 << 2.0 << 0.0;
    QTest::newRow("Length 1, no tolerance") << 15.0 << 1.0 << 0.0;
    QTest::newRow("Length 1000, fine tolerance") << 15.0 << 1000.0 << 1e-6;
    QTest::newRow("Length 5000, the longest") << 15.0 << 5000.0 << nevik::ContourTolerance;
    QTest::newRow("Length 5000, thin element") << 0.1 << 5000.0 << nevik::ContourTolerance;
}

// Thinned on demand, the run keeps the whole run's vertices, and reports
// its progress at the same points, for any tolerance, also those for which
// the exports would rather compute the whole path.
void tst_Contour::sampledTaperThinsAsTheWholeRun()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(double, tolerance);
    const nevik::Path path = nevik::OutlinePath(D, L);
    std::vector<Point> run;
    // Collects the first polyline only: step 0 and the LineTo steps that follow it, stopping at
    // the next MoveTo. Each point goes through plain::appendDistinct.
    for (std::size_t i = 0; i < path.size() && (i == 0 || path[i].kind == nevik::StepKind::LineTo); ++i)
        plain::appendDistinct(run, path[i].point);
    const std::vector<Point> expected = plain::simplify(run, tolerance);
    std::vector<double> expectedProgress;
    // Thinning that same run as a whole records the progress values the sampled taper must
    // reproduce.
    nevik::ThinRun({run.data(), run.size(), run.front()}, tolerance,
                   [&](double done) { expectedProgress.push_back(done); });

    nevik::SampledTaper taper;
    QVERIFY(taper.sample(D, L));
    std::vector<double> progress;
    // sample must succeed first; thin then works from what was sampled.
    const std::vector<Point> thinned = taper.thin(tolerance, [&](double done) { progress.push_back(done); });
    QCOMPARE(thinned.size(), expected.size());
    // The vertices are compared as raw memory, so any bit of difference fails the test.
    QVERIFY(std::memcmp(thinned.data(), expected.data(), thinned.size() * sizeof(Point)) == 0);
    QCOMPARE(progress, expectedProgress);
    // The corners are the points of the path's third-last and second-last steps.
    QCOMPARE(taper.upperCorner(), path[path.size() - 3].point);
    QCOMPARE(taper.lowerCorner(), path[path.size() - 2].point);
}

void tst_Contour::noContour_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<QString>("error");
    // Length 0 is expected to fail with a floating-point error, not with the refusal text the
    // negative rows get.
    QTest::newRow("Length 0 is the model's fault") << 15.0 << 0.0 << "Invalid floating point operation";
    QTest::newRow("negative Length") << 15.0 << -5.0 << "No outline to export for a Length of -5 cm";
    QTest::newRow("negative fractional Length") << 15.0 << -0.25 << "No outline to export for a Length of -0.25 cm";
    QTest::newRow("Diameter 0") << 0.0 << 30.0 << "No outline to export for a Diameter of 0 cm";
    QTest::newRow("negative Diameter") << -3.0 << 30.0 << "No outline to export for a Diameter of -3 cm";
}

void tst_Contour::noContour()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(QString, error);
    QCOMPARE(errorOf(D, L), error);
    // CheckContour must refuse with the very same text as building the contour, so a caller can
    // check without building.
    QCOMPARE(errorOf([&] { nevik::CheckContour(D, L); }), error);
}

void tst_Contour::checkPassesWhatHasAContour()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QCOMPARE(errorOf([&] { nevik::CheckContour(D, L); }), QStringLiteral("<no error>"));
}

void tst_Contour::checkRefusesARunBeyondThePointCap_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::newRow("60 m, past the cap") << 15.0 << 6000.0;
    QTest::newRow("a kilometre") << 15.0 << 100000.0;
}

void tst_Contour::checkRefusesARunBeyondThePointCap()
{
    QFETCH(double, D);
    QFETCH(double, L);
    // No fixed text is required, only that a refusal happens and that CheckContour gives the same
    // one.
    const QString refusal = errorOf(D, L);
    QVERIFY(refusal != QStringLiteral("<no error>"));
    QCOMPARE(errorOf([&] { nevik::CheckContour(D, L); }), refusal);
}

void tst_Contour::progressRunsFromStartToEnd()
{
    QFETCH(double, D);
    QFETCH(double, L);
    std::vector<double> seen;
    const auto note = [&seen](double done) { seen.push_back(done); };
    const auto thinned = nevik::ThinnedContour(D, L, nevik::ContourTolerance, note);
    // Passing a progress callback must not change the vertices kept.
    QCOMPARE(thinned, nevik::ThinnedContour(D, L));
    // At least three reports, starting at exactly 0.0 and ending at exactly 1.0. is_sorted allows
    // repeated values but no step back.
    QVERIFY(seen.size() > 2);
    QCOMPARE(seen.front(), 0.0);
    QCOMPARE(seen.back(), 1.0);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
}

void tst_Contour::progressCanStopTheWork()
{
    // Stop does not derive from std::exception, so the throw must come out of ThinnedContour
    // unchanged.
    struct Stop {};
    int calls = 0;
    const auto stopHalfway = [&](double done) {
        ++calls;
        if (done > 0.5)
            throw Stop{};
    };
    QVERIFY_THROWS_EXCEPTION(Stop, nevik::ThinnedContour(15, 30, nevik::ContourTolerance, stopHalfway));
    // More than two calls show that the callback ran on past the first reports before it stopped
    // the work.
    QVERIFY(calls > 2);
}

void tst_Contour::lengthBeyondTheContour_data()
{
    // The run holds a point per 0.001 cm up to where the taper meets the
    // chamfer, somewhere past L - R: every Length up to 5000 cm fits.
    const QString tooLong = QStringLiteral("The outline is too long to export: at most 5000 cm of Length");
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<QString>("error");
    // Each "<no error>" row must build without any refusal.
    QTest::newRow("the longest Length said") << 15.0 << 5000.0 << "<no error>";
    QTest::newRow("wide element a little longer") << 50.0 << 5020.0 << "<no error>";
    QTest::newRow("run ends at its cap while sampling") << 15.0 << 5040.0 << tooLong;
    QTest::newRow("run refused before sampling") << 15.0 << 10000.0 << tooLong;
    // A Diameter of 0 is refused before the Length is weighed, so its message wins even at 10000
    // cm.
    QTest::newRow("Diameter 0 far beyond: no outline comes first") << 0.0 << 10000.0
                                                                   << "No outline to export for a Diameter of 0 cm";
}

void tst_Contour::lengthBeyondTheContour()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(QString, error);
    QCOMPARE(errorOf(D, L), error);
}

QTEST_APPLESS_MAIN(tst_Contour)
#include "tst_contour.moc"
