// Reading the user's analyser: one-port Touchstone files of either version,
// every unit, form and parameter, and the faults a file may have, each
// refused with its line and what is wrong.

#include "TouchstoneReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdio>

using Z = std::complex<double>;

// Lets the data tables carry std::complex<double> values through addColumn and QFETCH.
Q_DECLARE_METATYPE(Z)

namespace {

// What the files below hold: one impedance of each region, and the
// frequencies they are at.
const std::vector<Z> Loads{{72.4, 0.3}, {3.5, -12}, {210, 880}, {49.5, 0.25}};
// The frequencies of Loads, matched by index. They rise, as the reader demands of every file.
const std::vector<double> LoadsMHz{1.8, 7.1, 14.25, 212.5};

// Prints 17 significant digits, enough for any double to read back as the same value. The files
// therefore carry the loads without rounding, and the 1e-9 tolerances below measure only the
// reader's conversions.
std::string g17(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The pair a file of this parameter and form writes for z.
std::string pair(Z z, const QString &parameter, const QString &form, double r, bool version2)
{
    // p is the value the file's parameter holds for z. S is (z − r) / (z + r) in both versions. Z
    // and Y are normalised to r in version 1, and in ohms and siemens in version 2. For z = 3.5 −
    // j12 on 50 ohms, version 1 writes r / z = 1.12 + j3.84, and version 2 writes 1/z = 0.0224 +
    // j0.0768.
    Z p;
    if (parameter == QLatin1String("S"))
        p = (z - r) / (z + r);
    else if (parameter == QLatin1String("Z"))
        p = version2 ? z : z / r;
    else
        p = version2 ? 1.0 / z : r / z;
    // acos(−1) is π, and arg lies in (−π, π], so angles are written between just above −180 and
    // 180 degrees.
    const double degrees = std::arg(p) * 180 / std::acos(-1.0);
    if (form == QLatin1String("RI"))
        return g17(p.real()) + ' ' + g17(p.imag());
    if (form == QLatin1String("MA"))
        return g17(std::abs(p)) + ' ' + g17(degrees);
    // Any form other than RI and MA is written as DB: 20 log10 of the magnitude, with the same
    // angle in degrees.
    return g17(20 * std::log10(std::abs(p))) + ' ' + g17(degrees);
}

// Relative closeness test; the 1e-300 keeps the bound from being exactly 0 when want is 0.
bool near(Z got, Z want, double relative) { return std::abs(got - want) <= relative * std::abs(want) + 1e-300; }

// Formats an impedance for failure messages, with fifteen significant digits in each part.
QString zText(Z z) { return QStringLiteral("%1%2j").arg(z.real(), 0, 'g', 15).arg(z.imag(), 0, 'g', 15); }

} // namespace

class tst_TouchstoneReader : public QObject {
    Q_OBJECT

private slots:
    void everyVersionUnitFormAndParameter_data();
    void everyVersionUnitFormAndParameter();
    void filesAsProgramsWriteThem_data();
    void filesAsProgramsWriteThem();
    void theProjectsOwnFiles();
    void fileWrittenByScikitRf_data();
    void fileWrittenByScikitRf();
    void refusesMalformedFiles_data();
    void refusesMalformedFiles();
    void refusesAFileTooLargeBeforeReading();
    void readsAFileFromDisk();
};

// Builds every combination: 2 versions × 4 units × 3 forms × 3 parameters × 3 references, 216
// files, each holding all four loads. A unit's perMHz scales MHz into that unit, so 7.1 MHz is
// written as 7100000 in Hz and 0.0071 in GHz.
void tst_TouchstoneReader::everyVersionUnitFormAndParameter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("reference");
    const QList<QPair<QString, double>> units{{QStringLiteral("Hz"), 1e6},
                                              {QStringLiteral("kHz"), 1e3},
                                              {QStringLiteral("MHz"), 1},
                                              {QStringLiteral("GHz"), 1e-3}};
    for (const bool version2 : {false, true})
        for (const auto &[unit, perMHz] : units)
            for (const QString &form : {QStringLiteral("RI"), QStringLiteral("MA"), QStringLiteral("DB")})
                for (const QString &parameter : {QStringLiteral("S"), QStringLiteral("Z"), QStringLiteral("Y")})
                    for (const double r : {50.0, 75.0, 12.5}) {
                        std::string t = "! a sweep\n";
                        if (version2)
                            t += "[Version] 2.0\n";
                        // Units in the case other programs write them.
                        const QString u = r == 75 ? unit.toUpper() : r == 12.5 ? unit.toLower() : unit;
                        t += "# " + u.toStdString() + ' ' + parameter.toStdString() + ' ' + form.toStdString() + " R "
                            + g17(r) + '\n';
                        // Version 2 gives the port count, then [Number of Frequencies], then
                        // [Network Data]. The count must equal the number of data lines, here
                        // four.
                        if (version2)
                            t += "[Number of Ports] 1\n[Number of Frequencies] " + std::to_string(Loads.size())
                                + "\n[Network Data]\n";
                        for (std::size_t i = 0; i < Loads.size(); ++i)
                            t += g17(LoadsMHz[i] * perMHz) + ' ' + pair(Loads[i], parameter, form, r, version2) + '\n';
                        if (version2)
                            t += "[End]\n";
                        // Row names such as "v2 GHZ Y DB R 75" identify the failing combination.
                        QTest::addRow("v%d %s %s %s R %g", version2 ? 2 : 1, qPrintable(u), qPrintable(parameter),
                                      qPrintable(form), r)
                            << QString::fromStdString(t) << r;
                    }
}

// Every file must give back its reference, its four frequencies within 1e-12 relative and its
// loads within 1e-9. Its comment line must come back without the leading "!" and space.
void tst_TouchstoneReader::everyVersionUnitFormAndParameter()
{
    QFETCH(QString, text);
    QFETCH(double, reference);
    const electrical::Measurement m = electrical::readTouchstone(text.toStdString());
    QCOMPARE(m.referenceOhms, reference);
    QCOMPARE(m.impedances.size(), Loads.size());
    QCOMPARE(m.comments, std::vector<std::string>{"a sweep"});
    for (std::size_t i = 0; i < Loads.size(); ++i) {
        QVERIFY2(std::abs(m.frequenciesMHz[i] - LoadsMHz[i]) <= 1e-12 * LoadsMHz[i], qPrintable(QString::number(i)));
        QVERIFY2(near(m.impedances[i], Loads[i], 1e-9), qPrintable(zText(m.impedances[i])));
    }
}

void tst_TouchstoneReader::filesAsProgramsWriteThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("frequencyMHz");
    QTest::addColumn<Z>("z");
    QTest::addColumn<double>("reference");
    QTest::newRow("no option line: GHz S MA R 50") << "0.1 0 0\n" << 100.0 << Z(50, 0) << 50.0;
    QTest::newRow("empty option line: GHz S MA R 50") << "#\n0.1 0.2 0\n" << 100.0 << Z(75, 0) << 50.0;
    QTest::newRow("only a unit") << "# MHz\n7.1 0.2 180\n" << 7.1 << Z(50.0 * 0.8 / 1.2, 0) << 50.0;
    QTest::newRow("analyser: Windows line ends, upper case") << "! NanoVNA\r\n# HZ S RI R 50\r\n7100000 0.2 0\r\n"
                                                             << 7.1 << Z(75, 0) << 50.0;
    QTest::newRow("comments at ends of lines and between")
        << "# MHz S RI R 50 ! options\n! between\n7.1 0.2 0 ! a point\n"
        << 7.1 << Z(75, 0) << 50.0;
    QTest::newRow("blank lines and tabs") << "\n\n#\tMHz\tS\tRI\tR\t50\n\n \t\n7.1\t0.2\t0\n\n"
                                          << 7.1 << Z(75, 0) << 50.0;
    QTest::newRow("signs and exponents") << "# MHz S RI R 50\n+7.1E0 +2e-1 -0.0E+0\n" << 7.1 << Z(75, 0) << 50.0;
    QTest::newRow("no space after the hash") << "#MHz S RI R 50\n7.1 0.2 0\n" << 7.1 << Z(75, 0) << 50.0;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF# MHz S RI R 50\n7.1 0.2 0\n" << 7.1 << Z(75, 0) << 50.0;
    QTest::newRow("later option lines of v1 ignored") << "# MHz S RI R 50\n# GHz Z MA R 75\n7.1 0.2 0\n"
                                                      << 7.1 << Z(75, 0) << 50.0;
    QTest::newRow("v2 reference on the next line")
        << "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Reference]\n75\n[Number of Frequencies] 1\n"
           "[Network Data]\n7.1 0 0\n[End]\n"
        << 7.1 << Z(75, 0) << 75.0;
    QTest::newRow("v2 information block and what follows [End]")
        << "! v2.1\n[Version] 2.1\n# MHz S RI R 50\n[Number of Ports] 1\n[Begin Information]\nanything 1 2\n"
           "[End Information]\n[Number of Frequencies] 1\n[Network Data]\n7.1 0.2 0\n[End]\nnot read\n"
        << 7.1 << Z(75, 0) << 50.0;
    QTest::newRow("v2 keywords in any case")
        << "[VERSION] 2.0\n# mhz z ri\n[number of ports] 1\n[Number Of Frequencies] 1\n[network data]\n7.1 30 "
           "-20\n[end]\n"
        << 7.1 << Z(30, -20) << 50.0;
}

// The reference compared is the one the reader settled on, which for the version 2 [Reference] row
// is 75 rather than the option line's 50.
void tst_TouchstoneReader::filesAsProgramsWriteThem()
{
    QFETCH(QString, text);
    QFETCH(double, frequencyMHz);
    QFETCH(Z, z);
    QFETCH(double, reference);
    const electrical::Measurement m = electrical::readTouchstone(text.toStdString());
    QCOMPARE(m.frequenciesMHz.size(), std::size_t(1));
    QVERIFY(std::abs(m.frequenciesMHz[0] - frequencyMHz) < 1e-12 * frequencyMHz);
    QVERIFY2(near(m.impedances[0], z, 1e-9), qPrintable(zText(m.impedances[0])));
    QCOMPARE(m.referenceOhms, reference);
}

// A round trip through this project's writer: a 75 ohm sweep of the four loads, read back with
// frequencies equal to LoadsMHz and loads within 1e-9. The writer puts three comment lines first,
// and the second of them describes the element.
void tst_TouchstoneReader::theProjectsOwnFiles()
{
    electrical::SweepSource s;
    s.program = "nec2c 1.3";
    s.referenceOhms = 75;
    std::vector<electrical::NecPoint> points;
    for (std::size_t i = 0; i < Loads.size(); ++i)
        points.push_back({LoadsMHz[i], Loads[i], 1});
    const electrical::Measurement m = electrical::readTouchstone(electrical::touchstone(s, points));
    QCOMPARE(m.referenceOhms, 75.0);
    QCOMPARE(m.frequenciesMHz, LoadsMHz);
    for (std::size_t i = 0; i < Loads.size(); ++i)
        QVERIFY2(near(m.impedances[i], Loads[i], 1e-9), qPrintable(zText(m.impedances[i])));
    QCOMPARE(m.comments.size(), std::size_t(3));
    QVERIFY(m.comments[1].find("element D 15.0 cm") != std::string::npos);
}

// All three files hold the same series load in different forms, units and references, and each
// must read back to the same impedances.
void tst_TouchstoneReader::fileWrittenByScikitRf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("reference");
    // make_skrf_files.py: a series R 12 ohm, L 1 uH, C 100 pF load.
    QTest::newRow("RI, MHz, 50 ohms") << "skrf_series_rlc_ri.s1p" << 50.0;
    QTest::newRow("DB, GHz, 75 ohms") << "skrf_series_rlc_db.s1p" << 75.0;
    QTest::newRow("MA, kHz, 50 ohms") << "skrf_series_rlc_ma.s1p" << 50.0;
}

// The files are found in the directory given by NEVIK_TEST_DATA. The 30 points lie at 1 to 30 MHz,
// and each impedance must be 12 + j(ωL − 1/(ωC)) with L = 1 µH and C = 100 pF. At 1 MHz the
// reactance is about 6.28 − 1591.5 = −1585.3 ohms, at 30 MHz about 188.5 − 53.1 = 135.4, and it
// crosses zero near 15.9 MHz.
void tst_TouchstoneReader::fileWrittenByScikitRf()
{
    QFETCH(QString, name);
    QFETCH(double, reference);
    const electrical::Measurement m =
        electrical::readTouchstoneFile((QStringLiteral(NEVIK_TEST_DATA "/") + name).toStdString());
    QCOMPARE(m.referenceOhms, reference);
    QCOMPARE(m.frequenciesMHz.size(), std::size_t(30));
    for (std::size_t i = 0; i < m.frequenciesMHz.size(); ++i) {
        const double f = m.frequenciesMHz[i], w = 2 * std::acos(-1.0) * f * 1e6;
        QVERIFY(std::abs(f - (1 + double(i))) < 1e-9 * f);
        const Z want(12, w * 1e-6 - 1 / (w * 100e-12));
        QVERIFY2(near(m.impedances[i], want, 1e-9), qPrintable(zText(m.impedances[i]) + " at " + QString::number(f)));
    }
}

void tst_TouchstoneReader::refusesMalformedFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("a number missing") << "! a\n! b\n# MHz S RI R 50\n1 0.5 0\n\n\n2 0.5\n"
                                      << "Line 7: a number is missing: the line has 2 of the 3 columns";
    QTest::newRow("unknown unit") << "# MHZZ S RI R 50\n1 0 0\n"
                                  << "Line 1: unknown unit \"MHZZ\"";
    QTest::newRow("unknown option") << "# MHz S RI X 50\n1 0 0\n"
                                    << "Line 1: unknown option \"X\"";
    QTest::newRow("text in a column") << "# MHz S RI R 50\n1 0.5 abc\n"
                                      << "Line 2: column 3 holds \"abc\", which is not a number";
    QTest::newRow("decimal comma") << "# MHz S RI R 50\n1 0,5 0\n"
                                   << "Line 2: column 2 holds \"0,5\"";
    QTest::newRow("not a number") << "# MHz S RI R 50\n1 nan 0\n"
                                  << "Line 2: column 2 holds \"nan\"";
    QTest::newRow("empty") << ""
                           << "The file holds no data: it is empty";
    QTest::newRow("blank lines only") << "\r\n\n \t\n"
                                      << "The file holds no data: it is empty";
    QTest::newRow("comments and options only") << "! nothing\n# MHz S RI R 50\n"
                                               << "The file holds no data: it has no line of a frequency";
    QTest::newRow("frequencies falling") << "# MHz S RI R 50\n2 0 0\n1 0 0\n"
                                         << "Line 3: the frequency 1 MHz is not above the 2 MHz of line 2: "
                                            "frequencies must rise";
    // An equal frequency is refused just as a falling one is. The line cited is the previous data
    // line, 2, not the comment between them.
    QTest::newRow("a frequency twice") << "# kHz S RI R 50\n7100 0 0\n! x\n7100 0 0\n"
                                       << "Line 4: the frequency 7100 kHz is not above the 7100 kHz of line 2";
    QTest::newRow("negative frequency") << "# MHz S RI R 50\n-1 0 0\n"
                                        << "Line 2: the frequency -1 MHz is below 0";
    QTest::newRow("a two-port line") << "# MHz S RI R 50\n1 0 0 0 0 0 0 0 0\n"
                                     << "Line 2: the line has 9 columns where a one-port file has 3";
    QTest::newRow("two-port parameters") << "# MHz H RI R 50\n1 0 0\n"
                                         << "Line 1: \"H\" parameters are two-port";
    QTest::newRow("reference missing") << "# MHz S RI R\n1 0 0\n"
                                       << "Line 1: R on the option line is not followed";
    QTest::newRow("reference not above 0") << "# MHz S RI R -50\n1 0 0\n"
                                           << "Line 1: the reference \"-50\"";
    // S11 of exactly 1 and Y of 0 both have no finite impedance, so each is refused at its data
    // line.
    QTest::newRow("open circuit") << "# MHz S RI R 50\n1 1 0\n"
                                  << "Line 2: S11 = 1, an open circuit";
    QTest::newRow("zero admittance") << "# MHz Y RI R 50\n1 0 0\n"
                                     << "Line 2: Y = 0, an open circuit";
    QTest::newRow("option line after data") << "1 0 0\n# MHz S RI R 50\n2 0 0\n"
                                            << "Line 2: the option line comes after data";
    QTest::newRow("v2 keyword in a v1 file") << "# MHz S RI R 50\n[Number of Ports] 1\n1 0 0\n"
                                             << "Line 2: the keyword [Number of Ports] belongs to version 2 files";
    // In version 2, [Version] must be the first line, only one port is accepted, and data may come
    // only after [Network Data], which in turn needs [Number of Frequencies] before it. The count
    // is checked against the data at the end, so that message carries no line number.
    QTest::newRow("v2 version not first") << "# MHz S RI R 50\n[Version] 2.0\n"
                                          << "Line 2: [Version] must come first";
    QTest::newRow("v2 unknown version") << "[Version] 3.0\n"
                                        << "Line 1: version \"3.0\" is not one";
    QTest::newRow("v2 two ports") << "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n"
                                  << "Line 3: the file is of 2 ports; only one-port files are read";
    QTest::newRow("v2 data before [Network Data]")
        << "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n1 0 0\n"
        << "Line 5: data before [Network Data]";
    QTest::newRow("v2 fewer frequencies than it says")
        << "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 3\n[Network Data]\n1 0 "
           "0\n2 0 0\n[End]\n"
        << "The file's [Number of Frequencies] says 3, and it holds 2";
    QTest::newRow("v2 without [Number of Frequencies]")
        << "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Network Data]\n1 0 0\n"
        << "Line 4: [Network Data] comes before [Number of Frequencies]";
    QTest::newRow("v2 second option line") << "[Version] 2.0\n# MHz S RI R 50\n# MHz S RI R 75\n"
                                           << "Line 3: a second option line";
    QTest::newRow("v2 unknown keyword") << "[Version] 2.0\n[Frequency Offset] 3\n"
                                        << "Line 2: unknown keyword [Frequency Offset]";
    QTest::newRow("v2 two references") << "[Version] 2.0\n[Reference] 50 75\n"
                                       << "Line 2: [Reference] must hold one resistance";
    QTest::newRow("v2 noise data") << "[Version] 2.0\n[Noise Data]\n"
                                   << "Line 2: a one-port file has no noise data";
}

// This uses startsWith rather than the contains of the parser tests in tst_touchstone, so a
// message that only mentions the expected text further on fails.
void tst_TouchstoneReader::refusesMalformedFiles()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        electrical::readTouchstone(text.toStdString());
        QFAIL("accepted");
    } catch (const electrical::TouchstoneError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
    }
}

// The file is resized to 50 × 1024 × 1024 bytes, which the message reports as 50.0 MB against a 20
// MB limit, so MB there means 1024² bytes.
void tst_TouchstoneReader::refusesAFileTooLargeBeforeReading()
{
    // A sparse file: its 50 MB are never written, so a reader that read it
    // all first would still be caught by its message, not by the disk.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("huge.s1p")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("# MHz S RI R 50\n1 0 0\n") > 0);
    QVERIFY(file.resize(50 * 1024 * 1024));
    file.close();
    try {
        electrical::readTouchstoneFile(file.fileName().toStdString());
        QFAIL("accepted");
    } catch (const electrical::TouchstoneError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(QLatin1String("The file is 50.0 MB; a measurement is read up "
                                                                      "to 20 MB")),
                 e.what());
    }
    // Text handed over whole is measured the same way.
    const std::string big(electrical::MaxTouchstoneBytes + 1, ' ');
    QVERIFY_THROWS_EXCEPTION(electrical::TouchstoneError, electrical::readTouchstone(big));
}

// Writes 10001 points with CR LF line ends, stepping 1000 Hz from 1 MHz, so the last one is
// 1000000 + 10000 · 1000 = 11000000 Hz, exactly 11 MHz. It then requires a missing file to be
// refused with TouchstoneError.
void tst_TouchstoneReader::readsAFileFromDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("antenna.s1p"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    std::string text = "# Hz S RI R 50\r\n";
    for (int i = 0; i < 10001; ++i)
        text += std::to_string(1000000 + i * 1000) + " 0.2 0\r\n";
    file.write(text.data(), qint64(text.size()));
    file.close();
    const electrical::Measurement m = electrical::readTouchstoneFile(path.toStdString());
    QCOMPARE(m.frequenciesMHz.size(), std::size_t(10001));
    QCOMPARE(m.frequenciesMHz.back(), 11.0);
    QVERIFY_THROWS_EXCEPTION(electrical::TouchstoneError,
                             electrical::readTouchstoneFile(dir.filePath(QStringLiteral("absent.s1p")).toStdString()));
}

// Runs without a QApplication; the .moc include builds the meta-object for the class declared
// here.
QTEST_APPLESS_MAIN(tst_TouchstoneReader)
#include "tst_touchstonereader.moc"
