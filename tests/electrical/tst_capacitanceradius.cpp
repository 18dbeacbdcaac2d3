// The radius factor chosen for the capacitance, kept where the gain keeps
// its margin; the resonance carried over the mesh densities; and the
// sentence that says when NEC-2's capacitance strays from the static one.

#include "FigureTexts.h"
#include "MeshExtrapolation.h"
#include "WireRadius.h"

#include <QtTest>

#include <cmath>
#include <vector>

using namespace electrical;

namespace {

// NEC-2's capacitance over the static one and the average gain against the
// factor, near straight in ln(factor) as nec2c gives them: `slope` per unit
// of ln(factor), the ratio 1 at `root`, the gain 1 at `unitGain`.
std::vector<RadiusTrial> trials(const std::vector<double> &factors, double root, double slope, double unitGain,
                                double gainSlope = -0.19)
{
    std::vector<RadiusTrial> t;
    for (double k : factors)
        t.push_back({k, 1 + slope * std::log(k / root) + 0.01 * std::pow(std::log(k / root), 2),
                     1 + gainSlope * std::log(k / unitGain)});
    return t;
}

double gainAt(double k, double unitGain, double gainSlope = -0.19) { return 1 + gainSlope * std::log(k / unitGain); }

} // namespace

class tst_CapacitanceRadius : public QObject {
    Q_OBJECT

private slots:
    void factorMeetsTheStaticCapacitance_data();
    void factorMeetsTheStaticCapacitance();
    void bestTrialKeepsTheGainMargin();
    void richardsonRemovesTheLeadingError_data();
    void richardsonRemovesTheLeadingError();
    void capacitanceCheckSaysWhenApart_data();
    void capacitanceCheckSaysWhenApart();
    void extrapolationLineNamesTheBand();
};

void tst_CapacitanceRadius::factorMeetsTheStaticCapacitance_data()
{
    QTest::addColumn<double>("root");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("unitGain");
    QTest::addColumn<double>("expected");
    // With the thin feed the capacitance falls as the grid thickens.
    QTest::newRow("falling capacitance, the gain well inside") << 0.37 << -0.085 << 0.35 << 0.37;
    // With a feed as thick as the grid it rises instead.
    QTest::newRow("rising capacitance, the gain well inside") << 0.42 << 0.09 << 0.45 << 0.42;
    // The capacitance would be met where the gain has fallen to 0.9: the
    // factor stops just inside 0.955.
    const double aim = 0.9 * CalibrationGainMargin / 0.19;
    QTest::newRow("the gain's margin stops it above") << 0.7 << -0.085 << 0.4 << 0.4 * std::exp(aim);
    QTest::newRow("the gain's margin stops it below") << 0.1 << -0.085 << 0.4 << 0.4 * std::exp(-aim);
}

void tst_CapacitanceRadius::factorMeetsTheStaticCapacitance()
{
    QFETCH(double, root);
    QFETCH(double, slope);
    QFETCH(double, unitGain);
    QFETCH(double, expected);
    std::vector<RadiusTrial> tried = trials(radiusFactorTrials(0.4, 8, CapacitanceTrialRatio), root, slope, unitGain);
    // The analysis's rounds: the next factor from all the trials, until a
    // trial settles or repeats.
    for (int round = 0; round < 3; ++round) {
        const double k = capacitanceRadiusFactor(tried);
        QVERIFY(k >= MinRadiusFactor && k <= MaxRadiusFactor);
        tried.push_back(trials({k}, root, slope, unitGain).front());
    }
    const RadiusTrial best = bestRadiusTrial(tried);
    QVERIFY2(std::abs(best.factor / expected - 1) < 0.03,
             qPrintable(QStringLiteral("%1 against %2").arg(best.factor).arg(expected)));
    QVERIFY2(std::abs(gainAt(best.factor, unitGain) - 1) <= CalibrationGainMargin + 0.002,
             qPrintable(QString::number(best.averageGain)));
}

void tst_CapacitanceRadius::bestTrialKeepsTheGainMargin()
{
    // The capacitance right at a gain of 0.9 loses to one 2 % off at 0.99.
    const std::vector<RadiusTrial> tried{{0.6, 1.0, 0.90}, {0.4, 1.02, 0.99}, {0.3, 1.04, 1.03}};
    QCOMPARE(bestRadiusTrial(tried).factor, 0.4);
    QVERIFY(!radiusTrialSettles(tried[0]));
    QVERIFY(!radiusTrialSettles(tried[1]));
    QVERIFY(radiusTrialSettles({0.4, 1.004, 0.97}));
    // With no gain inside its margin, the one closest to 1.
    const std::vector<RadiusTrial> outside{{0.05, 0.97, 1.2}, {0.1, 0.9, 1.06}};
    QCOMPARE(bestRadiusTrial(outside).factor, 0.1);
}

void tst_CapacitanceRadius::richardsonRemovesTheLeadingError_data()
{
    QTest::addColumn<double>("order");
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("scale");
    QTest::newRow("first order, falling towards its limit") << 1.0 << 212.3 << 30.0;
    QTest::newRow("second order, rising towards its limit") << 2.0 << 194.0 << -40.0;
    QTest::newRow("the order the resonance is taken at") << ResonanceConvergenceOrder << 221.0 << 12.0;
}

void tst_CapacitanceRadius::richardsonRemovesTheLeadingError()
{
    QFETCH(double, order);
    QFETCH(double, limit);
    QFETCH(double, scale);
    // f(h) = limit + scale h^p at spacings 0.02 and 0.02 / sqrt 2, and a
    // third, for the order.
    const auto at = [&](double h) { return limit + scale * std::pow(h, order); };
    const double h = 0.02, r = FinerSpacingRatio;
    const Extrapolated e = richardson(at(h), at(h / r), r, order);
    QVERIFY2(std::abs(e.value - limit) < 1e-9 * limit, qPrintable(QString::number(e.value)));
    // The band covers the error left on the finer grid, with its safety
    // factor.
    const double left = std::abs(at(h / r) - limit) / limit;
    QVERIFY(std::abs(e.uncertainty / (ExtrapolationSafetyFactor * left) - 1) < 1e-6);
    QVERIFY(std::abs(observedOrder(at(h), at(h / r), at(h / r / r), r) - order) < 1e-9);
    // A figure that moves back and forth shows no order.
    QVERIFY(std::isnan(observedOrder(200, 201, 200.5, r)));
}

void tst_CapacitanceRadius::capacitanceCheckSaysWhenApart_data()
{
    QTest::addColumn<double>("necPicofarads");
    QTest::addColumn<QString>("check");
    // The static solve gives 6.87 pF.
    QTest::newRow("within 5 %: nothing said") << 7.1 << QString();
    QTest::newRow("a tenth below") << 6.18
                                   << QStringLiteral("NEC-2's capacitance lies 10.0 % below the static solve's "
                                                     "(more than 5 %): the wire grid's figures are less exact here");
    QTest::newRow("just above 5 % above") << 7.24
                                          << QStringLiteral("NEC-2's capacitance lies 5.4 % above the static solve's "
                                                            "(more than 5 %): the wire grid's figures are less exact "
                                                            "here");
}

void tst_CapacitanceRadius::capacitanceCheckSaysWhenApart()
{
    QFETCH(double, necPicofarads);
    QFETCH(QString, check);
    FiguresAtFrequency f;
    f.frequencyMHz = 7.1;
    f.z = {0.02, -1 / (2 * M_PI * 7.1e6 * necPicofarads * 1e-12)};
    f.averageGain = 0.99;
    f.small = SmallAntennaFigures{6.87e-12, 0.15, 0.02, 70e-6, 20};
    QCOMPARE(QString::fromStdString(figureTexts(f).capacitanceCheck), check);
    // Without the static figures there is nothing to hold it against.
    f.small.reset();
    QVERIFY(figureTexts(f).capacitanceCheck.empty());
}

void tst_CapacitanceRadius::extrapolationLineNamesTheBand()
{
    QCOMPARE(QString::fromStdString(extrapolationLine(212.34, 0.0061)),
             QString::fromUtf8("Resonance extrapolated to a fine grid: 212.3 MHz \u00b1 0.6 %"));
    QCOMPARE(QString::fromStdString(extrapolationLine(430.0, 0.012, CrossingKind::Antiresonance)),
             QString::fromUtf8("Antiresonance extrapolated to a fine grid: 430.0 MHz \u00b1 1.2 %"));
}

QTEST_MAIN(tst_CapacitanceRadius)
#include "tst_capacitanceradius.moc"
