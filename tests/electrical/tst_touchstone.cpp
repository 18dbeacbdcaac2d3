// The sweep's files: Touchstone v1 and CSV as other programs read them, and
// the SWR they and the window show.

#include "Impedance.h"
#include "Touchstone.h"

#include <QtTest>

#include <cmath>
#include <limits>

using electrical::NecPoint;
using Z = std::complex<double>;

namespace {

// Expected SWR for loads whose reflection magnitude is 1 or more. swrOfLoads checks these with
// isinf, because a check through a difference would compute inf minus inf, which is NaN.
const double Inf = std::numeric_limits<double>::infinity();

// Names nec2c as the program and leaves every other field at its default. The CSV test relies on
// those defaults: the element reads D 15.0 cm x L 30.0 cm, and a 60 ohm load gives an SWR of 1.20,
// as it does on 50 ohms.
electrical::SweepSource defaultSource()
{
    electrical::SweepSource s;
    s.program = "nec2c";
    return s;
}

// Splits written text into lines and drops empty pieces, so the newline after the last line does
// not add a line. Every line count compared below is a count of non-empty lines.
QStringList lines(const std::string &text)
{
    return QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Registers std::complex<double> with Qt's meta-type system, so QTest::addColumn<Z> and QFETCH can
// carry impedances in the data tables.
Q_DECLARE_METATYPE(Z)

class tst_Touchstone : public QObject {
    Q_OBJECT

private slots:
    void swrOfLoads_data();
    void swrOfLoads();
    void swrTexts_data();
    void swrTexts();
    void headerNamesTheDipoleAndOptions_data();
    void headerNamesTheDipoleAndOptions();
    void impedancesSurviveTheFile_data();
    void impedancesSurviveTheFile();
    void readsOtherProgramsForms_data();
    void readsOtherProgramsForms();
    void refusesMalformedFiles_data();
    void refusesMalformedFiles();
    void csvColumns();
};

// The expected values follow |Γ| = |z − zref| / |z + zref| and SWR = (1 + |Γ|) / (1 − |Γ|). For 50
// + j50 on 50, |Γ|² = 2500 / 12500 = 0.2, which gives about 2.618. For 73 + j42.5 on 75, |Γ| ≈
// 0.2763 and the SWR ≈ 1.7636. A pure reactance, a short and a zero reference each make |Γ| = 1,
// so their SWR is infinite.
void tst_Touchstone::swrOfLoads_data()
{
    QTest::addColumn<Z>("z");
    QTest::addColumn<double>("zref");
    QTest::addColumn<double>("want");
    QTest::newRow("matched") << Z(50, 0) << 50.0 << 1.0;
    QTest::newRow("twice the line") << Z(100, 0) << 50.0 << 2.0;
    QTest::newRow("half the line") << Z(25, 0) << 50.0 << 2.0;
    QTest::newRow("reactive 50+j50") << Z(50, 50) << 50.0 << (1 + std::sqrt(0.2)) / (1 - std::sqrt(0.2));
    QTest::newRow("dipole on 75 ohm") << Z(73, 42.5) << 75.0 << 1.76363;
    QTest::newRow("pure reactance") << Z(0, -4200) << 50.0 << Inf;
    QTest::newRow("short circuit") << Z(0, 0) << 50.0 << Inf;
    QTest::newRow("no reference") << Z(50, 0) << 0.0 << Inf;
}

// Finite expectations are checked to a relative 1e-4, which the six-digit 1.76363 meets. The
// failure message prints ten significant digits of what swr returned.
void tst_Touchstone::swrOfLoads()
{
    QFETCH(Z, z);
    QFETCH(double, zref);
    QFETCH(double, want);
    const double got = electrical::swr(z, zref);
    if (std::isinf(want))
        QVERIFY2(std::isinf(got), qPrintable(QString::number(got)));
    else
        QVERIFY2(std::abs(got - want) < 1e-4 * want, qPrintable(QString::number(got, 'g', 10)));
}

// The text keeps two decimals up to and including 100. Anything above 100, infinite or NaN reads
// "> 100", and the rows at 100 and 100.01 pin which side of the limit 100 itself falls on.
void tst_Touchstone::swrTexts_data()
{
    QTest::addColumn<double>("swr");
    QTest::addColumn<QString>("want");
    QTest::newRow("matched") << 1.0 << "1.00";
    QTest::newRow("rounds to two decimals") << 1.456 << "1.46";
    QTest::newRow("exactly 100 is a number") << 100.0 << "100.00";
    QTest::newRow("just above 100") << 100.01 << "> 100";
    QTest::newRow("small antenna at HF") << 3.2e6 << "> 100";
    QTest::newRow("infinite") << Inf << "> 100";
    QTest::newRow("not a number") << std::nan("") << "> 100";
}

void tst_Touchstone::swrTexts()
{
    QFETCH(double, swr);
    QFETCH(QString, want);
    QCOMPARE(QString::fromStdString(electrical::swrText(swr)), want);
}

// The layout travels as an int, so the column needs no meta-type for FeedLayout. The gap is
// written with two decimals and the reference without trailing zeros, as 50, 75 and 37.5 show.
void tst_Touchstone::headerNamesTheDipoleAndOptions_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("zref");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("options");
    QTest::newRow("default") << int(electrical::FeedLayout::WideEdges) << 1.0 << 50.0
                             << "! element D 15.0 cm x L 30.0 cm, two as a dipole, feed wide edges, gap 1.00 cm"
                             << "# MHz S RI R 50";
    QTest::newRow("flared ends, 75 ohms") << int(electrical::FeedLayout::FlaredEnds) << 2.5 << 75.0
                                          << "! element D 15.0 cm x L 30.0 cm, two as a dipole, feed flared ends, "
                                             "gap 2.50 cm"
                                          << "# MHz S RI R 75";
    QTest::newRow("fractional reference") << int(electrical::FeedLayout::WideEdges) << 0.1 << 37.5
                                          << "! element D 15.0 cm x L 30.0 cm, two as a dipole, feed wide edges, "
                                             "gap 0.10 cm"
                                          << "# MHz S RI R 37.5";
}

// Two points give six lines in this order: a leading comment, the element line, a comment naming
// the program, the option line, and one line per point. Each data line starts with the frequency
// as given, here 7.1, followed by the two numbers that the option line's S RI announces.
void tst_Touchstone::headerNamesTheDipoleAndOptions()
{
    QFETCH(int, layout);
    QFETCH(double, gap);
    QFETCH(double, zref);
    QFETCH(QString, element);
    QFETCH(QString, options);
    electrical::SweepSource s = defaultSource();
    s.dipole.layout = electrical::FeedLayout(layout);
    s.dipole.gapCm = gap;
    s.referenceOhms = zref;
    const QStringList got = lines(electrical::touchstone(s, {{7.1, Z(0.03, -4200), 1.0}, {14.2, Z(0.1, -2000), 1.0}}));
    QCOMPARE(got.size(), 6);
    QVERIFY(got[0].startsWith(QLatin1Char('!')));
    QCOMPARE(got[1], element);
    QVERIFY2(got[2].startsWith(QLatin1Char('!')) && got[2].contains(QLatin1String("nec2c")), qPrintable(got[2]));
    QCOMPARE(got[3], options);
    QCOMPARE(got[4].split(QLatin1Char(' ')).size(), 3);
    QVERIFY(got[4].startsWith(QLatin1String("7.1 ")));
}

// The rows span a near match, a tiny resistance under a large capacitive reactance, an inductive
// load on 75 ohms and a load well below the reference.
void tst_Touchstone::impedancesSurviveTheFile_data()
{
    QTest::addColumn<Z>("z");
    QTest::addColumn<double>("zref");
    QTest::newRow("resonant dipole") << Z(72.4, 0.3) << 50.0;
    QTest::newRow("default element at HF") << Z(0.0312, -4213) << 50.0;
    QTest::newRow("inductive, 75 ohms") << Z(210, 880) << 75.0;
    QTest::newRow("below the reference") << Z(3.5, -12) << 50.0;
}

// Writes three points built from one z, scaled by 1, 2 and 1/3, and parses the text back.
// Frequencies and the reference must match under QCOMPARE. Each resistance must come back within a
// part in a million plus 1e-9 ohm, and each reactance within 1e-9 of |z|.
void tst_Touchstone::impedancesSurviveTheFile()
{
    QFETCH(Z, z);
    QFETCH(double, zref);
    electrical::SweepSource s = defaultSource();
    s.referenceOhms = zref;
    const std::vector<NecPoint> points{{1.5, z, 1.0}, {7.1, z * 2.0, 0.99}, {212.25, z / 3.0, 1.01}};
    const electrical::TouchstoneData back = electrical::parseTouchstone(electrical::touchstone(s, points));
    QCOMPARE(back.referenceOhms, zref);
    QCOMPARE(back.frequenciesMHz.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        QCOMPARE(back.frequenciesMHz[i], points[i].frequencyMHz);
        const Z got = back.impedances[i];
        const Z want = points[i].z;
        // S11 near 1 leaves R in the cancellation of 1 - S11: a part in
        // a million of R is what a double keeps of it.
        QVERIFY2(std::abs(got.real() - want.real()) <= 1e-6 * std::abs(want.real()) + 1e-9
                     && std::abs(got.imag() - want.imag()) <= 1e-9 * std::abs(want),
                 qPrintable(QStringLiteral("%1%2j").arg(got.real(), 0, 'g', 12).arg(got.imag(), 0, 'g', 12)));
    }
}

// A bare # means GHz, S, MA and 50 ohms, so 0.1 is 100 MHz and |S| = 0 is 50 ohms. S = 0.2 gives
// 50 · 1.2 / 0.8 = 75. −6.0206 dB at 180° is S = −0.5, which gives 50 · 0.5 / 1.5 = 16.67.
// Magnitude 1 at 90° is S = j, and 50 (1 + j) / (1 − j) = j50.
void tst_Touchstone::readsOtherProgramsForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("frequencyMHz");
    QTest::addColumn<Z>("z");
    QTest::newRow("format defaults GHz MA R 50") << "#\n0.1 0 0\n" << 100.0 << Z(50, 0);
    QTest::newRow("kHz RI, tabs and CR LF") << "# kHz s ri r 50\r\n7100\t0.2\t0\r\n" << 7.1 << Z(75, 0);
    QTest::newRow("Hz DB, comment after data") << "! made elsewhere\n# Hz S DB R 50\n1e6 -6.020599913 180 ! half\n"
                                              << 1.0 << Z(50.0 / 3, 0);
    QTest::newRow("MA at 90 degrees") << "# MHz S MA R 50\n10 1 90\n" << 10.0 << Z(0, 50);
    QTest::newRow("second option line ignored") << "# MHz S RI R 50\n# GHz S RI R 75\n2 0 0\n" << 2.0 << Z(50, 0);
}

void tst_Touchstone::readsOtherProgramsForms()
{
    QFETCH(QString, text);
    QFETCH(double, frequencyMHz);
    QFETCH(Z, z);
    const electrical::TouchstoneData got = electrical::parseTouchstone(text.toStdString());
    QCOMPARE(got.frequenciesMHz.size(), std::size_t(1));
    QVERIFY(std::abs(got.frequenciesMHz[0] - frequencyMHz) < 1e-9 * frequencyMHz);
    QVERIFY2(std::abs(got.impedances[0] - z) < 1e-6 * (1 + std::abs(z)),
             qPrintable(QStringLiteral("%1 %2").arg(got.impedances[0].real()).arg(got.impedances[0].imag())));
}

// The message only has to be contained in what(), so each row gives the words that tell its fault
// apart. A wrong column count, a decimal comma, Y parameters, S11 of exactly 1 and an infinite
// value are each refused.
void tst_Touchstone::refusesMalformedFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "holds no data lines";
    QTest::newRow("comments only") << "! nothing\n# MHz S RI R 50\n" << "holds no data lines";
    QTest::newRow("two-port line") << "# MHz S RI R 50\n1 0 0 0 0 0 0 0 0\n" << "line has 3";
    QTest::newRow("decimal comma") << "# MHz S RI R 50\n1 0,5 0\n" << "Line 2";
    QTest::newRow("Y parameters") << "# MHz Y RI R 50\n1 0 0\n" << "\"Y\"";
    QTest::newRow("open circuit") << "# MHz S RI R 50\n1 1 0\n" << "open circuit";
    QTest::newRow("infinite number") << "# MHz S RI R 50\n1 inf 0\n" << "where a number belongs";
}

// parseTouchstone must throw TouchstoneError; if it returns at all, QFAIL fails the row.
void tst_Touchstone::refusesMalformedFiles()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        electrical::parseTouchstone(text.toStdString());
        QFAIL("accepted");
    } catch (const electrical::TouchstoneError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
}

// Rows keep the order given: 7.1, 212.5, then 20 MHz. For 60 ohms, |Γ| = 10/110 and the SWR is
// 1.20. For 30 + j40, |Z| = 50 and |Γ| = |−20 + j40| / |80 + j40| = 0.5, so the SWR is 3.00.
// Numbers are written without trailing zeros and the SWR with two decimals, and an SWR above 100
// shows as "> 100".
void tst_Touchstone::csvColumns()
{
    electrical::SweepSource s = defaultSource();
    const QStringList got =
        lines(electrical::sweepCsv(s, {{7.1, Z(0.0312, -4213), 0.987}, {212.5, Z(60, 0), 1.0}, {20, Z(30, 40), 1}}));
    QCOMPARE(got.size(), 5);
    QVERIFY(got[0].startsWith(QLatin1String("# element D 15.0 cm x L 30.0 cm")));
    QCOMPARE(got[1], QStringLiteral("Frequency (MHz),R (ohms),X (ohms),|Z| (ohms),SWR,Average gain"));
    const QStringList small = got[2].split(QLatin1Char(','));
    QCOMPARE(small.size(), 6);
    QCOMPARE(small[0] + ',' + small[1] + ',' + small[2], QStringLiteral("7.1,0.0312,-4213"));
    QCOMPARE(small[3].toDouble(), std::abs(Z(0.0312, -4213)));
    QCOMPARE(small[4] + ',' + small[5], QStringLiteral("> 100,0.987"));
    QCOMPARE(got[3], QStringLiteral("212.5,60,0,60,1.20,1"));
    QCOMPARE(got[4], QStringLiteral("20,30,40,50,3.00,1"));
}

// Runs the slots without creating a QApplication. The .moc include supplies the meta-object for
// the Q_OBJECT class declared in this file.
QTEST_APPLESS_MAIN(tst_Touchstone)
#include "tst_touchstone.moc"
