// The design's figures: the SWR band round the frequency read off a sweep,
// the sizes as the fields round them, and the lines the window shows.

#include "DesignFigures.h"

#include <QtTest>

#include <cmath>

using namespace electrical;

// Registering the vector as a metatype lets it fill a QTest data column, so addColumn and QFETCH
// can carry a whole sweep.
Q_DECLARE_METATYPE(std::vector<NecPoint>)

namespace {

// A pure resistance r: its SWR against 50 Ω is r / 50 above 50 Ω.
NecPoint resistive(double mhz, double r) { return {mhz, {r, 0}}; }

} // namespace

// QtTest runs each _data slot first, then the slot of the same name once per row, with QFETCH
// reading that row's columns.
class tst_DesignFigures : public QObject {
    Q_OBJECT

private slots:
    void bandAroundTheFrequency_data();
    void bandAroundTheFrequency();
    void noBandWhereTheFrequencyIsNotBelowTheLimit_data();
    void noBandWhereTheFrequencyIsNotBelowTheLimit();
    void sizesRoundAsTheFields_data();
    void sizesRoundAsTheFields();
    void lines();
};

void tst_DesignFigures::bandAroundTheFrequency_data()
{
    QTest::addColumn<std::vector<NecPoint>>("points");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("openBelow");
    QTest::addColumn<bool>("openAbove");
    // SWR 3, 1, 3 at 100, 121, 146.41 MHz (steps of 1.1^2): the limit 2 is
    // half way in SWR, so half way in log f: 110 and 133.1 MHz.
    const std::vector<NecPoint> vee{resistive(100, 150), resistive(121, 50), resistive(146.41, 150)};
    // Both flags are false because a point above the limit lies beyond each edge, so the band
    // closes inside the sweep at each end.
    QTest::newRow("both edges between points") << vee << 121.0 << 110.0 << 133.1 << false << false;
    // The lower edge lies between 100 MHz (SWR 3) and 115 MHz (SWR 1.2). The limit 2 is (2 - 1.2)
    // / (3 - 1.2) = 0.8 / 1.8 of the way from 115 down to 100, measured in log f.
    QTest::newRow("f between two points below the limit")
        << std::vector<NecPoint>{resistive(100, 150), resistive(115, 60), resistive(121, 50), resistive(146.41, 150)}
        << 118.0 << 115 * std::pow(100.0 / 115, 0.8 / 1.8) << 133.1 << false << false;
    // The expected edges are those of the sorted vee, so the order in which the sweep lists its
    // points must not change them.
    QTest::newRow("points in any order") << std::vector<NecPoint>{resistive(146.41, 150), resistive(100, 150),
                                                                  resistive(121, 50)}
                                         << 121.0 << 110.0 << 133.1 << false << false;
    // The last point, 140 MHz at SWR 1.2, is still below 2, so the upper edge is the sweep's end
    // and openAbove is set.
    QTest::newRow("below the limit to the sweep's end")
        << std::vector<NecPoint>{resistive(100, 150), resistive(121, 50), resistive(140, 60)} << 121.0 << 110.0 << 140.0
        << false << true;
    // 115 MHz lies above the lower edge at 110 MHz, so the interpolated SWR there is below 2 even
    // though its neighbour at 100 MHz is not.
    QTest::newRow("f between a point above the limit and the band's first")
        << vee << 115.0 << 110.0 << 133.1 << false << false;
    // The points at 160 and 170 MHz have SWR 1 but are cut off from f by the rise at 146.41 MHz.
    QTest::newRow("a second band further up is not this one")
        << std::vector<NecPoint>{resistive(100, 150), resistive(121, 50), resistive(146.41, 150), resistive(160, 50),
                                 resistive(170, 50)}
        << 121.0 << 110.0 << 133.1 << false << false;
    // For 50 + j50, |Γ| = 50 / |100 + j50| = 0.447 and SWR = 2.618. The limit 2 then sits 1 /
    // 1.618 of each log step away from 121 MHz.
    QTest::newRow("reactance counts: SWR of 50 + j50 is 2.62")
        << std::vector<NecPoint>{{100, {50, 50}}, {121, {50, 0}}, {146.41, {50, -50}}} << 121.0
        << 121 * std::pow(1.1, -2 * (1 / 1.618034)) << 121 * std::pow(1.1, 2 * (1 / 1.618034)) << false << false;
}

void tst_DesignFigures::bandAroundTheFrequency()
{
    QFETCH(std::vector<NecPoint>, points);
    QFETCH(double, f);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, openBelow);
    QFETCH(bool, openAbove);
    const std::optional<SwrBand> band = swrBandAround(points, f, 50, 2);
    QVERIFY(band);
    // Both sides are rounded to 1 kHz, so the last bits of pow and of the interpolation do not
    // count.
    QCOMPARE(std::round(band->lowMHz * 1000) / 1000, std::round(low * 1000) / 1000);
    QCOMPARE(std::round(band->highMHz * 1000) / 1000, std::round(high * 1000) / 1000);
    QCOMPARE(band->openBelow, openBelow);
    QCOMPARE(band->openAbove, openAbove);
}

void tst_DesignFigures::noBandWhereTheFrequencyIsNotBelowTheLimit_data()
{
    QTest::addColumn<std::vector<NecPoint>>("points");
    QTest::addColumn<double>("f");
    const std::vector<NecPoint> vee{resistive(100, 150), resistive(121, 50), resistive(146.41, 150)};
    QTest::newRow("f on a point above the limit") << vee << 100.0;
    // At 105 MHz, SWR interpolated between 3 and 1 in log f is still above 2, since the edge is at
    // 110 MHz.
    QTest::newRow("f between the band's edge and a point above it") << vee << 105.0;
    QTest::newRow("f above the band's upper edge") << vee << 140.0;
    QTest::newRow("f below the sweep") << vee << 90.0;
    QTest::newRow("f above the sweep") << vee << 150.0;
    // 120 Ω gives SWR 2.4, so even the sweep's least SWR is above the limit.
    QTest::newRow("no point below the limit")
        << std::vector<NecPoint>{resistive(100, 150), resistive(121, 120), resistive(146.41, 150)} << 121.0;
    QTest::newRow("no points") << std::vector<NecPoint>{} << 121.0;
}

void tst_DesignFigures::noBandWhereTheFrequencyIsNotBelowTheLimit()
{
    QFETCH(std::vector<NecPoint>, points);
    QFETCH(double, f);
    QVERIFY(!swrBandAround(points, f, 50, 2));
}

void tst_DesignFigures::sizesRoundAsTheFields_data()
{
    QTest::addColumn<double>("cm");
    QTest::addColumn<double>("rounded");
    QTest::newRow("down") << 12.34 << 12.3;
    QTest::newRow("up") << 12.36 << 12.4;
    // 12.25 is stored exactly, so it is a true tie.
    QTest::newRow("an exact tie rounds away from zero") << 12.25 << 12.3;
    QTest::newRow("a tie stored below rounds down") << 12.35 << 12.3; // 12.3499999999999996
    QTest::newRow("another tie stored below") << 24.65 << 24.6;       // 24.6499999999999986
}

void tst_DesignFigures::sizesRoundAsTheFields()
{
    QFETCH(double, cm);
    QFETCH(double, rounded);
    QCOMPARE(fieldRounded(cm, 1), rounded);
}

void tst_DesignFigures::lines()
{
    // The line gives the sizes to two decimals and then the fields' one-decimal values. Here 24.65
    // shows as 24.6, the stored-below tie from the rounding rows.
    QCOMPARE(designSizeLine({12.3456, 24.65, 1, FeedLayout::WideEdges}, 1),
             std::string("Diameter 12.35 cm, Length 24.65 cm (the fields take 12.3 and 24.6 cm)"));
    // Γ = (-1.8 - j3.1) / (98.2 - j3.1) has magnitude 0.0365, which gives SWR 1.0757, shown as
    // 1.08.
    QCOMPARE(designMatchLine({48.2, -3.1}, 145, 50),
             std::string("Z = 48.20 - j3.10 \u03a9 at 145.000 MHz, SWR against 50.00 \u03a9: 1.08"));
    // A trimming rate of 0 gives no line at all.
    QCOMPARE(trimmingLine(0), std::string());
    // The band is 10 MHz wide, and 10 / 145 = 6.897 %, shown as 6.90.
    QCOMPARE(swrBandLine(SwrBand{140, 150}, 145, 50, 2),
             std::string("SWR below 2 against 50.00 \u03a9 from 140.000 to 150.000 MHz: 10.000 MHz, 6.90 % of f"));
    QCOMPARE(swrBandLine(std::nullopt, 145, 50, 2),
             std::string("SWR against 50.00 \u03a9 is not below 2 at 145.000 MHz: no band"));
}

// The generated moc file is included here because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_DesignFigures)
#include "tst_designfigures.moc"
