#include "AdaptiveSweep.h"
#include "Band.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <tuple>

using namespace electrical;
using Complex = std::complex<double>;

namespace {

// A small dipole's impedance in shape: a capacitor of -24 kilo-ohms at
// 1 MHz, in series with two parallel resonators (each R j f g / (fk^2 - f^2
// + j f g), whose R is never negative), so that X rises through zero near
// 120 MHz and R starts a hundred-millionth of |Z|; as nec2c prints it, R
// and X to five significant digits.
Complex synthetic(double mhz)
{
    const double f = mhz;
    Complex z{0, -24000 / f};
    for (const auto &[r, fk, g] : {std::tuple{2000.0, 400.0, 150.0}, std::tuple{3000.0, 700.0, 200.0}})
        z += r * Complex(0, f * g) / (Complex(fk * fk - f * f, f * g));
    return z;
}

double printed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4E", v);
    return std::strtod(text, nullptr);
}

NecPoint solve(double mhz, double noise = 0, std::mt19937 *random = nullptr)
{
    Complex z = synthetic(mhz);
    if (random)
        z *= 1 + std::normal_distribution<double>(0, noise)(*random);
    return {mhz, {printed(z.real()), printed(z.imag())}, 1.0};
}

const std::vector<double> Band100 = bandFrequencies({1, 370, 100});

} // namespace

class tst_AdaptiveSweep : public QObject {
    Q_OBJECT

private slots:
    void settlesOnASmoothImpedance_data();
    void settlesOnASmoothImpedance();
    void noiseReachesTheCapAndTheRestIsSolved();
    void aLostFrequencyIsNeverAskedAgain();
};

void tst_AdaptiveSweep::settlesOnASmoothImpedance_data()
{
    QTest::addColumn<int>("processes");
    QTest::addColumn<int>("most");
    QTest::newRow("eight processes") << 8 << 30;
    QTest::newRow("two processes") << 2 << 30;
    // Rounds of sixteen overshoot, short of the cap.
    QTest::newRow("sixteen processes") << 16 << 40;
}

void tst_AdaptiveSweep::settlesOnASmoothImpedance()
{
    QFETCH(int, processes);
    QFETCH(int, most);
    AdaptiveSweep sweep(Band100, processes);
    std::vector<double> first = sweep.nextRound();
    // The first round: at least eight, the band's ends among them.
    QCOMPARE(int(first.size()), std::max(8, processes));
    QCOMPARE(first.front(), Band100.front());
    QCOMPARE(first.back(), Band100.back());
    for (std::vector<double> round = first; !round.empty(); round = sweep.nextRound()) {
        QVERIFY(int(round.size()) <= std::max(8, processes));
        for (double f : round) {
            // Only the band's own frequencies, each once.
            QVERIFY(std::find(Band100.begin(), Band100.end(), f) != Band100.end());
            const std::vector<double> done = sweep.solvedMHz();
            QVERIFY(std::find(done.begin(), done.end(), f) == done.end());
            sweep.solved(solve(f));
        }
    }
    QVERIFY(sweep.settled());
    QVERIFY(!sweep.capped());
    QVERIFY2(sweep.solves() <= most, qPrintable(QString::number(sweep.solves())));
    QCOMPARE(int(sweep.unsolved().size() + sweep.solvedMHz().size()), int(Band100.size()));
    for (double f : sweep.unsolved()) {
        const NecPoint p = sweep.estimate(f);
        QVERIFY(!p.solved);
        const Complex z = synthetic(f);
        QVERIFY2(std::abs(p.z - z) <= 0.005 * std::abs(z), qPrintable(QString::number(f)));
        QVERIFY2(std::abs(p.z.real() - z.real()) <= 0.01 * z.real(), qPrintable(QString::number(f)));
        QCOMPARE(p.averageGain, 1.0);
    }
    const SweepFit report = sweep.report();
    QVERIFY(report.settled);
    QVERIFY(report.curve.size() >= 1000);
    QVERIFY(report.difference <= 0.0015);
}

void tst_AdaptiveSweep::noiseReachesTheCapAndTheRestIsSolved()
{
    // Scatter of 1 % no fit can settle: the sweep stops asking at its cap
    // and lists the rest, for solving directly.
    std::mt19937 random(7);
    AdaptiveSweep sweep(Band100, 8);
    for (std::vector<double> round = sweep.nextRound(); !round.empty(); round = sweep.nextRound())
        for (double f : round)
            sweep.solved(solve(f, 0.01, &random));
    QVERIFY(sweep.capped());
    QVERIFY(!sweep.settled());
    QVERIFY(sweep.solves() <= sweep.cap());
    QCOMPARE(sweep.cap(), 40);
    const std::vector<double> rest = sweep.unsolved();
    QCOMPARE(int(rest.size()), 100 - sweep.solves());
    for (double f : rest)
        sweep.solved(solve(f, 0.01, &random));
    QVERIFY(sweep.nextRound().empty());
    QVERIFY(sweep.unsolved().empty());
    QVERIFY(sweep.report().settled);
}

void tst_AdaptiveSweep::aLostFrequencyIsNeverAskedAgain()
{
    AdaptiveSweep sweep(Band100, 8);
    const double gone = Band100.back();
    for (std::vector<double> round = sweep.nextRound(); !round.empty(); round = sweep.nextRound())
        for (double f : round) {
            QVERIFY(f != gone || sweep.solves() < 8);
            if (f == gone)
                sweep.lost(f);
            else
                sweep.solved(solve(f));
        }
    QVERIFY(sweep.settled());
    const std::vector<double> rest = sweep.unsolved(), solved = sweep.solvedMHz();
    QVERIFY(std::find(rest.begin(), rest.end(), gone) == rest.end());
    QVERIFY(std::find(solved.begin(), solved.end(), gone) == solved.end());
    QCOMPARE(int(rest.size() + solved.size()), 99);
}

QTEST_APPLESS_MAIN(tst_AdaptiveSweep)
#include "tst_adaptivesweep.moc"
