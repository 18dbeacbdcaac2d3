// The real nec2c on the default element over a band that starts above its
// first resonance: X falls through zero first, at the antiresonance, then
// rises through it at the second resonance. The resonance the analysis
// refines and marks is the second; the antiresonance comes beside it, by
// its kind.

#include "NecAnalysis.h"

#include <QSignalSpy>
#include <QtTest>

using namespace electrical;

class tst_NecResonance : public QObject {
    Q_OBJECT

private slots:
    void bandAboveTheFirstResonance();
};

void tst_NecResonance::bandAboveTheFirstResonance()
{
    // The first resonance lies near 215 MHz, the antiresonance of an
    // element this wide near 260 and the second resonance near 540. The
    // band's top keeps the default grid: a twentieth of its wavelength is
    // wider than the cells.
    const DipoleShape shape{15, 30, 1, FeedLayout::WideEdges};
    NecAnalysis a;
    QSignalSpy resonance(&a, &NecAnalysis::resonance), finished(&a, &NecAnalysis::finished),
        failed(&a, &NecAnalysis::failed);
    a.start(shape, 300, {240, 580, 24});
    QVERIFY2(finished.wait(170000) || !failed.isEmpty(), "no end within the time");
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    QVERIFY2(a.points().front().z.imag() > 0, "the band starts above the first resonance");
    QCOMPARE(resonance.size(), 1);
    const auto r = resonance.first().first().value<Resonance>();
    QVERIFY(r.crossing);
    QVERIFY2(r.point.frequencyMHz > 480 && r.point.frequencyMHz < 580,
             qPrintable(QString::number(r.point.frequencyMHz)));
    QVERIFY2(r.point.z.real() < 30, qPrintable(QString::number(r.point.z.real())));
    QCOMPARE(r.kind, CrossingKind::Resonance);
    QCOMPARE(r.others.size(), std::size_t(1));
    const CrossingPoint &anti = r.others.front();
    QCOMPARE(anti.kind, CrossingKind::Antiresonance);
    QVERIFY2(anti.point.frequencyMHz > 240 && anti.point.frequencyMHz < 300,
             qPrintable(QString::number(anti.point.frequencyMHz)));
    // R is high at the antiresonance, low at the resonance.
    QVERIFY2(anti.point.z.real() > 4 * r.point.z.real(),
             qPrintable(QStringLiteral("%1 against %2").arg(anti.point.z.real()).arg(r.point.z.real())));
}

QTEST_MAIN(tst_NecResonance)
#include "tst_necresonance.moc"
