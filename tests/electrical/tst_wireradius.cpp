/*
 * Checks the radius-factor calibration helpers against a made-up gain curve instead of real solver
 * runs. gain models the average gain as a quadratic in ln(factor / root), so the gain is exactly 1
 * at the root. interpolatedRadiusFactor is handed (factor, gain) pairs from that curve and must
 * return a factor whose gain is 1 within each row's tolerance. radiusFactorTrials builds a first
 * round of factors around a centre. The round must keep the count asked for, stay within
 * MinRadiusFactor to MaxRadiusFactor, step by the given ratio, and bracket the centre unless a
 * range end stops it.
 */
#include "WireRadius.h"

#include <QtTest>

#include <cmath>
#include <utility>
#include <vector>

using namespace electrical;

// This lets addColumn and QFETCH carry a std::vector<double> column.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {
// The average gain against the radius factor as nec2c gives it for these
// grids: falling about 0.19 for each unit of ln(factor), a little curved.
double gain(double k, double root, double curve)
{
    // u is 0 at the root. With curve 0.04, a factor of root × e gives u = 1 and a gain of 1 − 0.19
    // + 0.04 = 0.85.
    const double u = std::log(k / root);
    return 1 - 0.19 * u + curve * u * u;
}
} // namespace

class tst_WireRadius : public QObject {
    Q_OBJECT

private slots:
    void nextFactorReachesUnitGain_data();
    void nextFactorReachesUnitGain();
    void firstRoundStaysInRange_data();
    void firstRoundStaysInRange();
};

void tst_WireRadius::nextFactorReachesUnitGain_data()
{
    QTest::addColumn<std::vector<double>>("tried");
    QTest::addColumn<double>("root");
    QTest::addColumn<double>("curve");
    QTest::addColumn<double>("tolerance");
    // One first round of eight factors around 0.466 is shared by the first three rows. Their roots
    // lie inside it, between its last pair, and at 0.5.
    const std::vector<double> round = radiusFactorTrials(0.466, 8);
    QTest::newRow("a round that straddles it") << round << 0.42 << 0.04 << 0.001;
    QTest::newRow("straddled by the last pair") << round << 0.545 << 0.04 << 0.001;
    // With curve 0 the gain is linear in ln(factor), and the answer must reach a gain of 1 to
    // within 1e-12.
    QTest::newRow("straight in ln(factor): exact") << round << 0.5 << 0.0 << 1e-12;
    // Every factor below the root gives a gain above 1, so the answer must lie beyond the largest
    // trial. The next row is the mirror case.
    QTest::newRow("every trial too thin: extrapolated up") << std::vector<double>{0.2, 0.25, 0.3} << 0.4 << 0.04
                                                          << CalibrationTolerance;
    QTest::newRow("every trial too fat: extrapolated down") << std::vector<double>{0.6, 0.65, 0.7} << 0.45 << 0.04
                                                           << CalibrationTolerance;
    // A pair as far apart as 0.2 and 0.65 is allowed three times the usual tolerance.
    QTest::newRow("two trials far apart") << std::vector<double>{0.2, 0.65} << 0.33 << 0.04 << 3 * CalibrationTolerance;
    QTest::newRow("a wide pair round the guess")
        << radiusFactorTrials(0.466, 2, PairRatio) << 0.44 << 0.04 << CalibrationTolerance;
    QTest::newRow("a wide pair just short of it")
        << radiusFactorTrials(0.466, 2, PairRatio) << 0.54 << 0.04 << CalibrationTolerance;
    // The trials come unsorted, and the answer must still reach a gain of 1.
    QTest::newRow("out of order") << std::vector<double>{0.5, 0.3, 0.6, 0.4} << 0.45 << 0.04 << 0.001;
}

void tst_WireRadius::nextFactorReachesUnitGain()
{
    QFETCH(std::vector<double>, tried);
    QFETCH(double, root);
    QFETCH(double, curve);
    QFETCH(double, tolerance);
    std::vector<std::pair<double, double>> gains;
    // Each trial is paired with the gain the model gives it, in the form the interpolation reads.
    for (double k : tried)
        gains.emplace_back(k, gain(k, root, curve));
    const double k = interpolatedRadiusFactor(gains);
    QVERIFY2(std::abs(gain(k, root, curve) - 1) <= tolerance,
             qPrintable(QStringLiteral("factor %1 gives %2").arg(k).arg(gain(k, root, curve))));
}

void tst_WireRadius::firstRoundStaysInRange_data()
{
    QTest::addColumn<double>("centre");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("ratio");
    QTest::newRow("default grid on 8 cores") << expectedRadiusFactor(0.01875) << 8 << TrialRatio;
    QTest::newRow("finer grid, four trials")
        << scaledRadiusFactor(0.42, 0.01875, 0.01875 / std::sqrt(2.0)) << 4 << TrialRatio;
    QTest::newRow("centre near the thickest kept") << 0.74 << 8 << TrialRatio;
    QTest::newRow("centre near the thinnest kept") << 0.051 << 8 << TrialRatio;
    QTest::newRow("a single trial") << 0.4 << 1 << TrialRatio;
    QTest::newRow("more trials than the range holds") << 0.4 << 80 << TrialRatio;
    QTest::newRow("a wide pair on two cores") << expectedRadiusFactor(0.01875) << 2 << PairRatio;
    QTest::newRow("a wide pair at the thickest") << 0.74 << 2 << PairRatio;
}

void tst_WireRadius::firstRoundStaysInRange()
{
    QFETCH(double, centre);
    QFETCH(int, count);
    QFETCH(double, ratio);
    const auto k = radiusFactorTrials(centre, count, ratio);
    QCOMPARE(int(k.size()), count);
    for (std::size_t i = 0; i < k.size(); ++i) {
        QVERIFY2(k[i] >= MinRadiusFactor && k[i] <= MaxRadiusFactor, qPrintable(QString::number(k[i])));
        // A factor clamped at MaxRadiusFactor breaks the steady ratio, so only the other factors
        // are held to it.
        if (i > 0 && k[i] < MaxRadiusFactor)
            QVERIFY2(std::abs(k[i] / k[i - 1] - ratio) < 1e-9, qPrintable(QString::number(k[i] / k[i - 1])));
    }
    // The round brackets its centre wherever the range lets it.
    const double inside = std::clamp(centre, k.front(), k.back());
    QVERIFY2(std::abs(inside - centre) < 1e-12 || k.front() == MinRadiusFactor
                 || std::abs(k.back() - MaxRadiusFactor) < 1e-12,
             qPrintable(QStringLiteral("%1 outside %2-%3").arg(centre).arg(k.front()).arg(k.back())));
}

QTEST_GUILESS_MAIN(tst_WireRadius)
#include "tst_wireradius.moc"
