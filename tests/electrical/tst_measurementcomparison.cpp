// A measurement beside the model: resonance, the band below an SWR limit,
// their difference in words, and the Length that moves the model there.

#include "MeasurementComparison.h"

#include <QtTest>

#include <cmath>

using electrical::NecPoint;
using Z = std::complex<double>;

namespace {

// X = k ln(f / f0): the log-f interpolation finds f0 exactly.
std::vector<NecPoint> logReactance(double f0, double from, double to, int n)
{
    // n points spaced geometrically from `from` to `to`, with R 60 Ω and X = 400·ln(f/f0). X
    // therefore crosses zero exactly at f0.
    std::vector<NecPoint> out;
    for (int i = 0; i < n; ++i) {
        // f = from·(to/from)^(i/(n−1)): the first point is `from` and the last is `to`. n must be
        // at least 2.
        const double f = from * std::pow(to / from, double(i) / (n - 1));
        out.push_back({f, Z(60, 400 * std::log(f / f0)), 0});
    }
    return out;
}

// R = R0, X = 100 (f - 7): SWR 2 where |X| = 50 / sqrt(2).
std::vector<NecPoint> linearReactance(double from, double to, int n)
{
    std::vector<NecPoint> out;
    for (int i = 0; i < n; ++i) {
        // Linear spacing, first point `from` and last point `to`.
        const double f = from + (to - from) * i / (n - 1);
        // R equals the 50 Ω reference, so the SWR rises from 1 at 7 MHz. It reaches 2 at 7 ± 0.354
        // MHz, that is 6.646 and 7.354 MHz.
        out.push_back({f, Z(50, 100 * (f - 7)), 0});
    }
    return out;
}

} // namespace

class tst_MeasurementComparison : public QObject {
    Q_OBJECT

private slots:
    void resonance_data();
    void resonance();
    void swrBandEdges_data();
    void swrBandEdges();
    void sentences_data();
    void sentences();
    void lengthByScaling();
};

void tst_MeasurementComparison::resonance_data()
{
    QTest::addColumn<double>("f0");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("in the middle") << 212.5 << 150.0 << 300.0;
    QTest::newRow("between two points near the start") << 7.13 << 7.0 << 14.0;
}

void tst_MeasurementComparison::resonance()
{
    QFETCH(double, f0);
    QFETCH(double, from);
    QFETCH(double, to);
    // 17 points cannot land on f0. Agreement to 1e-9 is only reached by interpolating in log f,
    // where X is linear.
    const std::optional<double> got = electrical::resonanceMHz(logReactance(f0, from, to, 17));
    QVERIFY(got);
    QVERIFY2(std::abs(*got - f0) < 1e-9 * f0, qPrintable(QString::number(*got, 'g', 12)));
    // From 2·f0 to 4·f0, X stays positive, so no resonance is reported.
    QVERIFY(!electrical::resonanceMHz(logReactance(f0, 2 * f0, 4 * f0, 17)));
}

void tst_MeasurementComparison::swrBandEdges_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("text");
    // The SWR-2 half-width in MHz, about 0.3536.
    const double half = 0.5 / std::sqrt(2.0);
    QTest::newRow("whole band inside the sweep")
        << 6.0 << 8.0 << 7 - half << 7 + half << "SWR below 2 from 6.646 to 7.354 MHz";
    QTest::newRow("band running off the sweep's end")
        << 6.0 << 7.2 << 7 - half << 7.2 << "SWR below 2 from 6.646 to the sweep's end at 7.200 MHz";
    // 6.9 MHz already lies below SWR 2, so the band starts at the sweep's first point.
    QTest::newRow("band from the sweep's start")
        << 6.9 << 8.0 << 6.9 << 7 + half << "SWR below 2 from the sweep's start at 6.900 to 7.354 MHz";
    // From 8 MHz upward X is at least 100 Ω, so the SWR stays above 2 and no band is returned.
    QTest::newRow("nowhere below") << 8.0 << 9.0 << 0.0 << 0.0 << "SWR nowhere below 2";
}

void tst_MeasurementComparison::swrBandEdges()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, text);
    // 1201 points, a 50 Ω reference and an SWR limit of 2.
    const std::optional<electrical::SwrBand> band = electrical::swrBand(linearReactance(from, to, 1201), 50, 2);
    QCOMPARE(QString::fromStdString(electrical::swrBandText(band, 2)), text);
    if (!band)
        return;
    // The SWR is not linear in f between points a millihertz apart: the
    // edges within a part in a million.
    QVERIFY2(std::abs(band->lowMHz - low) < 1e-6 * low, qPrintable(QString::number(band->lowMHz, 'g', 12)));
    QVERIFY2(std::abs(band->highMHz - high) < 1e-6 * high, qPrintable(QString::number(band->highMHz, 'g', 12)));
}

void tst_MeasurementComparison::sentences_data()
{
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("model");
    QTest::addColumn<QString>("want");
    // 206/212.6 ≈ 0.969, 3.1 % below. 225/212.6 ≈ 1.058, 5.8 % above. 212.7 against 212.6 differs
    // by 0.047 %, within the 0.05 % treated as the same.
    QTest::newRow("below") << 206.0 << 212.6 << "measured resonance 3.1 % below the model";
    QTest::newRow("above") << 225.0 << 212.6 << "measured resonance 5.8 % above the model";
    QTest::newRow("the same within 0.05 %") << 212.7 << 212.6 << "measured resonance on the model's";
}

void tst_MeasurementComparison::sentences()
{
    QFETCH(double, measured);
    QFETCH(double, model);
    QFETCH(QString, want);
    QCOMPARE(QString::fromStdString(electrical::resonanceComparison(measured, model)), want);
}

void tst_MeasurementComparison::lengthByScaling()
{
    // Resonance measured 3 % low: the element is made 3 % shorter.
    QCOMPARE(electrical::lengthForResonance(30, 212.6, 206.222), 30 * 212.6 / 206.222);
    // Measured above the model gives less than 30, here 30 × 200/220 ≈ 27.3.
    QVERIFY(electrical::lengthForResonance(30, 200, 220) < 30);
}

QTEST_APPLESS_MAIN(tst_MeasurementComparison)
#include "tst_measurementcomparison.moc"
