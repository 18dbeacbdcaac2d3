// The grid's size settled before anything is built: the estimate against
// the grids the builder makes, the coarser grid where the usual one is too
// big, and refusals that name the cause and a change that really helps.

#include "Band.h"
#include "GridPlan.h"
#include "Mesh.h"

#include <QRegularExpression>
#include <QtTest>

using namespace electrical;

Q_DECLARE_METATYPE(electrical::DipoleShape)

namespace {

int segments(const Mesh &m)
{
    int n = 0;
    for (const Wire &w : m.wires)
        n += w.segments;
    return n;
}

// Whether the analysis finds a grid it solves: the first level of the
// plan whose grid really holds few enough segments, as its builder does.
bool fitsAGrid(const DipoleShape &shape, double frequencyMHz, double stopMHz)
{
    for (const GridLevel &l : planGrid(shape, frequencyMHz, stopMHz).levels)
        if (segments(makeDipoleMesh(shape, l.spacing, 0.4, l.alongSpacing)) <= MaxSweepSegments)
            return true;
    return false;
}

// The number after "at most " in a refusal.
double suggested(const QString &text, bool *found)
{
    const auto m = QRegularExpression(QStringLiteral("(?:at most|up to) ([0-9.]+)")).match(text);
    *found = m.hasMatch();
    return m.captured(1).toDouble();
}

} // namespace

class tst_GridPlan : public QObject {
    Q_OBJECT

private slots:
    void estimateFollowsTheGrid_data();
    void estimateFollowsTheGrid();
    void tooBigAGridNamesItsCause_data();
    void tooBigAGridNamesItsCause();
};

void tst_GridPlan::estimateFollowsTheGrid_data()
{
    QTest::addColumn<DipoleShape>("shape");
    QTest::newRow("default element") << DipoleShape{};
    QTest::newRow("default element, flared ends") << DipoleShape{15, 30, 1, FeedLayout::FlaredEnds};
    QTest::newRow("slender, 1 : 5") << DipoleShape{10, 50, 1};
    QTest::newRow("slender, 1 : 10") << DipoleShape{1, 10, 1};
    QTest::newRow("square") << DipoleShape{30, 30, 1};
    QTest::newRow("wide and short, 1 : 0.6") << DipoleShape{20, 12, 1};
    QTest::newRow("widest gap") << DipoleShape{15, 30, 10};
}

// Within a third of the count: enough to refuse a band whose grid would
// hold millions of segments, and the builder checks the real count anyway.
void tst_GridPlan::estimateFollowsTheGrid()
{
    QFETCH(DipoleShape, shape);
    const double top = defaultBand(shape, 7.1).stopMHz * 1e6;
    const double s = meshSpacing(shape, top), a = alongSpacing(s, top);
    const int real = segments(makeDipoleMesh(shape, s, 0.4, a));
    const int estimate = estimatedSegments(shape, s, a);
    QVERIFY2(estimate > 0.67 * real && estimate < 1.33 * real,
             qPrintable(QStringLiteral("%1 estimated, %2 built").arg(estimate).arg(real)));
}

void tst_GridPlan::tooBigAGridNamesItsCause_data()
{
    QTest::addColumn<DipoleShape>("shape");
    QTest::addColumn<double>("frequencyMHz");
    QTest::addColumn<double>("stopMHz"); // 0: the default band's
    QTest::addColumn<bool>("coarser");   // solved on a coarser grid rather than refused
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("advice");  // empty where a coarser grid is solved
    QTest::addColumn<QString>("notSaid");
    QTest::newRow("slender beyond any grid: D 1 x L 200")
        << DipoleShape{1, 200, 1} << 7.1 << 0.0 << false
        << "Diameter 1 cm against Length 200 cm needs rows 0.125 cm apart" << "a Length up to"
        << "band's stop";
    QTest::newRow("long beyond any grid: L 5000")
        << DipoleShape{15, 5000, 1} << 7.1 << 0.0 << false << "Diameter 15 cm against Length 5000 cm"
        << "a Length up to" << "band's stop";
    // Up to 1.6 GHz the plate is five wavelengths wide.
    QTest::newRow("wide and short: D 100 x L 10, its default band")
        << DipoleShape{100, 10, 1} << 7.1 << 0.0 << false << "Length 10 cm against Diameter 100 cm needs stations"
        << "Lower the band's stop to at most" << "entered frequency";
    QTest::newRow("wide and short: D 100 x L 10 up to 300 MHz, on a coarser grid")
        << DipoleShape{100, 10, 1} << 7.1 << 300.0 << true << "Length 10 cm against Diameter 100 cm needs stations"
        << QString() << QString();
    QTest::newRow("the entered frequency sets the cells: 30000 MHz")
        << DipoleShape{} << 30000.0 << 0.0 << false << "the entered frequency, 30000 MHz"
        << "Lower the Frequency to at most" << "band's stop";
    QTest::newRow("the band's stop sets the cells: 3 GHz")
        << DipoleShape{} << 7.1 << 3000.0 << false << "the band's stop, 3000 MHz"
        << "Lower the band's stop to at most" << "entered frequency";
    QTest::newRow("a huge band: 100 GHz")
        << DipoleShape{} << 7.1 << 100000.0 << false << "the band's stop, 100000 MHz"
        << "Lower the band's stop to at most" << "entered frequency";
    // Its default band ends at 2 GHz, where the plate is 3.4 wavelengths
    // wide: even the coarsest grid's cells, a fifteenth of the wavelength,
    // are too many.
    QTest::newRow("the usual range's widest corner, D 50 x L 5, up to 2 GHz")
        << DipoleShape{50, 5, 1} << 7.1 << 0.0 << false << "Length 5 cm against Diameter 50 cm"
        << "Lower the band's stop to at most" << "entered frequency";
}

void tst_GridPlan::tooBigAGridNamesItsCause()
{
    QFETCH(DipoleShape, shape);
    QFETCH(double, frequencyMHz);
    QFETCH(double, stopMHz);
    QFETCH(bool, coarser);
    QFETCH(QString, cause);
    QFETCH(QString, advice);
    QFETCH(QString, notSaid);
    const double stop = stopMHz > 0 ? stopMHz : defaultBand(shape, frequencyMHz).stopMHz;
    const GridPlan plan = planGrid(shape, frequencyMHz, stop);
    const QString refusal = QString::fromStdString(plan.refusal);
    QVERIFY2(refusal.contains(cause), qPrintable(refusal));
    if (coarser) {
        // Not the usual grid, but one that is solved, and says so.
        QVERIFY(fitsAGrid(shape, frequencyMHz, stop));
        QVERIFY(std::all_of(plan.levels.begin(), plan.levels.end(), [](const GridLevel &l) { return l.coarser; }));
        QVERIFY(QString::fromStdString(plan.coarserNote()).contains(QStringLiteral("less exact")));
        QVERIFY(QString::fromStdString(plan.coarserNote()).contains(cause));
        return;
    }
    QVERIFY(!fitsAGrid(shape, frequencyMHz, stop));
    QVERIFY2(refusal.contains(advice), qPrintable(refusal));
    QVERIFY2(!refusal.contains(notSaid), qPrintable(refusal));
    // The advice works: the change it names gives a grid.
    bool found = false;
    const double at = suggested(refusal, &found);
    QVERIFY2(found, qPrintable(refusal));
    DipoleShape changed = shape;
    double f = frequencyMHz, s = stop;
    if (advice.contains(QStringLiteral("Length")))
        changed.lengthCm = at;
    else if (advice.contains(QStringLiteral("Frequency")))
        f = std::min(f, at), s = std::min(s, at);
    else
        s = at;
    QVERIFY2(fitsAGrid(changed, f, s), qPrintable(refusal));
}

QTEST_GUILESS_MAIN(tst_GridPlan)
#include "tst_gridplan.moc"
