// The figures' texts: numbers to their significant figures whatever the
// locale, SI prefixes, and the marks that say a figure is not to be trusted.

#include "FigureTexts.h"
#include "FigureNumbers.h"

#include <QtTest>

#include <clocale>

using Z = std::complex<double>;

// Registering these two types lets a QTest data column hold a crossing kind and a list of crossing
// points, which crossingsSaidByTheirKind_data needs for its addColumn calls and the matching
// QFETCH needs to read them back.
Q_DECLARE_METATYPE(electrical::CrossingKind)
Q_DECLARE_METATYPE(std::vector<electrical::CrossingPoint>)

namespace {
// Turns the library's std::string results into QString so QCOMPARE can print both sides on
// failure; fromStdString reads the bytes as UTF-8, which the expected texts with Ω, µ and λ depend
// on.
QString q(const std::string &s) { return QString::fromStdString(s); }
}

// Each private slot is a test run in declaration order, and every name_data slot fills a table
// whose rows the slot of the same name runs once each, fetching columns by name and type.
class tst_FigureTexts : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot, so each test below formats under a comma locale; the
    // expected texts still use points, so the formatters must not take their decimal mark from the
    // C locale.
    void initTestCase()
    {
        // A comma locale, as the program runs under after Qt's setlocale.
        qputenv("LC_ALL", "de_DE.UTF-8");
        // setlocale changes the process's C locale at once, while the variable only matters to
        // code that later calls setlocale with an empty name; if the locale is not installed,
        // setlocale fails, the locale stays "C" and the tests pass without checking the comma
        // case.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void significantFigures_data();
    void significantFigures();
    void prefixes_data();
    void prefixes();
    void trustMarks_data();
    void trustMarks();
    void smallAntennaLines();
    void meshLines_data();
    void meshLines();
    void bandwidthSaysWhatBandItIs();
    void crossingsSaidByTheirKind_data();
    void crossingsSaidByTheirKind();
    void decimalPointOfTheScreen_data();
    void decimalPointOfTheScreen();
};

void tst_FigureTexts::significantFigures_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("want");
    // Four figures of -4213.4 are all before the point, so no point is written and the sign is
    // kept.
    QTest::newRow("kilo-ohm reactance") << -4213.4 << 4 << "-4213";
    QTest::newRow("hundredths of an ohm") << 0.021792 << 4 << "0.02179";
    // 9.9996 at four figures rounds to 10.000, which would be five; "10.00" shows the decimals are
    // chosen after rounding, not from the unrounded size.
    QTest::newRow("rounding up adds a digit before the point") << 9.9996 << 4 << "10.00";
    // The same carry across a power of ten below one: 0.099996 becomes 0.100 at three figures,
    // trailing zeros kept.
    QTest::newRow("rounding up to a whole power") << 0.099996 << 3 << "0.100";
    // Zero gets a bare "0" whatever the figure count, with no point or padding zeros.
    QTest::newRow("zero") << 0.0 << 4 << "0";
    // Exponent form keeps digits-1 decimals in the mantissa and a signed two-digit exponent, as
    // printf's %e writes it.
    QTest::newRow("very small goes to exponent") << 1.5e-7 << 3 << "1.50e-07";
    QTest::newRow("very large goes to exponent") << 3.2e12 << 2 << "3.2e+12";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 3 << "infinite";
}

void tst_FigureTexts::significantFigures()
{
    QFETCH(double, v);
    QFETCH(int, digits);
    QFETCH(QString, want);
    QCOMPARE(q(electrical::significant(v, digits)), want);
}

void tst_FigureTexts::prefixes_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("want");
    // engineering picks the prefix by powers of a thousand, gives three significant figures and
    // puts one space before the prefixed unit; a value between 1 and 1000 gets no prefix.
    QTest::newRow("picofarads") << 6.3439e-12 << "F" << "6.34 pF";
    QTest::newRow("microhenries") << 79.2e-6 << "H" << QString::fromUtf8("79.2 \u00b5H");
    QTest::newRow("milliohms") << 0.0226 << "\u03a9" << QString::fromUtf8("22.6 m\u03a9");
    QTest::newRow("hertz") << 45.5 << "Hz" << "45.5 Hz";
    // 999.96 rounds to 1000 at three figures, so the prefix is picked after rounding, giving 1.00
    // kHz rather than 1000 Hz.
    QTest::newRow("just under a kilo rounds into it") << 999.96 << "Hz" << "1.00 kHz";
    QTest::newRow("megahertz") << 2.1251e6 << "Hz" << "2.13 MHz";
    // 2.125e6 is an exact tie at three figures and must round to 2.12, while 2.1251e6 in the row
    // above is past the tie and goes up to 2.13.
    QTest::newRow("a tie rounds to even") << 2.125e6 << "Hz" << "2.12 MHz";
}

void tst_FigureTexts::prefixes()
{
    QFETCH(double, v);
    QFETCH(QString, unit);
    QFETCH(QString, want);
    QCOMPARE(q(electrical::engineering(v, unit.toStdString())), want);
}

// A gain is marked when it lies outside 0.95 to 1.05, and a convergence difference when its size
// is above 5 %.
void tst_FigureTexts::trustMarks_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<bool>("gainMarked");
    QTest::addColumn<double>("difference");
    QTest::addColumn<bool>("convergenceMarked");
    QTest::newRow("both trusted") << 0.989 << false << 0.012 << false;
    // Values exactly on the edges, a gain of 1.05 and a difference of 0.05, must not be marked.
    QTest::newRow("band edges count as inside") << 1.05 << false << 0.05 << false;
    QTest::newRow("equal-area radius gain") << 0.59 << true << 0.02 << false;
    QTest::newRow("gain overshoot") << 1.19 << true << 0.2 << true;
    // A difference of -0.08 must be marked, so its size is compared, not its signed value.
    QTest::newRow("difference given signed") << 1.0 << false << -0.08 << true;
}

void tst_FigureTexts::trustMarks()
{
    QFETCH(double, gain);
    QFETCH(bool, gainMarked);
    QFETCH(double, difference);
    QFETCH(bool, convergenceMarked);
    // Only frequency, impedance and gain are set; the rest of the figures keep their defaults, and
    // only the gain text is read here.
    electrical::FiguresAtFrequency f;
    f.frequencyMHz = 7.1;
    f.z = Z(0.02, -3300);
    f.averageGain = gain;
    const QString gainText = q(electrical::figureTexts(f).gain);
    QCOMPARE(gainText.contains(QLatin1String("unreliable: outside 0.95-1.05")), gainMarked);
    const QString c = q(electrical::convergenceLine("at", 7.1, difference));
    QCOMPARE(c.contains(QLatin1String("not converged: above 5 %")), convergenceMarked);
    // convergenceLine puts its first argument after "Convergence" and gives the frequency with
    // three decimals, 7.1 becoming 7.100.
    QVERIFY2(c.startsWith(QLatin1String("Convergence at 7.100 MHz: ")), qPrintable(c));
}

void tst_FigureTexts::smallAntennaLines()
{
    electrical::FiguresAtFrequency f;
    f.frequencyMHz = 7.1;
    f.z = Z(0.0218, -3348);
    f.antennaLengthM = 0.6;
    f.averageGain = 0.99;
    // Without small-antenna figures the capacitance text stays empty, so the line is left out
    // rather than printed blank.
    QVERIFY(electrical::figureTexts(f).capacitance.empty());
    // The first and third values surface below as 6.34 pF and 22.6 cm; the impedance's own
    // capacitance is worked out separately from X and frequency.
    f.small = electrical::SmallAntennaFigures{6.3439e-12, 0.2261, 0.0226, 79.2e-6, 45.5};
    const electrical::FigureTexts t = electrical::figureTexts(f);
    // X = -1/(2 pi f C): -3348 ohms at 7.1 MHz is 6.70 pF.
    QCOMPARE(q(t.capacitance), QStringLiteral("Capacitance 6.34 pF (NEC-2's X gives 6.70 pF), effective length 22.6 cm"));
    // antennaLengthM is taken as the whole 2L: λ = c/7.1 MHz ≈ 42.22 m, and 0.6/42.22 ≈ 0.01421,
    // while 0.6 over λ/2 ≈ 21.11 m gives 2.84 %.
    QCOMPARE(q(t.length), QString::fromUtf8("2L/\u03bb = 0.01421, 2.84 % of \u03bb/2"));
    // R keeps four significant figures with its trailing zero, 0.0218 becoming 0.02180, and a
    // negative X is written as " - j" followed by its size.
    QCOMPARE(q(t.impedance), QString::fromUtf8("Z = 0.02180 - j3348 \u03a9 at 7.100 MHz"));
}

void tst_FigureTexts::meshLines_data()
{
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("along");
    QTest::addColumn<QString>("expected");
    // An along spacing of zero gives the single-spacing form.
    QTest::newRow("one spacing") << 0.025 << 0.0 << "Mesh spacing 2.50 cm";
    QTest::newRow("stretched along the element") << 0.01875 << 0.025 << "Mesh spacing 1.88 cm across, 2.50 cm along";
    // 0.025 and 0.02501 both round to 2.50 cm, so the two-spacing form is picked by comparing the
    // rounded texts, not the raw values.
    QTest::newRow("the same once rounded") << 0.025 << 0.02501 << "Mesh spacing 2.50 cm";
}

void tst_FigureTexts::meshLines()
{
    QFETCH(double, across);
    QFETCH(double, along);
    QFETCH(QString, expected);
    QCOMPARE(q(electrical::meshLine(across, along)), expected);
}

void tst_FigureTexts::bandwidthSaysWhatBandItIs()
{
    electrical::FiguresAtFrequency f;
    f.frequencyMHz = 7.1;
    f.z = Z(0.0218, -3348);
    // The last small-antenna value comes out as the bandwidth, 32.2 Hz, while the capacitance and
    // length lines are not read here.
    f.small = electrical::SmallAntennaFigures{6.3439e-12, 0.2261, 0.0226, 79.2e-6, 32.2};
    // The band a person tunes by, never f/Q, which would be that of a
    // zero-impedance source.
    QCOMPARE(q(electrical::figureTexts(f).bandwidth),
             QStringLiteral("Bandwidth (SWR < 2, resonated and matched at 7.100 MHz): 32.2 Hz"));
}

void tst_FigureTexts::crossingsSaidByTheirKind_data()
{
    using electrical::CrossingKind;
    using electrical::CrossingPoint;
    QTest::addColumn<bool>("crossing");
    QTest::addColumn<CrossingKind>("kind");
    QTest::addColumn<std::vector<CrossingPoint>>("others");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("othersLine");
    // A crossing gives the frequency with three decimals and R to four figures, 61.2 becoming
    // 61.20; the X of 3.1 is left out.
    QTest::newRow("X rising through zero is a resonance")
        << true << CrossingKind::Resonance << std::vector<CrossingPoint>{}
        << QString::fromUtf8("Resonance at 212.400 MHz, R = 61.20 \u03a9") << QString();
    // An antiresonance found alone also says no resonance lies in the band.
    QTest::newRow("X falling through zero is an antiresonance")
        << true << CrossingKind::Antiresonance << std::vector<CrossingPoint>{}
        << QString::fromUtf8("Antiresonance at 212.400 MHz, R = 61.20 \u03a9; no resonance in the band") << QString();
    // Without a crossing the kind is ignored, and the line gives X instead of R, 3.1 becoming
    // 3.100.
    QTest::newRow("no crossing") << false << CrossingKind::Resonance << std::vector<CrossingPoint>{}
                                 << QString::fromUtf8("No resonance in the band; X is closest to 0 at 212.400 MHz "
                                                      "(X = 3.100 \u03a9)")
                                 << QString();
    // Other crossings give frequency with one decimal, 430.06 becoming 430.1, and R to four
    // figures, 4012 and 150.0; an empty list gives an empty othersLine.
    QTest::newRow("the band's other crossings, each by its kind")
        << true << CrossingKind::Resonance
        << std::vector<CrossingPoint>{{CrossingKind::Antiresonance, {430.06, Z(4012, 0), 1}},
                                      {CrossingKind::Resonance, {640.0, Z(150, 0), 1}}}
        << QString::fromUtf8("Resonance at 212.400 MHz, R = 61.20 \u03a9")
        << QString::fromUtf8("Also in the band, from its points: antiresonance at 430.1 MHz (R = 4012 \u03a9), "
                             "resonance at 640.0 MHz (R = 150.0 \u03a9)");
    // Six crossings alternating from an antiresonance at 300 MHz in steps of 100 MHz; only the
    // first four are named and the other two are counted.
    std::vector<CrossingPoint> many;
    for (int i = 0; i < 6; ++i)
        many.push_back(
            {i % 2 ? CrossingKind::Resonance : CrossingKind::Antiresonance, {300.0 + 100 * i, Z(100, 0), 1}});
    QTest::newRow("a wide band's many crossings are counted beyond four")
        << true << CrossingKind::Resonance << many << QString::fromUtf8("Resonance at 212.400 MHz, R = 61.20 \u03a9")
        << QString::fromUtf8("Also in the band, from its points: antiresonance at 300.0 MHz (R = 100.0 \u03a9), "
                             "resonance at 400.0 MHz (R = 100.0 \u03a9), antiresonance at 500.0 MHz (R = 100.0 "
                             "\u03a9), resonance at 600.0 MHz (R = 100.0 \u03a9) and 2 more");
}

void tst_FigureTexts::crossingsSaidByTheirKind()
{
    QFETCH(bool, crossing);
    QFETCH(electrical::CrossingKind, kind);
    QFETCH(std::vector<electrical::CrossingPoint>, others);
    QFETCH(QString, line);
    QFETCH(QString, othersLine);
    // Every row asks for 212.4 MHz and Z = 61.2 + j3.1; only the crossing flag and kind change
    // between rows.
    QCOMPARE(q(electrical::resonanceLine(212.4, Z(61.2, 3.1), crossing, kind)), line);
    QCOMPARE(q(electrical::otherCrossingsLine(others)), othersLine);
}

void tst_FigureTexts::decimalPointOfTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("shown");
    QTest::newRow("comma in every number")
        << QString::fromUtf8("Z = 0.03120 - j4213 \u03a9 at 7.100 MHz") << ","
        << QString::fromUtf8("Z = 0,03120 - j4213 \u03a9 at 7,100 MHz");
    // Only points between digits are replaced: both ends of the range 0.95-1.05 change, but the
    // sentence's full stop before " Done." stays.
    QTest::newRow("a range and its sentence's full stop")
        << "Average gain 0.900 (unreliable: outside 0.95-1.05). Done." << ","
        << "Average gain 0,900 (unreliable: outside 0,95-1,05). Done.";
    // The mantissa's point changes, while the exponent, having none, is left as it is.
    QTest::newRow("an exponent's mantissa") << "C 1.50e-07 F" << "," << "C 1,50e-07 F";
    QTest::newRow("a point locale leaves it") << "2L/\u03bb = 0.01421" << "." << "2L/\u03bb = 0.01421";
    // This separator takes two bytes in UTF-8, so the replacement must insert a whole string, not
    // a single char.
    QTest::newRow("a separator of several bytes")
        << "7.100 MHz" << QString::fromUtf8("\u066b") << QString::fromUtf8("7\u066b100 MHz");
}

void tst_FigureTexts::decimalPointOfTheScreen()
{
    QFETCH(QString, text);
    QFETCH(QString, point);
    QFETCH(QString, shown);
    QCOMPARE(q(electrical::withDecimalPoint(text.toStdString(), point.toStdString())), shown);
}

// Builds main without a QApplication; the moc include is needed because a Q_OBJECT class is
// declared in this .cpp.
QTEST_APPLESS_MAIN(tst_FigureTexts)
#include "tst_figuretexts.moc"
