/*
 * Runs the adaptive sweep of NecAnalysis through the real nec2c and holds it to a dense direct
 * sweep. The analyse helper wires every signal of one analysis into a Run, waits for the end and
 * sorts the points by frequency. The first test checks that each band frequency comes back once,
 * either solved or read off a fit through the solved samples, and that the saved deck and fit
 * agree with those solves. It then checks the fit and the resonance against a 400-point direct
 * sweep. The second test gives the analysis a script solver that kills itself on the 10 MHz deck.
 */
#include "AdaptiveSweep.h"
#include "Band.h"
#include "NecAnalysis.h"
#include "ReactanceCrossings.h"
#include "SolverSupport.h"
#include "ThinWire.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace electrical;
using solversupport::script;

// Lets FeedLayout be a column of QTest data and be read with QFETCH.
Q_DECLARE_METATYPE(electrical::FeedLayout)

namespace {

// Everything one analysis reported, each field filled by its own signal in analyse; failure stays
// empty unless the analysis failed or never ended.
struct Run {
    NecPoint entered;
    std::vector<NecPoint> points;
    std::vector<SweepFit> fits;
    std::vector<SweepGrid> grids;
    std::vector<double> omitted;
    Resonance resonance;
    QString failure;
};

// One whole analysis through the real nec2c, every report kept.
Run analyse(const DipoleShape &shape, const Band &band, NecAnalysis::SweepMode mode, bool wire)
{
    NecAnalysis a;
    a.setSweepMode(mode);
    // With wire set, every mesh is the straight thin wire for the given spacing, whatever the
    // shape.
    if (wire)
        a.setMeshBuilder(
            [](const DipoleShape &, double spacing, double, double) { return thinwire::straightWire(spacing); });
    Run run;
    // The lambdas hold run by reference; they are connected before start so that no report is
    // lost.
    QObject::connect(&a, &NecAnalysis::enteredReady, [&run](const NecPoint &p) { run.entered = p; });
    QObject::connect(&a, &NecAnalysis::pointReady, [&run](const NecPoint &p) { run.points.push_back(p); });
    QObject::connect(&a, &NecAnalysis::fitReady, [&run](const SweepFit &f) { run.fits.push_back(f); });
    QObject::connect(&a, &NecAnalysis::gridReady, [&run](const SweepGrid &g) { run.grids.push_back(g); });
    QObject::connect(&a, &NecAnalysis::pointOmitted, [&run](double f, const QString &) { run.omitted.push_back(f); });
    QObject::connect(&a, &NecAnalysis::resonance, [&run](const Resonance &r) { run.resonance = r; });
    QObject::connect(&a, &NecAnalysis::failed, [&run](const QString &m) { run.failure = m; });
    QSignalSpy finished(&a, &NecAnalysis::finished), failed(&a, &NecAnalysis::failed);
    a.start(shape, 7.1, band);
    // A failure already left its message in run.failure through the failed lambda, so only a
    // silent timeout writes one here.
    if (!finished.wait(240000) && failed.isEmpty())
        run.failure = QStringLiteral("no end within the time");
    // Points are sorted so that points.front() is the lowest band frequency in the checks that
    // follow.
    std::sort(run.points.begin(), run.points.end(),
              [](const NecPoint &p, const NecPoint &q) { return p.frequencyMHz < q.frequencyMHz; });
    return run;
}

} // namespace

class tst_FastSweep : public QObject {
    Q_OBJECT

private slots:
    void matchesADenseDirectSweep_data();
    void matchesADenseDirectSweep();
    void aLostSolverLeavesItsFrequencyOut();
};

void tst_FastSweep::matchesADenseDirectSweep_data()
{
    QTest::addColumn<FeedLayout>("layout");
    QTest::addColumn<bool>("wire");
    QTest::newRow("default element, wide edges") << FeedLayout::WideEdges << false;
    QTest::newRow("default element, flared ends") << FeedLayout::FlaredEnds << false;
    QTest::newRow("thin straight wire") << FeedLayout::WideEdges << true;
}

void tst_FastSweep::matchesADenseDirectSweep()
{
    QFETCH(FeedLayout, layout);
    QFETCH(bool, wire);
    const DipoleShape shape{15, 30, 1, layout};
    const Band band = defaultBand(shape, 7.1);
    const Run fast = analyse(shape, band, NecAnalysis::SweepMode::Adaptive, wire);
    QVERIFY2(fast.failure.isEmpty(), qPrintable(fast.failure));

    // Every band frequency once, solved or read off the fit.
    QCOMPARE(int(fast.points.size() + fast.omitted.size()), band.points);
    std::vector<NecPoint> solved;
    for (const NecPoint &p : fast.points)
        if (p.solved)
            solved.push_back(p);
    // At most 30 real solves, and fewer than the band points, so some points must have come from
    // the fit.
    QVERIFY2(solved.size() <= 30, qPrintable(QString::number(solved.size())));
    QVERIFY(solved.size() < fast.points.size());
    qInfo("%zu of %zu band frequencies solved, in %zu rounds", solved.size(), fast.points.size(), fast.fits.size());

    // The deck saved holds the entered frequency and what was solved.
    QVERIFY(!fast.grids.empty());
    const QString deck = QString::fromStdString(fast.grids.back().deck);
    // Each "FR 0 1 0 0 " card is one frequency in the deck: one per solved point, plus one for the
    // entered frequency.
    QCOMPARE(int(deck.count(QStringLiteral("\nFR 0 1 0 0 "))), int(solved.size()) + 1);
    QVERIFY(!fast.fits.empty() && fast.fits.back().settled);
    QCOMPARE(fast.fits.back().solvedMHz.size(), solved.size());
    QVERIFY(fast.fits.back().curve.size() >= 1000);

    // The fit the unsolved points came from, through the same samples.
    std::vector<NecPoint> samples = solved;
    // The entered point joins the samples only when it is not below the band's first frequency.
    if (fast.entered.frequencyMHz >= fast.points.front().frequencyMHz)
        samples.push_back(fast.entered);
    const ImpedanceFit fit = impedanceFit(samples);
    for (const NecPoint &p : fast.points)
        if (!p.solved)
            QVERIFY(std::abs(fit(p.frequencyMHz) - p.z) <= 1e-9 * std::abs(p.z));

    Band dense = band;
    // The same band solved directly at 400 frequencies gives the reference curve.
    dense.points = 400;
    const Run direct = analyse(shape, dense, NecAnalysis::SweepMode::Direct, wire);
    QVERIFY2(direct.failure.isEmpty(), qPrintable(direct.failure));
    // The same grid, the same wire radius.
    QCOMPARE(direct.entered.z, fast.entered.z);
    double worst = 0, at = 0, worstR = 0, atR = 0;
    int compared = 0;
    for (const NecPoint &p : direct.points) {
        // Direct points below the adaptive sweep's first frequency are skipped.
        if (p.frequencyMHz < fast.points.front().frequencyMHz)
            continue;
        ++compared;
        // e is the complex error relative to |Z|; er, computed on the next line, is the error in R
        // relative to R alone.
        const double e = std::abs(fit(p.frequencyMHz) - p.z) / std::abs(p.z);
        if (e > worst)
            std::tie(worst, at) = std::make_pair(e, p.frequencyMHz);
        const double er = std::abs(fit(p.frequencyMHz).real() - p.z.real()) / p.z.real();
        if (er > worstR)
            std::tie(worstR, atR) = std::make_pair(er, p.frequencyMHz);
    }
    qInfo("largest difference from the direct sweep %.3g %% at %.4g MHz over %d frequencies", worst * 100, at,
          compared);
    qInfo("and of R from its own value %.3g %% at %.4g MHz", worstR * 100, atR);
    // Most of the 400 direct points must fall inside the compared range.
    QVERIFY(compared > 300);
    QVERIFY2(worst <= 0.005, qPrintable(QStringLiteral("%1 at %2 MHz").arg(worst).arg(at)));
    // R, a hundred-millionth of |Z| at the bottom of the band, to its own
    // value: the solver's own scatter there is a few tenths of a percent.
    QVERIFY2(worstR <= 0.01, qPrintable(QStringLiteral("R %1 at %2 MHz").arg(worstR).arg(atR)));

    // The resonance, confirmed by solves, where the direct sweep finds it.
    QCOMPARE(fast.resonance.crossing, direct.resonance.crossing);
    const double fr = fast.resonance.point.frequencyMHz, dr = direct.resonance.point.frequencyMHz;
    // What the fit alone gave, before the solves that confirmed it.
    const std::vector<NecPoint> &curve = fast.fits.back().curve;
    // Only reported: how far the crossing read off the fit's curve lies from the confirmed
    // resonance.
    if (const auto c = principalCrossing(curve))
        qInfo("the fit's crossing %.6g MHz, %.2g %% from the confirmed one",
              interpolatedCrossingMHz(curve[c->index], curve[c->index + 1]),
              100 * (interpolatedCrossingMHz(curve[c->index], curve[c->index + 1]) / fr - 1));
    qInfo("resonance %.6g MHz, direct %.6g MHz", fr, dr);
    // The two resonances must agree to within 0.1 %.
    QVERIFY2(std::abs(fr / dr - 1) < 0.001, qPrintable(QStringLiteral("%1 against %2").arg(fr).arg(dr)));
}

// A band frequency of the first round whose solver dies on every run is
// left out, not read off the fit; the sweep goes on to its end.
void tst_FastSweep::aLostSolverLeavesItsFrequencyOut()
{
    QTemporaryDir dir;
    NecAnalysis a;
    // The script looks in its second argument, the deck, for a frequency card starting at 10 MHz
    // and kills its own shell with SIGKILL if it finds one; any other deck goes to nec2c.
    a.setProgram(script(dir, "if grep -q '^FR 0 1 0 0 10 ' \"$2\"; then kill -9 $$; fi\nexec nec2c \"$@\""));
    QSignalSpy points(&a, &NecAnalysis::pointReady), finished(&a, &NecAnalysis::finished),
        failed(&a, &NecAnalysis::failed), omitted(&a, &NecAnalysis::pointOmitted), fits(&a, &NecAnalysis::fitReady);
    const DipoleShape shape;
    // Thirty band frequencies from 5 to 10 MHz, the last of them on the deck the script kills.
    a.start(shape, 7.1, {5, 10, 30});
    QVERIFY2(finished.wait(120000) || !failed.isEmpty(), "no end within the time");
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    QVERIFY(!fits.isEmpty());
    QCOMPARE(omitted.size(), 1);
    QCOMPARE(omitted.first().at(0).toDouble(), 10.0);
    // Twenty-nine of the thirty band points arrive, all below 10 MHz, and none is filled in from
    // the fit.
    QCOMPARE(points.size(), 29);
    QCOMPARE(a.points().size(), std::size_t(29));
    for (const NecPoint &p : a.points())
        QVERIFY(p.frequencyMHz < 10);
}

QTEST_GUILESS_MAIN(tst_FastSweep)
#include "tst_fastsweep.moc"
