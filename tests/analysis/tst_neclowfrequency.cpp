// The analysis against the real nec2c where NEC-2 breaks down: at low
// frequency, once the grid's shortest segment is a tiny share of the
// wavelength.

#include "NecAnalysis.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace electrical;

Q_DECLARE_METATYPE(electrical::Band)
Q_DECLARE_METATYPE(electrical::DipoleShape)

namespace {
double capacitancePF(const NecPoint &p) { return -1e12 / (2 * M_PI * p.frequencyMHz * 1e6 * p.z.imag()); }
} // namespace

class tst_NecLowFrequency : public QObject {
    Q_OBJECT

private slots:
    void lowFrequenciesLeftOut_data();
    void lowFrequenciesLeftOut();
};

void tst_NecLowFrequency::lowFrequenciesLeftOut_data()
{
    QTest::addColumn<DipoleShape>("shape");
    QTest::addColumn<double>("frequencyMHz");
    QTest::addColumn<Band>("band");
    QTest::addColumn<int>("omitted");
    QTest::addColumn<bool>("enteredOmitted");
    // A narrow gap's feed segment is the grid's shortest: across 0.3 cm
    // NEC-2 is wrong below about 1.5 MHz (C 20 % high at 0.5 MHz), across
    // 0.1 cm below 4.5 MHz, on a grid three times as slow to solve.
    QTest::newRow("narrow gap: the band's low end")
        << DipoleShape{15, 30, 0.3} << 7.1 << Band{0.5, 5, 5} << 2 << false;
    // Across a 1 cm gap the shortest segment is 0.72 cm: wrong below about
    // 0.6 MHz (R negative, C 5.0 pF instead of 7 at 0.1 MHz).
    QTest::newRow("default element at 0.1 MHz: the entered frequency too")
        << DipoleShape{} << 0.1 << Band{0.1, 3, 5} << 3 << true;
}

// Frequencies NEC-2 cannot solve on the grid are left out, each with its
// reason, and every figure shown is right: a capacitance that holds from
// the band's low end to the entered frequency.
void tst_NecLowFrequency::lowFrequenciesLeftOut()
{
    QFETCH(DipoleShape, shape);
    QFETCH(double, frequencyMHz);
    QFETCH(Band, band);
    QFETCH(int, omitted);
    QFETCH(bool, enteredOmitted);
    NecAnalysis a;
    QSignalSpy entered(&a, &NecAnalysis::enteredReady), left(&a, &NecAnalysis::pointOmitted),
        progress(&a, &NecAnalysis::progress), finished(&a, &NecAnalysis::finished), failed(&a, &NecAnalysis::failed);
    a.start(shape, frequencyMHz, band);
    QVERIFY2(finished.wait(170000) || !failed.isEmpty(), "no end within the time");
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));

    QCOMPARE(int(left.size()), omitted + (enteredOmitted ? 1 : 0));
    for (const auto &args : left)
        QVERIFY2(args.at(1).toString().contains(QStringLiteral("NEC-2 breaks down")),
                 qPrintable(args.at(1).toString()));
    QCOMPARE(int(a.points().size()), band.points - omitted);
    QCOMPARE(entered.size(), enteredOmitted ? 0 : 1);
    if (enteredOmitted)
        QCOMPARE(left.first().first().toDouble(), frequencyMHz);
    // What is shown is physical: the dipole a capacitor that changes by
    // under 2 % over the electrically small part of the band.
    std::vector<NecPoint> shown = a.points();
    if (!entered.isEmpty())
        shown.push_back(entered.first().first().value<NecPoint>());
    const double c = capacitancePF(shown.front());
    for (const NecPoint &p : shown) {
        QVERIFY2(p.z.real() > 0, qPrintable(QStringLiteral("R %1 at %2 MHz").arg(p.z.real()).arg(p.frequencyMHz)));
        if (p.frequencyMHz <= 10)
            QVERIFY2(std::abs(capacitancePF(p) / c - 1) < 0.02,
                     qPrintable(QStringLiteral("%1 pF at %2 MHz against %3")
                                    .arg(capacitancePF(p))
                                    .arg(p.frequencyMHz)
                                    .arg(c)));
    }
    const auto last = progress.last();
    QCOMPARE(last.at(0).toInt(), last.at(1).toInt());
}

QTEST_GUILESS_MAIN(tst_NecLowFrequency)
#include "tst_neclowfrequency.moc"
