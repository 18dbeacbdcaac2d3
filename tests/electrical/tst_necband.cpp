/*
 * Exercises the sweep helpers: the default band built from the element's shape and the entered
 * frequency, logarithmic band frequencies, reactance zero crossings and their kind, and the split
 * of a band into chunks for parallel processes. Synthetic sweeps from withReactances put points at
 * 10, 20, 30 MHz and so on, with R 50 Ω. Crossing indexes and interpolated frequencies can
 * therefore be worked out by hand from the rows.
 */
#include "Band.h"
#include "ReactanceCrossings.h"

#include <QtTest>

#include <cmath>

using namespace electrical;

// Registers std::vector<double> so a row can carry a whole reactance sequence.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {
// Point i lies at 10·(i+1) MHz with impedance 50 + jx[i].
std::vector<NecPoint> withReactances(const std::vector<double> &x)
{
    std::vector<NecPoint> p;
    for (std::size_t i = 0; i < x.size(); ++i)
        p.push_back({10.0 * double(i + 1), {50, x[i]}, 1});
    return p;
}
} // namespace

class tst_NecBand : public QObject {
    Q_OBJECT

private slots:
    void defaultBandHoldsFrequencyAndResonance_data();
    void defaultBandHoldsFrequencyAndResonance();
    void frequenciesAreLogarithmic();
    void reactanceCrossing_data();
    void reactanceCrossing();
    void crossingsByKind_data();
    void crossingsByKind();
    void sweepChunksShareTheBand_data();
    void sweepChunksShareTheBand();
};

void tst_NecBand::defaultBandHoldsFrequencyAndResonance_data()
{
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    // 2L + g = 61 cm is half a wavelength at 245.7 MHz.
    QTest::newRow("default element at 7.1 MHz: from 1 MHz") << 30.0 << 1.0 << 7.1 << 1.0 << 1.5 * 245.7315;
    QTest::newRow("at 1.8 MHz: from f / 2") << 30.0 << 1.0 << 1.8 << 0.9 << 1.5 * 245.7315;
    QTest::newRow("a wider gap lowers the top") << 30.0 << 10.0 << 7.1 << 1.0 << 1.5 * 214.1375;
}

void tst_NecBand::defaultBandHoldsFrequencyAndResonance()
{
    QFETCH(double, L);
    QFETCH(double, gap);
    QFETCH(double, f);
    QFETCH(double, start);
    QFETCH(double, stop);
    const Band b = defaultBand({15, L, gap}, f);
    QCOMPARE(b.startMHz, start);
    // The rows' resonances are rounded, so the stop is checked to ten parts in a million.
    QVERIFY2(std::abs(b.stopMHz / stop - 1) < 1e-5, qPrintable(QString::number(b.stopMHz)));
    QCOMPARE(b.points, 100);
}

void tst_NecBand::frequenciesAreLogarithmic()
{
    // Band from 1 to 368.6 MHz, about 1.5 × 245.7, in 100 points.
    const auto f = bandFrequencies({1, 368.6, 100});
    QCOMPARE(f.size(), std::size_t(100));
    QCOMPARE(f.front(), 1.0);
    QCOMPARE(f.back(), 368.6);
    // Every step must share the first step's ratio, (368.6)^(1/99) ≈ 1.0614.
    const double ratio = f[1] / f[0];
    for (std::size_t i = 1; i < f.size(); ++i)
        QVERIFY(std::abs(f[i] / f[i - 1] / ratio - 1) < 1e-9);
}

void tst_NecBand::crossingsByKind_data()
{
    // Each crossing as "R" (resonance) or "A" (antiresonance) and the
    // point it starts from; the principal one likewise, "" for none.
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<QString>("crossings");
    QTest::addColumn<QString>("principal");
    // The sign changes between points 1 and 2, from −100 to 100, so the crossing is indexed by its
    // starting point, 1.
    QTest::newRow("capacitive to inductive is a resonance") << std::vector<double>{-300, -100, 100, 300} << "R1"
                                                            << "R1";
    QTest::newRow("inductive to capacitive is an antiresonance") << std::vector<double>{300, 100, -100} << "A1" << "A1";
    // 900 → −700 is an antiresonance starting at 1, and −60 → 30 is a resonance starting at 3. The
    // principal one is the resonance even though it comes later.
    QTest::newRow("a band that starts above the first resonance: the resonance after the antiresonance")
        << std::vector<double>{40, 900, -700, -60, 30} << "A1 R3" << "R3";
    QTest::newRow("a dipole's first resonance, then its antiresonance")
        << std::vector<double>{-900, -20, 80, 1500, -400} << "R1 A3" << "R1";
    // The zero at point 1 completes the fall from 80, so it is reported once, from point 0. The
    // step from 0 to −50 is not reported again.
    QTest::newRow("zero on a point ends the crossing it completes") << std::vector<double>{80, 0, -50} << "A0" << "A0";
    QTest::newRow("no crossing") << std::vector<double>{-300, -20, -8, -40} << "" << "";
}

void tst_NecBand::crossingsByKind()
{
    QFETCH(std::vector<double>, x);
    QFETCH(QString, crossings);
    QFETCH(QString, principal);
    const auto said = [](const ReactanceCrossing &c) {
        return QString(c.kind == CrossingKind::Resonance ? u'R' : u'A') + QString::number(c.index);
    };
    const auto p = withReactances(x);
    QStringList all;
    for (const ReactanceCrossing &c : reactanceCrossings(p))
        all << said(c);
    QCOMPARE(all.join(u' '), crossings);
    const auto chosen = principalCrossing(p);
    QCOMPARE(chosen ? said(*chosen) : QString(), principal);
}

void tst_NecBand::reactanceCrossing_data()
{
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<int>("crossing"); // -1: none
    QTest::addColumn<int>("closest");
    QTest::addColumn<double>("atMHz");
    // Between 20 MHz (−100) and 30 MHz (+100) the crossing lies halfway in log f: √(20·30) =
    // 20·√1.5 ≈ 24.49 MHz.
    QTest::newRow("capacitive to inductive") << std::vector<double>{-300, -100, 100, 300} << 1 << 1 << 20 * std::sqrt(1.5);
    // From −30 at 10 MHz to 10 at 20 MHz, the zero lies 30/40 of the way in log f: 10·2^0.75 ≈
    // 16.82 MHz. The closest point to zero is 3, at −5.
    QTest::newRow("the first of two crossings") << std::vector<double>{-30, 10, 20, -5} << 0 << 3 << 10 * std::pow(2, 0.75);
    // No crossing, so atMHz is unused. −8 at point 2 is nearest zero.
    QTest::newRow("no crossing: closest to 0") << std::vector<double>{-300, -20, -8, -40} << -1 << 2 << 0.0;
    // A zero on a point interpolates to that point's frequency exactly, 20 MHz.
    QTest::newRow("zero on a point") << std::vector<double>{-50, 0, 40} << 0 << 1 << 20.0;
}

void tst_NecBand::reactanceCrossing()
{
    QFETCH(std::vector<double>, x);
    QFETCH(int, crossing);
    QFETCH(int, closest);
    QFETCH(double, atMHz);
    const auto p = withReactances(x);
    const auto i = firstReactanceCrossing(p);
    QCOMPARE(i ? int(*i) : -1, crossing);
    QCOMPARE(int(closestToZeroReactance(p)), closest);
    if (i)
        QVERIFY2(std::abs(interpolatedCrossingMHz(p[*i], p[*i + 1]) / atMHz - 1) < 1e-12,
                 qPrintable(QString::number(interpolatedCrossingMHz(p[*i], p[*i + 1]))));
}

void tst_NecBand::sweepChunksShareTheBand_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("processes");
    QTest::newRow("default band on 8 cores") << 100 << 8;
    QTest::newRow("default band on 2 cores") << 100 << 2;
    QTest::newRow("one process") << 100 << 1;
    QTest::newRow("fewer frequencies than processes") << 3 << 8;
    QTest::newRow("a band that is not a power of two") << 37 << 6;
}

void tst_NecBand::sweepChunksShareTheBand()
{
    QFETCH(int, points);
    QFETCH(int, processes);
    const auto f = bandFrequencies({1, 300, points});
    // The rows cover more processes than frequencies, and a count that does not divide the band.
    const auto chunks = sweepChunks(f, processes);
    std::vector<double> all;
    for (const auto &c : chunks) {
        QVERIFY(!c.empty());
        QVERIFY(std::is_sorted(c.begin(), c.end()));
        all.insert(all.end(), c.begin(), c.end());
    }
    // Every frequency once, none made up.
    std::sort(all.begin(), all.end());
    QCOMPARE(all, f);
    // The chunks never grow, so the last to start are the shortest, and
    // the last round of processes is single frequencies.
    for (std::size_t i = 1; i < chunks.size(); ++i)
        QVERIFY(chunks[i].size() <= chunks[i - 1].size());
    // The last min(chunks, processes) chunks hold a single frequency each.
    const std::size_t tail = std::min<std::size_t>(chunks.size(), std::size_t(processes));
    for (std::size_t i = chunks.size() - tail; i < chunks.size(); ++i)
        QCOMPARE(int(chunks[i].size()), 1);
    // The first round already spans the band rather than its bottom.
    if (chunks.size() > std::size_t(processes)) {
        double top = 0;
        for (int i = 0; i < processes; ++i)
            top = std::max(top, chunks[std::size_t(i)].back());
        QVERIFY2(top > f[f.size() / 2], qPrintable(QString::number(top)));
    }
}

// QCoreApplication without a GUI, which QProcess-free, widget-free tests here need no more than.
QTEST_GUILESS_MAIN(tst_NecBand)
#include "tst_necband.moc"
