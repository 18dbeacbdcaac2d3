/*
 * Tests that the decks necDeck writes are solved by nec2c and that parseNecOutput reads the
 * printout, using a thin straight wire whose answers dipole theory gives. realOutput runs nec2c
 * once and keeps the printout. The reader tests edit a copy of it with replaced and expect either
 * a NecOutputError naming the damage or the edited gain. The physics tests compare resonance,
 * short-dipole impedance and average gain with formulas or a finer radiation card. The last test
 * checks that a comma locale changes neither the deck nor the rule texts.
 */
#include "Band.h"
#include "Deck.h"
#include "Mesh.h"
#include "NecOutput.h"
#include "NecSupport.h"
#include "PhysicalConstants.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <numbers>
#include <regex>

using namespace electrical;

namespace {

// The length is 305 times the diameter, a thin wire.
constexpr double WireLength = 0.61, WireRadius = 0.001;

// A straight centre-fed wire along z, in 31 segments.
Mesh straightWire()
{
    Mesh m;
    // 31 segments put segment 16, (31 + 1) / 2, at the centre, each 0.61 / 31, about 1.97 cm,
    // long.
    m.wires = {{1, {0, 0, -WireLength / 2}, {0, 0, WireLength / 2}, 31, WireRadius}};
    m.feedTag = 1;
    m.feedSegment = 16;
    m.spacing = WireLength / 31;
    m.gridRadius = WireRadius;
    return m;
}

std::vector<NecPoint> solve(const Mesh &m, const std::vector<double> &mhz)
{
    const std::string out = runNec2c(necDeck(m, mhz, true));
    // An empty printout yields an empty list, which callers test for, instead of being parsed.
    if (out.empty())
        return {};
    return parseNecOutput(out);
}

// The output of a real run at two frequencies, made once.
const std::string &realOutput()
{
    // A function-local static: nec2c runs on first use only. The two frequencies give two result
    // blocks, so an edit to the first leaves the second as a check.
    static const std::string out = runNec2c(necDeck(straightWire(), {7.1, 233.7}, true));
    return out;
}

std::string replaced(const std::string &text, const std::string &pattern, const std::string &with)
{
    // format_first_only changes only the first match, so in a two-frequency printout only the 7.1
    // MHz block is edited; a pattern that matches nothing returns the text unchanged.
    return std::regex_replace(text, std::regex(pattern), with, std::regex_constants::format_first_only);
}

} // namespace

class tst_NecOutput : public QObject {
    Q_OBJECT

private slots:
    void deckIsWhatNec2cSolves_data();
    void deckIsWhatNec2cSolves();
    void readerRefusesBrokenOutput_data();
    void readerRefusesBrokenOutput();
    void readerTakesEveryGainTheSolverPrints_data();
    void readerTakesEveryGainTheSolverPrints();
    void thinWireResonance();
    void thinWireAgreesWithShortDipoleFormulas();
    void averageGainCoversTheWholeSphere_data();
    void averageGainCoversTheWholeSphere();
    void commaLocaleChangesNoDeck();
};

void tst_NecOutput::deckIsWhatNec2cSolves_data()
{
    QTest::addColumn<bool>("averageGain");
    QTest::newRow("with the average gain") << true;
    QTest::newRow("impedance only") << false;
}

void tst_NecOutput::deckIsWhatNec2cSolves()
{
    QFETCH(bool, averageGain);
    const std::vector<double> mhz{7.1, 14.2, 146.0};
    const std::string deck = necDeck(straightWire(), mhz, averageGain);
    // Free space (no ground card), the currents left out, the source on
    // the feed segment, one solution per frequency.
    QVERIFY(deck.find("\nGE 0\n") != std::string::npos);
    QVERIFY(deck.find("GN") == std::string::npos);
    QVERIFY(deck.find("\nPT -1 0 0 0\n") != std::string::npos);
    QVERIFY(deck.find("\nEX 0 1 16 0 1 0\n") != std::string::npos);
    QVERIFY(deck.ends_with("EN\n"));

    const std::string out = runNec2c(deck);
    QVERIFY(!out.empty());
    QVERIFY2(out.find("CURRENTS AND LOCATION") == std::string::npos, "the currents are printed");
    const auto points = parseNecOutput(out, averageGain);
    QCOMPARE(points.size(), mhz.size());
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        // The printed frequency may differ from the one asked for only by rounding, within 1 part
        // in 10^4.
        QVERIFY(std::abs(points[i].frequencyMHz / mhz[i] - 1) < 1e-4);
        QVERIFY(points[i].z.real() > 0);
        if (averageGain)
            QVERIFY2(std::abs(points[i].averageGain - 1) < 0.05, qPrintable(QString::number(points[i].averageGain)));
        else
            QCOMPARE(points[i].averageGain, 0.0);
    }
    if (!averageGain)
        QVERIFY_THROWS_EXCEPTION(NecOutputError, parseNecOutput(out, true));
}

void tst_NecOutput::readerRefusesBrokenOutput_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<QString>("complaint");
    const std::string &out = realOutput();
    // Without a real printout every edited row would be meaningless, so the data function fails
    // early.
    QVERIFY(!out.empty());
    QTest::newRow("nothing") << std::string() << "holds no results";
    QTest::newRow("garbage") << std::string("Segmentation fault\n\x01\x02 core dumped\n") << "holds no results";
    QTest::newRow("a frequency that is no number")
        << replaced(out, R"(FREQUENCY : 7\.1000E\+00 MHz)", "FREQUENCY : 7.1.000E+00 MHz") << "malformed frequency";
    QTest::newRow("no impedance")
        << replaced(out, R"(ANTENNA INPUT PARAMETERS[^\n]*\n[^\n]*\n[^\n]*\n[^\n]*\n)", "") << "no feed impedance";
    QTest::newRow("an impedance that is not a number")
        << replaced(out, R"((\n +1 +16 +(\S+ +){4})\S+)", "$1NaN") << "malformed feed impedance";
    QTest::newRow("an impedance row cut short")
        << replaced(out, R"((\n +1 +16 +(\S+ +){5})[^\n]*)", "$1") << "malformed feed impedance";
    QTest::newRow("no average gain")
        << replaced(out, R"(AVERAGE POWER GAIN:[^\n]*)", "") << "no average power gain";
    QTest::newRow("an average gain of stars")
        << replaced(out, R"(AVERAGE POWER GAIN: +\S+)", "AVERAGE POWER GAIN: *********") << "malformed average";
    QTest::newRow("output cut off after the first frequency")
        << out.substr(0, out.rfind("FREQUENCY :") + 40) << "no feed impedance";
}

void tst_NecOutput::readerRefusesBrokenOutput()
{
    QFETCH(std::string, text);
    QFETCH(QString, complaint);
    // Catches a pattern that matched nothing and left the printout as it was.
    QVERIFY2(text != realOutput(), "the row changed nothing");
    try {
        // The one-argument call expects an average gain, as the no-average-gain row shows.
        parseNecOutput(text);
        QFAIL("read without complaint");
    } catch (const NecOutputError &e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(complaint), e.what());
    }
}

void tst_NecOutput::readerTakesEveryGainTheSolverPrints_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<double>("gain");
    // Where NEC-2 breaks down: read as numbers, judged per frequency.
    QTest::newRow("negative, as at 0.1 MHz on the default element") << "-1.0900E+01" << -10.9;
    QTest::newRow("far above 1, as at 1.43 MHz across a 0.1 cm gap") << " 6.1800E+00" << 6.18;
    QTest::newRow("a tiny negative one") << "-3.0752E-08" << -3.0752e-8;
}

void tst_NecOutput::readerTakesEveryGainTheSolverPrints()
{
    QFETCH(QString, printed);
    QFETCH(double, gain);
    const std::string text =
        replaced(realOutput(), R"(AVERAGE POWER GAIN: +\S+)", "AVERAGE POWER GAIN: " + printed.toStdString());
    QVERIFY(text != realOutput());
    const auto points = parseNecOutput(text);
    QCOMPARE(points.size(), std::size_t(2));
    QCOMPARE(points.front().averageGain, gain);
    QVERIFY(std::abs(points.back().averageGain - 1) < 0.05);
}

void tst_NecOutput::thinWireResonance()
{
    const Mesh wire = straightWire();
    auto points = solve(wire, bandFrequencies({200, 260, 13}));
    QVERIFY(!points.empty());
    // i indexes a pair of neighbouring points whose reactances differ in sign.
    auto i = firstReactanceCrossing(points);
    QVERIFY(i);
    NecPoint lo = points[*i], hi = points[*i + 1];
    // Solving inside the bracket until it spans 0.1 % or less.
    while (hi.frequencyMHz / lo.frequencyMHz > 1.001) {
        // Each round solves 0.04 % either side of the interpolated crossing. It keeps the first
        // neighbouring pair among lo, the two new points and hi whose reactances change sign.
        const double f = interpolatedCrossingMHz(lo, hi);
        const auto p = solve(wire, {f * 0.9996, f * 1.0004});
        QCOMPARE(p.size(), std::size_t(2));
        const NecPoint all[] = {lo, p[0], p[1], hi};
        for (int k = 0; k < 3; ++k)
            if ((all[k].z.imag() < 0) != (all[k + 1].z.imag() < 0)) {
                lo = all[k];
                hi = all[k + 1];
                break;
            }
    }
    const double f = interpolatedCrossingMHz(lo, hi);
    // At 235 MHz the wavelength is about 1.276 m, so 0.61 m is about 0.478 wavelengths, inside the
    // band checked.
    const double wavelengths = WireLength / (SpeedOfLight / (f * 1e6));
    QVERIFY2(wavelengths >= 0.470 && wavelengths <= 0.485, qPrintable(QString::number(wavelengths)));
    // The resistance at the crossing is taken as the mean of the bracket's two ends, to be near a
    // thin half-wave dipole's 73 ohms.
    const double r = (lo.z.real() + hi.z.real()) / 2;
    QVERIFY2(r >= 70 && r <= 74, qPrintable(QString::number(r)));
}

void tst_NecOutput::thinWireAgreesWithShortDipoleFormulas()
{
    const auto p = solve(straightWire(), {7.1});
    QCOMPARE(p.size(), std::size_t(1));
    // At 7.1 MHz the wavelength is about 42.2 m, so l is about 0.0145 wavelengths.
    const double lambda = SpeedOfLight / 7.1e6, l = WireLength / lambda;
    // A short dipole's triangular current: R = 20 pi^2 (l / lambda)^2, and
    // its reactance X = -120 (ln(l / 2a) - 1) / tan(pi l / lambda).
    const double r = 20 * std::numbers::pi * std::numbers::pi * l * l;
    // These give R about 0.041 ohm and X about -12.5 kilohms, and nec2c must agree within 15 %.
    const double x = -120 * (std::log(WireLength / (2 * WireRadius)) - 1) / std::tan(std::numbers::pi * l);
    QVERIFY2(std::abs(p[0].z.real() / r - 1) < 0.15, qPrintable(QStringLiteral("R %1 against %2").arg(p[0].z.real()).arg(r)));
    QVERIFY2(std::abs(p[0].z.imag() / x - 1) < 0.15, qPrintable(QStringLiteral("X %1 against %2").arg(p[0].z.imag()).arg(x)));
}

void tst_NecOutput::averageGainCoversTheWholeSphere_data()
{
    QTest::addColumn<double>("mhz");
    QTest::newRow("electrically short") << 7.1;
    QTest::newRow("near the half wave") << 233.7;
}

// A wire across the z axis radiates unevenly in azimuth, so a card that
// leaves part of the turn out reads its average wrong; against the same
// deck with a card of 2.5 degree steps over the whole sphere.
void tst_NecOutput::averageGainCoversTheWholeSphere()
{
    QFETCH(double, mhz);
    Mesh wire = straightWire();
    // Swapping x and z lays the wire along x, across the z axis, so its pattern varies with
    // azimuth.
    std::swap(wire.wires[0].a.x, wire.wires[0].a.z);
    std::swap(wire.wires[0].b.x, wire.wires[0].b.z);
    const std::string deck = necDeck(wire, {mhz}, true);
    // 73 theta steps of 2.5 degrees run from 0 to 180, and 145 phi steps run from 0 to 360.
    const std::string fine = replaced(deck, "\nRP [^\n]*\n", "\nRP 0 73 145 0002 0 0 2.5 2.5\n");
    QVERIFY(fine != deck);
    const std::string ours = runNec2c(deck), reference = runNec2c(fine);
    QVERIFY(!ours.empty() && !reference.empty());
    const double g = parseNecOutput(ours).front().averageGain, ref = parseNecOutput(reference).front().averageGain;
    // The deck's own card must agree with the full sphere within 0.2 %.
    QVERIFY2(std::abs(g / ref - 1) < 0.002, qPrintable(QStringLiteral("%1 against %2").arg(g).arg(ref)));
}

// The program runs under the user's locale (Qt sets it); nec2c reads
// numbers with a point. The deck and the rule checks' texts are the same
// under a comma locale as under C.
void tst_NecOutput::commaLocaleChangesNoDeck()
{
    DipoleShape shape;
    const double top = defaultBand(shape, 7.1).stopMHz * 1e6;
    Mesh mesh = makeDipoleMesh(shape, meshSpacing(shape, top), 0.4);
    // A radius of half the segment count, in metres, far exceeds any segment, so meshViolations
    // has texts to compare.
    mesh.wires.back().radius = mesh.wires.back().segments * 0.5; // fatter than its segments: a broken rule
    // One lambda makes both outputs, so the locale is the only difference between the two calls.
    const auto written = [&] { return std::pair{necDeck(mesh, {7.1, 146.25}, true), meshViolations(mesh, top)}; };
    const auto inC = written();
    QVERIFY(!inC.second.empty());

    QTemporaryDir locales;
    const QString name = QStringLiteral("de_DE.UTF-8");
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-i"),
                                                 QStringLiteral("de_DE"), locales.filePath(name)});
    // localedef exits with 1 when it only warned and still wrote the locale, so only codes above 1
    // skip the test.
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit
        || localedef.exitCode() > 1)
        QSKIP("localedef or the de_DE locale source is missing: cannot make a comma locale");
    // Querying with nullptr returns the current locale's name, saved so it can be restored.
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    // LOCPATH points the C library at the locale just built in the temporary directory.
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool comma = std::setlocale(LC_ALL, name.toLatin1().constData()) != nullptr;
    const auto underComma = written();
    // The locale and LOCPATH are restored before the check below, since a failing QVERIFY2 returns
    // at once and would leave the process in the comma locale.
    std::setlocale(LC_ALL, before.constData());
    qunsetenv("LOCPATH");
    QVERIFY2(comma, "the generated de_DE.UTF-8 locale does not load");

    // The deck's bytes and the rule texts must be identical to those made under the first locale.
    QCOMPARE(QByteArray::fromStdString(underComma.first), QByteArray::fromStdString(inC.first));
    QCOMPARE(underComma.second, inC.second);
}

QTEST_GUILESS_MAIN(tst_NecOutput)
#include "tst_necoutput.moc"
