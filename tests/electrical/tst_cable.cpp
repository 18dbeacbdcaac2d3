// The cable between the analyser and the element: what a line does to a
// load, its loss, and a measurement moved back to the feed point.

#include "Cable.h"
#include "PhysicalConstants.h"

#include <QtTest>

#include <cmath>

using electrical::Cable;
using Z = std::complex<double>;

// Registers std::complex<double> with Qt's metatype system, so it can be a QTest data column for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(Z)

namespace {

// The length that is `fraction` of a wavelength on the cable at f.
double wavelengths(const Cable &c, double fraction, double fMHz)
{
    // The wavelength on the cable is the velocity factor times the free-space wavelength, speed of
    // light over frequency, and the result is that scaled by fraction.
    return fraction * c.velocityFactor * electrical::SpeedOfLight / (fMHz * 1e6);
}

QString zText(Z z) { return QStringLiteral("%1%2j").arg(z.real(), 0, 'g', 12).arg(z.imag(), 0, 'g', 12); }

// The +1 keeps a usable bound when want is zero. Example: want = 100 with relative 1e-9 allows a
// difference of 1.01e-7.
bool near(Z got, Z want, double relative) { return std::abs(got - want) <= relative * (std::abs(want) + 1); }

} // namespace

class tst_Cable : public QObject {
    Q_OBJECT

private slots:
    void quarterWaveInverts_data();
    void quarterWaveInverts();
    void quarterWaveTurnsAShortIntoAnOpen();
    void halfWaveGivesBackTheLoad_data();
    void halfWaveGivesBackTheLoad();
    void deEmbeddingUndoesTheCable_data();
    void deEmbeddingUndoesTheCable();
    void lossGrowsWithTheRootOfFrequency_data();
    void lossGrowsWithTheRootOfFrequency();
    void presets();
};

void tst_Cable::quarterWaveInverts_data()
{
    QTest::addColumn<double>("z0");
    QTest::addColumn<Z>("load");
    QTest::addColumn<Z>("want");
    // A quarter-wave line gives z0² / load: 2500 / 100 = 25, and 75² / 50 = 112.5.
    QTest::newRow("100 ohms on 50 ohms") << 50.0 << Z(100, 0) << Z(25, 0);
    QTest::newRow("25 ohms on 50 ohms") << 50.0 << Z(25, 0) << Z(100, 0);
    QTest::newRow("reactive load") << 50.0 << Z(30, 40) << Z(2500, 0) / Z(30, 40);
    QTest::newRow("75 ohm line") << 75.0 << Z(50, 0) << Z(112.5, 0);
}

void tst_Cable::quarterWaveInverts()
{
    QFETCH(double, z0);
    QFETCH(Z, load);
    QFETCH(Z, want);
    // The fields are set in the order z0, velocity factor, length and loss, so this is a lossless
    // cable. Its length is reset for each frequency to stay a quarter wave.
    Cable c{z0, 0.66, 0, 0};
    for (const double f : {7.1, 145.0}) {
        c.lengthM = wavelengths(c, 0.25, f);
        const Z got = electrical::throughCable(c, load, f);
        QVERIFY2(near(got, want, 1e-9), qPrintable(zText(got)));
    }
}

void tst_Cable::quarterWaveTurnsAShortIntoAnOpen()
{
    Cable c{50, 0.66, 0, 0};
    c.lengthM = wavelengths(c, 0.25, 14.2);
    const Z open = electrical::throughCable(c, 0, 14.2);
    // The open is checked as an admittance, 1 / open, since its impedance is huge.
    QVERIFY2(std::abs(1.0 / open) < 1e-9, qPrintable(zText(open)));
    // And an open, given as a huge impedance, into a short.
    QVERIFY(std::abs(electrical::throughCable(c, 1e15, 14.2)) < 1e-9);
}

void tst_Cable::halfWaveGivesBackTheLoad_data()
{
    QTest::addColumn<Z>("load");
    QTest::newRow("matched") << Z(50, 0);
    QTest::newRow("resonant dipole") << Z(72.4, 0.3);
    QTest::newRow("default element at HF") << Z(0.0312, -4213);
    QTest::newRow("short") << Z(0, 0);
}

void tst_Cable::halfWaveGivesBackTheLoad()
{
    QFETCH(Z, load);
    Cable c{50, 0.8, 0, 0};
    // Half a wave, a whole wave and two and a half waves all give back the load. The +50 in the
    // bound lets the short load pass too.
    for (const double turns : {0.5, 1.0, 2.5}) {
        c.lengthM = wavelengths(c, turns, 28.4);
        const Z got = electrical::throughCable(c, load, 28.4);
        QVERIFY2(std::abs(got - load) <= 1e-9 * (std::abs(load) + 50), qPrintable(zText(got)));
    }
}

void tst_Cable::deEmbeddingUndoesTheCable_data()
{
    QTest::addColumn<Z>("load");
    QTest::addColumn<double>("lengthM");
    QTest::addColumn<double>("lossDb");
    QTest::addColumn<double>("fMHz");
    QTest::newRow("lossless, 10 m at 7.1 MHz") << Z(35, -12) << 10.0 << 0.0 << 7.1;
    QTest::newRow("RG-58, 20 m at 14.2 MHz") << Z(72.4, 0.3) << 20.0 << 16.1 << 14.2;
    QTest::newRow("RG-174, 3 m at 212 MHz") << Z(60, 45) << 3.0 << 29.2 << 212.0;
    QTest::newRow("RG-213, 30 m, reactive at 3.6 MHz") << Z(8, -350) << 30.0 << 6.2 << 3.6;
    QTest::newRow("no cable") << Z(12, 5) << 0.0 << 16.1 << 7.1;
}

void tst_Cable::deEmbeddingUndoesTheCable()
{
    QFETCH(Z, load);
    QFETCH(double, lengthM);
    QFETCH(double, lossDb);
    QFETCH(double, fMHz);
    const Cable c{50, 0.66, lengthM, lossDb};
    const Z measured = electrical::throughCable(c, load, fMHz);
    // Any real length must change the load measurably, or the round trip below would prove
    // nothing.
    if (lengthM > 0)
        QVERIFY(std::abs(measured - load) > 1e-3);
    const Z back = electrical::atFeedPoint(c, measured, fMHz);
    QVERIFY2(near(back, load, 1e-9), qPrintable(zText(back)));
    // Moving to the feed point and back through the cable must give the measurement again.
    const Z again = electrical::throughCable(c, electrical::atFeedPoint(c, measured, fMHz), fMHz);
    QVERIFY2(near(again, measured, 1e-9), qPrintable(zText(again)));
    // movedToFeedPoint applies the same correction to a list of NecPoint.
    const std::vector<electrical::NecPoint> moved = electrical::movedToFeedPoint(c, {{fMHz, measured, 0}});
    QVERIFY(near(moved[0].z, load, 1e-9));
}

void tst_Cable::lossGrowsWithTheRootOfFrequency_data()
{
    QTest::addColumn<double>("fMHz");
    QTest::addColumn<double>("dbPer100m");
    QTest::newRow("at 100 MHz, as published") << 100.0 << 16.1;
    QTest::newRow("four times the frequency, twice the loss") << 400.0 << 32.2;
    QTest::newRow("at 25 MHz, half") << 25.0 << 8.05;
}

void tst_Cable::lossGrowsWithTheRootOfFrequency()
{
    QFETCH(double, fMHz);
    QFETCH(double, dbPer100m);
    // The loss is given at 100 MHz and scales with sqrt(f / 100): 400 MHz gives twice 16.1 and 25
    // MHz half.
    const Cable c{50, 0.66, 25, 16.1};
    QVERIFY(std::abs(electrical::cableLossDbPer100m(c, fMHz) - dbPer100m) < 1e-9);
    // An open at the end comes back through the loss twice: the return loss
    // is twice the cable's loss.
    const Z seen = electrical::throughCable(c, 1e18, fMHz);
    const double returnLossDb = -20 * std::log10(std::abs((seen - 50.0) / (seen + 50.0)));
    // 25 m is a quarter of 100 m, so the loss one way is dbPer100m / 4. Example at 100 MHz: 4.025
    // dB each way, 8.05 dB return loss.
    QVERIFY2(std::abs(returnLossDb - 2 * dbPer100m / 4) < 1e-6, qPrintable(QString::number(returnLossDb)));
    // A matched cable stays matched whatever its loss.
    QVERIFY(std::abs(electrical::throughCable(c, 50, fMHz) - 50.0) < 1e-9);
}

void tst_Cable::presets()
{
    const std::vector<electrical::CablePreset> &p = electrical::cablePresets();
    // Four presets: "none" first, then three cables at 50 ohms with velocity factor 0.66.
    QCOMPARE(p.size(), std::size_t(4));
    QCOMPARE(p[0].name, std::string("none"));
    for (std::size_t i = 1; i < p.size(); ++i) {
        QCOMPARE(p[i].z0, 50.0);
        QCOMPARE(p[i].velocityFactor, 0.66);
    }
    // The thinner the cable, the greater its loss.
    QVERIFY(p[2].lossDbPer100mAt100MHz < p[1].lossDbPer100mAt100MHz);
    // The preset losses at 100 MHz must rise in the order index 2, 1, 3.
    QVERIFY(p[1].lossDbPer100mAt100MHz < p[3].lossDbPer100mAt100MHz);
}

QTEST_APPLESS_MAIN(tst_Cable)
#include "tst_cable.moc"
