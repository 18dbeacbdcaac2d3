// The design search over the real nec2c: the scaling rule it starts from,
// a thin wire cut for 145 MHz, and the default element found again from its
// own resonance.

#include "Band.h"
#include "Deck.h"
#include "DesignRun.h"
#include "NecOutput.h"
#include "NecSupport.h"
#include "PhysicalConstants.h"
#include "ReactanceCrossings.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace electrical;

Q_DECLARE_METATYPE(FeedLayout)

namespace {

std::vector<NecPoint> solve(const Mesh &m, const std::vector<double> &mhz)
{
    const std::string out = runNec2c(necDeck(m, mhz, false));
    return out.empty() ? std::vector<NecPoint>{} : parseNecOutput(out, false);
}

// A straight wire along x as long as the dipole, 1 mm thick, fed in the
// middle: the thin-wire dipole whose resonance the textbooks give.
Mesh thinWire(const DipoleShape &shape, double, double, double)
{
    const double half = (shape.lengthCm + shape.gapCm / 2) / 100;
    Mesh m;
    m.wires = {{1, {-half, 0, 0}, {half, 0, 0}, 41, 0.001}};
    m.feedTag = 1;
    m.feedSegment = 21;
    m.spacing = 2 * half / 41;
    m.gridRadius = 0.001;
    return m;
}

DesignOutcome design(DesignRun &run, const DesignRequest &request)
{
    QSignalSpy finished(&run, &DesignRun::finished), failed(&run, &DesignRun::failed);
    run.start(request);
    if (!finished.wait(300000) && failed.isEmpty())
        qWarning("no end within the time");
    if (!failed.isEmpty())
        qWarning("%s", qPrintable(failed.first().first().toString()));
    return finished.isEmpty() ? DesignOutcome{} : finished.first().first().value<DesignOutcome>();
}

} // namespace

class tst_DesignRun : public QObject {
    Q_OBJECT

private slots:
    void scaledEverywhereIsTheSameAtTheScaledFrequency_data();
    void scaledEverywhereIsTheSameAtTheScaledFrequency();
    void aThinWireIsCutToNearlyHalfAWave();
    void theDefaultElementIsFoundFromItsOwnResonance();
    void cancelledKeepsTheBestSoFar();
};

void tst_DesignRun::scaledEverywhereIsTheSameAtTheScaledFrequency_data()
{
    QTest::addColumn<FeedLayout>("layout");
    QTest::newRow("wide edges") << FeedLayout::WideEdges;
    QTest::newRow("flared ends") << FeedLayout::FlaredEnds;
}

// A perfectly conducting antenna in free space scaled by k in every
// dimension, the gap and the feed wire included, has the same impedance at
// f / k: what the search's first guess rests on.
void tst_DesignRun::scaledEverywhereIsTheSameAtTheScaledFrequency()
{
    QFETCH(FeedLayout, layout);
    const DipoleShape small{15, 30, 1, layout}, large{30, 60, 2, layout};
    const double spacing = meshSpacing(small, 300e6), factor = 0.4;
    const Mesh a = makeDipoleMesh(small, spacing, factor, alongSpacing(spacing, 300e6));
    Mesh b = makeDipoleMesh(large, 2 * spacing, factor, 2 * alongSpacing(spacing, 300e6));
    // The feed wire keeps its radius whatever the grid: scaled here by hand.
    QCOMPARE(b.wires.size(), a.wires.size());
    for (std::size_t i = 0; i < a.wires.size(); ++i)
        b.wires[i].radius = 2 * a.wires[i].radius;
    const std::vector<NecPoint> za = solve(a, {50, 150, 200}), zb = solve(b, {25, 75, 100});
    QCOMPARE(za.size(), std::size_t(3));
    QCOMPARE(zb.size(), std::size_t(3));
    for (std::size_t i = 0; i < za.size(); ++i)
        QVERIFY2(std::abs(za[i].z - zb[i].z) / std::abs(za[i].z) < 1e-3,
                 qPrintable(QStringLiteral("%1%2j against %3%4j").arg(za[i].z.real()).arg(za[i].z.imag(), 0, 'f', 3, QLatin1Char('+'))
                                .arg(zb[i].z.real()).arg(zb[i].z.imag(), 0, 'f', 3, QLatin1Char('+'))));
}

void tst_DesignRun::aThinWireIsCutToNearlyHalfAWave()
{
    DesignRun run;
    run.setMeshBuilder(thinWire);
    DesignRequest request;
    request.start = {1, 40, 1, FeedLayout::WideEdges};
    request.targetMHz = 145;
    request.keep = DesignKeep::Diameter;
    const DesignOutcome o = design(run, request);
    QCOMPARE(int(o.status), int(DesignOutcome::Status::Found));
    const double lambdaCm = SpeedOfLight / 145e6 * 100;
    const double share = (2 * o.shape->lengthCm + o.shape->gapCm) / lambdaCm;
    QVERIFY2(share > 0.47 && share < 0.49, qPrintable(QString::number(share, 'f', 4)));
    QVERIFY2(run.rounds() <= 8, qPrintable(QString::number(run.rounds())));
    qInfo("thin wire for 145 MHz: %.2f cm each side, %.4f wavelengths, %d solves in %d rounds", o.shape->lengthCm,
          share, run.solves(), run.rounds());
}

// The resonance of the default element on the search's own grid, found
// by a sweep and a sweep inside its bracket; then the search for that
// frequency, with the ratio kept, must come back to Length 30 cm.
void tst_DesignRun::theDefaultElementIsFoundFromItsOwnResonance()
{
    DesignRun run;
    const DipoleShape shape{15, 30, 1, FeedLayout::FlaredEnds};
    DesignRequest request;
    request.start = {10, 20, 1, FeedLayout::FlaredEnds};
    request.targetMHz = 200;
    const Mesh grid = run.candidateMesh(shape);
    std::vector<double> mhz;
    for (int i = 0; i <= 30; ++i)
        mhz.push_back(150 + 3.0 * i);
    std::vector<NecPoint> sweep = solve(grid, mhz);
    QCOMPARE(sweep.size(), mhz.size());
    auto crossing = principalCrossing(sweep);
    QVERIFY(crossing);
    const double lo = sweep[crossing->index].frequencyMHz;
    mhz.clear();
    for (int i = 0; i <= 12; ++i)
        mhz.push_back(lo + 0.25 * i);
    sweep = solve(grid, mhz);
    crossing = principalCrossing(sweep);
    QVERIFY(crossing);
    const double own = interpolatedCrossingMHz(sweep[crossing->index], sweep[crossing->index + 1]);

    // The search starts from another element of the same ratio.
    request.targetMHz = own;
    const DesignOutcome o = design(run, request);
    QCOMPARE(int(o.status), int(DesignOutcome::Status::Found));
    QVERIFY2(std::abs(o.shape->lengthCm / 30 - 1) < 0.005, qPrintable(QString::number(o.shape->lengthCm, 'f', 3)));
    QVERIFY2(std::abs(o.shape->diameterCm / o.shape->lengthCm - 0.5) < 1e-12, "the ratio moved");
    // Its own solves straddle X = 0 within 0.2 % of the target.
    const std::vector<NecPoint> around = solve(run.candidateMesh(*o.shape), {own * 0.998, own * 1.002});
    QCOMPARE(around.size(), std::size_t(2));
    QVERIFY2(around[0].z.imag() < 0 && around[1].z.imag() > 0,
             qPrintable(QStringLiteral("%1 and %2").arg(around[0].z.imag()).arg(around[1].z.imag())));
    QVERIFY2(run.rounds() <= 8, qPrintable(QString::number(run.rounds())));
    qInfo("default element from %.3f MHz: Length %.3f cm, %d solves in %d rounds, %.2f MHz per cm", own,
          o.shape->lengthCm, run.solves(), run.rounds(), o.mhzPerCm);
}

void tst_DesignRun::cancelledKeepsTheBestSoFar()
{
    DesignRun run;
    DesignRequest request;
    request.targetMHz = 145;
    QSignalSpy finished(&run, &DesignRun::finished), progressed(&run, &DesignRun::progressed);
    run.start(request);
    QVERIFY(progressed.wait(120000) && progressed.size() == 1);
    // After the first round the search knows where the element resonates,
    // not yet a design: a second round gives it one.
    QVERIFY(progressed.wait(120000));
    run.cancel();
    QCOMPARE(finished.size(), 1);
    QVERIFY(!run.isRunning());
    const auto o = finished.first().first().value<DesignOutcome>();
    QVERIFY(o.shape);
    QCOMPARE(int(o.status), int(DesignOutcome::Status::Found));
    // Nothing comes after the end.
    QTest::qWait(500);
    QCOMPARE(finished.size(), 1);
}

QTEST_GUILESS_MAIN(tst_DesignRun)
#include "tst_designrun.moc"
