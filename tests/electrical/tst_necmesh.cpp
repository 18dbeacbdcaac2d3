/*
 * Qt data-driven tests for the dipole wire grid. Each row names an element or a band, and the slot
 * builds a mesh with meshSpacing, alongSpacing and makeDipoleMesh. It then checks the mesh's nodes
 * and wires, its panel area against the plate outline, and the rule texts from meshViolations. The
 * helpers in the anonymous namespace turn points into integer node keys, count wire ends per node
 * and measure panels, so nodes are compared exactly rather than as doubles. Other slots feed
 * meshViolations hand-made wires, bound the gap, and check withRadiusFactor against a fresh build.
 * The last slot runs every usual shape through planGrid's levels and the radius trials.
 */
#include "Band.h"
#include "WireRadius.h"
#include "GridPlan.h"
#include "Mesh.h"
#include "PlateOutline.h"

#include <QtTest>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

using namespace electrical;

// Registers FeedLayout and the wire list with Qt's meta-type system, which QTest::addColumn and
// QFETCH need for types that are not built in.
Q_DECLARE_METATYPE(electrical::FeedLayout)
Q_DECLARE_METATYPE(std::vector<electrical::Wire>)

namespace {

using Node = std::tuple<long long, long long>;
// Keys a point by x and y rounded to 1e-7 of a unit, so ends that differ only by rounding noise
// count as one node. z is left out, as every grid point is checked to lie at z = 0. With
// coordinates in metres, a point at 5 mm gets the key 50000.
Node node(Vec3 p) { return {std::llround(p.x * 1e7), std::llround(p.y * 1e7)}; }
double length(const Wire &w) { return std::hypot(w.b.x - w.a.x, w.b.y - w.a.y, w.b.z - w.a.z); }

// The element's point in its own frame (x along it from its x = 0 edge),
// for a point of the dipole's first element.
double along(const DipoleShape &s, double x)
{
    // gapCm / 200 is half the gap in metres, so u is the distance from the gap's edge: with the
    // default 1 cm gap, x = 0.005 gives u = 0. FlaredEnds counts from the far end instead, so the
    // same point gives 0.3 m for L = 30.
    const double u = x - s.gapCm / 200;
    return s.layout == FeedLayout::WideEdges ? u : s.lengthCm / 100 - u;
}

// A node where two wires meet counts 2; a dangling end counts 1.
std::map<Node, int> degrees(const Mesh &m)
{
    std::map<Node, int> n;
    for (const Wire &w : m.wires) {
        ++n[node(w.a)];
        ++n[node(w.b)];
    }
    return n;
}

// Shoelace area of the four corners in the xy plane; the absolute value gives the same result for
// either winding, e.g. 1 for a unit square.
double panelArea(const Panel &p)
{
    double a = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec3 &u = p.corners[i], &v = p.corners[(i + 1) % 4];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) / 2;
}

// The columns of a row that names an element: its Diameter, Length and gap
// in cm, and its layout.
void addElementColumns()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("gap");
    QTest::addColumn<FeedLayout>("layout");
}

// The element the current row names.
DipoleShape fetchedElement()
{
    // The four QFETCH names must match the columns addElementColumns adds, in name and type, or
    // the fetch fails at run time.
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(double, gap);
    QFETCH(FeedLayout, layout);
    return {D, L, gap, layout};
}

} // namespace

class tst_NecMesh : public QObject {
    Q_OBJECT

private slots:
    void gridFollowsTheContour_data();
    void gridFollowsTheContour();
    void spacingFollowsTheBand_data();
    void spacingFollowsTheBand();
    void alongSpacingFollowsTheBand_data();
    void alongSpacingFollowsTheBand();
    void rulesCatchABrokenGrid_data();
    void rulesCatchABrokenGrid();
    void refusesAGapOutOfRange_data();
    void refusesAGapOutOfRange();
    void radiusFactorChangedInPlace_data();
    void radiusFactorChangedInPlace();
    void slenderGridKeepsTheKernelRule_data();
    void slenderGridKeepsTheKernelRule();
    void usualShapesPassTheRules_data();
    void usualShapesPassTheRules();
};

void tst_NecMesh::gridFollowsTheContour_data()
{
    addElementColumns();
    // The rows cover both ends of the gap range, 0.1 and 10 cm, both layouts, and a short wide and
    // a long slim shape.
    QTest::newRow("default element, wide edges") << 15.0 << 30.0 << 1.0 << FeedLayout::WideEdges;
    QTest::newRow("default element, flared ends") << 15.0 << 30.0 << 1.0 << FeedLayout::FlaredEnds;
    QTest::newRow("narrowest gap") << 15.0 << 30.0 << 0.1 << FeedLayout::WideEdges;
    QTest::newRow("widest gap, flared ends") << 15.0 << 30.0 << 10.0 << FeedLayout::FlaredEnds;
    QTest::newRow("short wide element") << 20.0 << 12.0 << 1.0 << FeedLayout::WideEdges;
    QTest::newRow("long slim element") << 4.0 << 60.0 << 0.5 << FeedLayout::FlaredEnds;
}

void tst_NecMesh::gridFollowsTheContour()
{
    const DipoleShape shape = fetchedElement();
    // The spacing is chosen for the top of the default band for 7.1 MHz, in Hz, and the same
    // frequency judges the rules at the end.
    const double top = defaultBand(shape, 7.1).stopMHz * 1e6;
    const double s = meshSpacing(shape, top);
    const Mesh m = makeDipoleMesh(shape, s, 0.3);
    const PlateOutline plate = plateOutline(shape);
    // The gap in metres, used to place the feed and the meeting point.
    const double g = shape.gapCm / 100;

    // The feed: across the gap on the centre line, thin, the source in
    // its middle segment.
    const Wire &feed = m.wires.front();
    // The feed must be the first wire; the grid loop below starts at index 1 on that basis.
    QCOMPARE(feed.tag, m.feedTag);
    QCOMPARE(feed.a, (Vec3{-g / 2, 0, 0}));
    QCOMPARE(feed.b, (Vec3{g / 2, 0, 0}));
    QVERIFY(feed.radius <= FeedRadius);
    // With 5 segments the source sits on segment 3; an odd count puts a segment's middle, not a
    // joint, at the centre.
    QCOMPARE(m.feedSegment, (feed.segments + 1) / 2);
    QVERIFY(feed.segments % 2 == 1);

    const auto deg = degrees(m);
    // Both elements meet the feed at a node of the grid.
    QVERIFY(deg.at(node(feed.a)) >= 2);
    QVERIFY(deg.at(node(feed.b)) >= 2);
    // No loose ends: every node joins at least two wires, so that the
    // grid carries current everywhere.
    for (const auto &[n, count] : deg)
        QVERIFY2(count >= 2, qPrintable(QStringLiteral("a loose end at %1, %2")
                                            .arg(std::get<0>(n) * 1e-5).arg(std::get<1>(n) * 1e-5)));

    // Every wire lies inside the element's contour, mirrored for the other
    // element and with the centre line as its axis of symmetry.
    double nearFeed = 0;
    std::set<std::tuple<long long, long long, long long, long long>> seen;
    for (std::size_t i = 1; i < m.wires.size(); ++i) {
        const Wire &w = m.wires[i];
        // Each grid wire stays on its own side of the gap, tag 2 only where x > 0 and tag 3 only
        // where x < 0, so no grid wire crosses the centre.
        QVERIFY(w.tag == 2 || w.tag == 3);
        QVERIFY(length(w) > 0);
        QVERIFY(length(w) <= 1.5 * s);
        for (const Vec3 &p : {w.a, w.b}) {
            QCOMPARE(p.z, 0.0);
            QVERIFY((w.tag == 2) == (p.x > 0));
            // abs(p.x) folds the other element onto the first, so one outline serves both; the
            // 1e-12 and 1e-9 slack absorbs rounding at the edges.
            const double u = along(shape, std::abs(p.x));
            QVERIFY(u >= -1e-12 && u <= plate.length + 1e-12);
            QVERIFY(std::abs(p.y) <= plate.topAt(u) + 1e-9);
        }
        // Ordering the two keys gives a wire and its reverse the same entry, so a duplicate is
        // caught whichever way round it runs.
        Node na = node(w.a), nb = node(w.b);
        if (nb < na)
            std::swap(na, nb);
        QVERIFY2(seen.insert({std::get<0>(na), std::get<1>(na), std::get<0>(nb), std::get<1>(nb)}).second,
                 "two wires on the same two nodes");
        // nearFeed keeps the longest wire that ends on the feed's +x end.
        if (node(w.a) == node(feed.b) || node(w.b) == node(feed.b))
            nearFeed = std::max(nearFeed, length(w));
    }
    // The cells shrink towards the feed, to half the spacing, or where the
    // gap is wide, to the feed's own segment.
    QVERIFY2(nearFeed <= std::max(s / 2, length(feed) / feed.segments) * (1 + 1e-9),
             qPrintable(QStringLiteral("%1 cm by the feed").arg(nearFeed * 100)));

    // The meeting point of taper and chamfer, where the outline turns, is
    // a node on the edge.
    const double xm = g / 2 + (shape.layout == FeedLayout::WideEdges ? plate.meeting : plate.length - plate.meeting);
    QVERIFY(deg.count(node({xm, plate.topAt(plate.meeting), 0})));
    // The other element is the first turned half a turn about the origin, so its meeting node is
    // at (-xm, -y), not a mirror in y alone.
    QVERIFY(deg.count(node({-xm, -plate.topAt(plate.meeting), 0})));

    // The cells cover each element's area, once.
    double area[2] = {0, 0};
    for (const Panel &p : platePanels(m))
        area[p.conductor] += panelArea(p);
    double contourArea = 0;
    for (std::size_t i = 0; i + 1 < plate.x.size(); ++i)
        contourArea += (plate.x[i + 1] - plate.x[i]) * (plate.top[i] + plate.top[i + 1]);
    // The panels must match the outline to within 2 %, and the second element must match the
    // first.
    QVERIFY2(std::abs(area[0] / contourArea - 1) < 0.02, qPrintable(QString::number(area[0] / contourArea)));
    QCOMPARE(area[1], area[0]);

    const auto broken = meshViolations(m, top);
    QVERIFY2(broken.empty(), broken.empty() ? "" : broken.front().c_str());
}

void tst_NecMesh::spacingFollowsTheBand_data()
{
    QTest::addColumn<double>("topMHz");
    QTest::addColumn<double>("expectedCm");
    // At 368.6 MHz a twentieth of the wavelength is 29979.2458 / 368.6 / 20, about 4.07 cm, larger
    // than the 1.875 cm expected. At 1 GHz the twentieth, about 1.499 cm, is what comes out.
    QTest::newRow("the default band: the plate's shape decides") << 368.6 << 1.875;
    QTest::newRow("up to 1 GHz: a twentieth of the wavelength") << 1000.0 << 29.9792458 / 20;
}

void tst_NecMesh::spacingFollowsTheBand()
{
    QFETCH(double, topMHz);
    QFETCH(double, expectedCm);
    // The spacing comes back in metres, hence the factor 100 to compare in cm.
    QCOMPARE(meshSpacing(DipoleShape{}, topMHz * 1e6) * 100, expectedCm);
}

void tst_NecMesh::alongSpacingFollowsTheBand_data()
{
    QTest::addColumn<double>("topMHz");
    QTest::addColumn<double>("expectedCm");
    // 2.5 cm is 1.875 cm times 4/3. At 1 GHz that stretch would give about 2.0 cm, above the
    // twentieth of 1.499 cm. At 700 MHz the twentieth is about 2.14 cm.
    QTest::newRow("the default band: a third wider than across") << 368.6 << 2.5;
    QTest::newRow("up to 1 GHz: a twentieth of the wavelength, as across") << 1000.0 << 29.9792458 / 20;
    QTest::newRow("up to 700 MHz: stretched only as far as a twentieth") << 700.0 << 29979.2458 / 700 / 20;
}

void tst_NecMesh::alongSpacingFollowsTheBand()
{
    QFETCH(double, topMHz);
    QFETCH(double, expectedCm);
    const double across = meshSpacing(DipoleShape{}, topMHz * 1e6);
    QCOMPARE(alongSpacing(across, topMHz * 1e6) * 100, expectedCm);
    // The stations of the grid stand no further apart than that.
    const Mesh m = makeDipoleMesh(DipoleShape{}, across, 0.3, alongSpacing(across, topMHz * 1e6));
    for (const Wire &w : m.wires)
        if (w.a.y == w.b.y)
            QVERIFY2(length(w) <= expectedCm / 100 * (1 + 1e-9), qPrintable(QString::number(length(w))));
}

void tst_NecMesh::rulesCatchABrokenGrid_data()
{
    QTest::addColumn<std::vector<Wire>>("wires");
    QTest::addColumn<QString>("complaint");
    const double r = 0.0005;
    // Each wire is given as tag, two ends, segment count and radius. These two 1 cm wires of 0.5
    // mm radius keep more than 8 radii (4 mm) per segment and meet at equal lengths and radii.
    QTest::newRow("fine") << std::vector<Wire>{{1, {0, 0, 0}, {0.01, 0, 0}, 1, r}, {2, {0.01, 0, 0}, {0.02, 0, 0}, 1, r}}
                          << QString();
    // At 300 MHz a 0.2 m segment is twice the 0.1 m limit.
    QTest::newRow("a segment longer than a tenth of the wavelength")
        << std::vector<Wire>{{1, {0, 0, 0}, {0.2, 0, 0}, 1, r}} << QStringLiteral("tenth of the wavelength");
    // 8 radii of 2 mm are 16 mm, more than the 10 mm segment.
    QTest::newRow("a wire too fat for its segments")
        << std::vector<Wire>{{1, {0, 0, 0}, {0.01, 0, 0}, 1, 0.002}} << QStringLiteral("8 times their radius");
    // 6 cm against 1 cm is 6 times. The thinner radius, r / 10, puts the radii ratio at exactly
    // 10, so only the length rule trips.
    QTest::newRow("segments of very different lengths meet")
        << std::vector<Wire>{{1, {0, 0, 0}, {0.06, 0, 0}, 1, r}, {2, {0.06, 0, 0}, {0.07, 0, 0}, 1, r / 10}}
        << QStringLiteral("lengths differ more than 5 times");
    // 5.5 mm against 0.5 mm is 11 times, while both 5 cm segments still exceed 8 radii (4.4 cm),
    // so only the radius rule trips.
    QTest::newRow("wires of very different radii meet")
        << std::vector<Wire>{{1, {0, 0, 0}, {0.05, 0, 0}, 1, 0.0055}, {2, {0.05, 0, 0}, {0.1, 0, 0}, 1, 0.0005}}
        << QStringLiteral("radii differ more than 10 times");
    QTest::newRow("a wire of no length") << std::vector<Wire>{{1, {0, 0, 0}, {0, 0, 0}, 1, r}}
                                         << QStringLiteral("no length");
}

void tst_NecMesh::rulesCatchABrokenGrid()
{
    QFETCH(std::vector<Wire>, wires);
    QFETCH(QString, complaint);
    Mesh m;
    m.wires = wires;
    const auto found = meshViolations(m, 300e6); // a wavelength of 1 m
    if (complaint.isEmpty()) {
        QCOMPARE(found, std::vector<std::string>{});
        return;
    }
    // Each broken row is built to break exactly one rule, so exactly one complaint is expected.
    QCOMPARE(found.size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(found.front()).contains(complaint), found.front().c_str());
}

void tst_NecMesh::refusesAGapOutOfRange_data()
{
    QTest::addColumn<double>("gap");
    // makeDipoleMesh must refuse gaps just outside the 0.1 to 10 cm range that
    // gridFollowsTheContour accepts, and a NaN gap as well.
    QTest::newRow("below 0.1 cm") << 0.09;
    QTest::newRow("above 10 cm") << 10.5;
    QTest::newRow("not a number") << double(NAN);
}

void tst_NecMesh::refusesAGapOutOfRange()
{
    QFETCH(double, gap);
    // DipoleShape{15, 30, gap} leaves the layout at its default, so only the gap can cause the
    // exception.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, makeDipoleMesh(DipoleShape{15, 30, gap}, 0.025, 0.3));
}

void tst_NecMesh::radiusFactorChangedInPlace_data()
{
    QTest::addColumn<FeedLayout>("layout");
    QTest::addColumn<double>("gapCm");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    // from is the factor the mesh is first built with; to is the factor withRadiusFactor rescales
    // it to.
    QTest::newRow("wide edges, thicker") << FeedLayout::WideEdges << 1.0 << 0.4 << 0.65;
    QTest::newRow("flared ends, thinner") << FeedLayout::FlaredEnds << 1.0 << 0.5 << 0.2;
    // A gap shorter than 8 feed radii thins the feed by its own rule.
    QTest::newRow("narrow gap: the feed keeps its own radius") << FeedLayout::WideEdges << 0.4 << 0.3 << 0.7;
}

void tst_NecMesh::radiusFactorChangedInPlace()
{
    QFETCH(FeedLayout, layout);
    QFETCH(double, gapCm);
    QFETCH(double, from);
    QFETCH(double, to);
    DipoleShape s;
    s.layout = layout;
    s.gapCm = gapCm;
    const double spacing = meshSpacing(s, 300e6);
    const Mesh built = makeDipoleMesh(s, spacing, to);
    // Rescaling a built mesh must give what a fresh build at the new factor gives: the same wires,
    // tags and segments, the same ends, and radii equal to 1e-12 relative.
    const Mesh changed = withRadiusFactor(makeDipoleMesh(s, spacing, from), from, to);
    QCOMPARE(changed.wires.size(), built.wires.size());
    QCOMPARE(changed.feedTag, built.feedTag);
    QCOMPARE(changed.feedSegment, built.feedSegment);
    QVERIFY(std::abs(changed.gridRadius / built.gridRadius - 1) < 1e-12);
    for (std::size_t i = 0; i < built.wires.size(); ++i) {
        const Wire &a = changed.wires[i], &b = built.wires[i];
        QCOMPARE(a.segments, b.segments);
        QCOMPARE(a.tag, b.tag);
        QVERIFY2(std::abs(a.radius / b.radius - 1) < 1e-12,
                 qPrintable(QStringLiteral("wire %1: %2 against %3").arg(i).arg(a.radius).arg(b.radius)));
        // Ends are compared with == so that a rescale may not move any node, even by rounding.
        QVERIFY(a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y);
    }
}

void tst_NecMesh::slenderGridKeepsTheKernelRule_data()
{
    addElementColumns();
    QTest::newRow("D 10 x L 50, wide edges") << 10.0 << 50.0 << 1.0 << FeedLayout::WideEdges;
    QTest::newRow("D 10 x L 50, flared ends") << 10.0 << 50.0 << 1.0 << FeedLayout::FlaredEnds;
    QTest::newRow("D 10 x L 50, narrowest gap") << 10.0 << 50.0 << 0.1 << FeedLayout::WideEdges;
    QTest::newRow("D 4 x L 60, flared ends") << 4.0 << 60.0 << 1.0 << FeedLayout::FlaredEnds;
    QTest::newRow("D 1 x L 10, wide edges") << 1.0 << 10.0 << 1.0 << FeedLayout::WideEdges;
}

// Wires the junction checks cut into several segments keep 8 radii to each
// segment, at the thickest radius the calibration may choose.
void tst_NecMesh::slenderGridKeepsTheKernelRule()
{
    const DipoleShape shape = fetchedElement();
    const double top = defaultBand(shape, 7.1).stopMHz * 1e6;
    const double s = meshSpacing(shape, top);
    // MaxRadiusFactor is the thickest factor, the hardest case for the 8-radii rule, and
    // alongSpacing stretches the cells as the analysis does.
    const Mesh m = makeDipoleMesh(shape, s, MaxRadiusFactor, alongSpacing(s, top));
    const auto broken = meshViolations(m, top);
    QVERIFY2(broken.empty(), broken.empty() ? "" : broken.front().c_str());
}

void tst_NecMesh::usualShapesPassTheRules_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<FeedLayout>("layout");
    QTest::addColumn<double>("stopMHz"); // 0: the default band's
    // The fields' usual ranges: Diameter 1-50 cm, Length 1-100 cm, the
    // ratio 1 : 0.1 to 1 : 10.
    const struct {
        const char *name;
        // stop defaults to 0, so rows that give only three values use the default band.
        double D, L, stop = 0;
    } shapes[] = {
        {"smallest, square: D 1 x L 1", 1, 1},
        {"slenderest small: D 1 x L 10", 1, 10},
        {"slender: D 5 x L 50", 5, 50},
        {"slender: D 10 x L 50", 10, 50},
        {"slenderest long: D 10 x L 100", 10, 100},
        {"default: D 15 x L 30", 15, 30},
        {"square: D 30 x L 30", 30, 30},
        {"wide: D 20 x L 12", 20, 12},
        {"widest small: D 10 x L 1", 10, 1},
        {"wide: D 50 x L 10", 50, 10},
        // Its default band ends at 2 GHz, where no grid that size holds
        // it (see tst_gridplan); to 1 GHz it is solved.
        {"widest big: D 50 x L 5, up to 1 GHz", 50, 5, 1000},
        {"biggest: D 50 x L 100", 50, 100},
    };
    // Each shape becomes two rows, one per layout, 24 in all.
    for (const auto &s : shapes) {
        QTest::newRow(qPrintable(QStringLiteral("%1, wide edges").arg(QLatin1String(s.name))))
            << s.D << s.L << FeedLayout::WideEdges << s.stop;
        QTest::newRow(qPrintable(QStringLiteral("%1, flared ends").arg(QLatin1String(s.name))))
            << s.D << s.L << FeedLayout::FlaredEnds << s.stop;
    }
}

// Every usual element at 7.1 MHz and its default band gets a grid the
// analysis solves, within NEC-2's rules at every radius its first round of
// trials may try and at the thickest it may choose.
void tst_NecMesh::usualShapesPassTheRules()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(FeedLayout, layout);
    QFETCH(double, stopMHz);
    // The gap is fixed at 1 cm for every shape.
    const DipoleShape shape{D, L, 1, layout};
    Band band = defaultBand(shape, 7.1);
    if (stopMHz > 0)
        band.stopMHz = stopMHz;
    const GridPlan plan = planGrid(shape, 7.1, band.stopMHz);
    QVERIFY2(!plan.levels.empty(), plan.refusal.c_str());
    // The rules are judged at the higher of 7.1 MHz and the band's top, so a band ending below 7.1
    // MHz is still checked at 7.1 MHz.
    const double top = std::max(7.1, band.stopMHz) * 1e6;
    // Levels are tried in order; the first whose grid fits under MaxSweepSegments is checked, and
    // the test returns after it.
    for (const GridLevel &level : plan.levels) {
        const double expected = expectedRadiusFactor(level.spacing);
        // The mesh is built at the expected factor, and withRadiusFactor moves it from there to
        // each trial.
        const Mesh m = makeDipoleMesh(shape, level.spacing, expected, level.alongSpacing);
        int segments = 0;
        for (const Wire &w : m.wires)
            segments += w.segments;
        if (segments > MaxSweepSegments)
            continue; // the analysis goes on to the next level
        auto trials = radiusFactorTrials(expected, 8);
        // The thickest factor is added to the trials radiusFactorTrials gives, and every factor
        // must pass.
        trials.push_back(MaxRadiusFactor);
        for (double k : trials) {
            const auto broken = meshViolations(withRadiusFactor(m, expected, k), top);
            QVERIFY2(broken.empty(), qPrintable(QStringLiteral("factor %1: %2").arg(k).arg(
                                         broken.empty() ? QString() : QString::fromStdString(broken.front()))));
        }
        return;
    }
    // Reached only when every level's grid exceeds MaxSweepSegments.
    QFAIL("no level of the plan gives a grid small enough");
}

QTEST_GUILESS_MAIN(tst_NecMesh)
#include "tst_necmesh.moc"
