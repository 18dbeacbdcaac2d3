// What the texts and the files say of a sweep read partly off its rational
// fit: how well the fit agrees, which frequencies were solved, and that a
// sweep solved throughout reads as it always did.

#include "FitTexts.h"
#include "Touchstone.h"

#include <QtTest>

#include <cmath>
#include <limits>

using electrical::NecPoint;
using Z = std::complex<double>;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// Empty lines are skipped, so a trailing newline does not change the line counts compared below,
// such as 4 + 20.
QStringList lines(const std::string &text) { return q(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// Only the program name is set; every other field keeps its default, which the CSV header below
// still prints.
electrical::SweepSource source()
{
    electrical::SweepSource s;
    s.program = "nec2c";
    return s;
}

// A band of `count` points from 50 MHz, every `solvedEvery`-th solved, the
// rest read off a fit whose candidates differ by `difference` there.
std::vector<NecPoint> band(int count, int solvedEvery, double difference = 2e-4)
{
    std::vector<NecPoint> points;
    for (int i = 0; i < count; ++i) {
        // Log-spaced: point i is 50·4^(i/(count-1)) MHz, so the band runs from 50 to 200 MHz.
        const double f = 50 * std::pow(4.0, i / double(count - 1));
        // R = 40 + f/5 and X = 2(f - 100), so X passes through zero at 100 MHz.
        NecPoint p{f, Z(40 + f / 5, 2 * (f - 100)), 1.0};
        // Point 0 is always solved, since 0 % solvedEvery is 0.
        p.solved = i % solvedEvery == 0;
        if (!p.solved) {
            p.averageGain = 0;
            // The differences cycle through a third, two thirds and all of `difference`, so the
            // largest, 2e-4 by default, is the 0.020 % the Touchstone test expects.
            p.fitDifference = difference * (1 + i % 3) / 3;
        }
        points.push_back(p);
    }
    return points;
}

// A Touchstone file's comments as one text.
QString comments(const std::string &text)
{
    // Joins the "! " lines with their mark removed, each followed by a space, so a phrase wrapped
    // across comment lines is still found by one contains.
    QString all;
    for (const QString &line : lines(text))
        if (line.startsWith(QLatin1String("! ")))
            all += line.mid(2) + QLatin1Char(' ');
    return all;
}

// The frequencies a Touchstone file's comments say were solved.
QList<double> solvedInComments(const std::string &text)
{
    const QString said = comments(text);
    const qsizetype from = said.indexOf(QLatin1String("solved by NEC-2 at:"));
    const qsizetype to = said.indexOf(QLatin1String(" MHz;"), from);
    if (from < 0 || to < 0)
        return {};
    QList<double> got;
    // 19 is the length of "solved by NEC-2 at:", so the slice runs from just after the colon to
    // just before " MHz;", and each word in it is read as one frequency.
    for (const QString &w : said.mid(from + 19, to - from - 19).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        got << w.toDouble();
    return got;
}

} // namespace

class tst_FitTexts : public QObject {
    Q_OBJECT

private slots:
    void agreement_data();
    void agreement();
    void statusLines_data();
    void statusLines();
    void wrapping_data();
    void wrapping();
    void touchstoneNamesTheSolvedFrequencies_data();
    void touchstoneNamesTheSolvedFrequencies();
    void touchstoneOfASweepSolvedThroughoutIsAsBefore();
    void csvMarksEachPoint();
    void csvOfASweepSolvedThroughoutIsAsBefore();
};

void tst_FitTexts::agreement_data()
{
    // A difference is a fraction shown as a per cent to two significant figures; a value too small
    // to show, and any non-finite one, get their own wording.
    QTest::addColumn<double>("difference");
    QTest::addColumn<QString>("want");
    QTest::newRow("a few tenths of a per cent") << 0.003 << "to within 0.30 %";
    // 5e-4 is 0.05 %, and the trailing zero keeps two figures: 0.050.
    QTest::newRow("hundredths") << 5e-4 << "to within 0.050 %";
    QTest::newRow("rounds to two figures") << 0.012345 << "to within 1.2 %";
    QTest::newRow("a poor fit") << 0.37 << "to within 37 %";
    QTest::newRow("a small figure said as one") << 2e-6 << "to within 0.00020 %";
    // 1e-9 is 1e-7 %, below the 0.0001 % that can be shown.
    QTest::newRow("below rounding") << 1e-9 << "to better than 0.0001 %";
    QTest::newRow("exact") << 0.0 << "to better than 0.0001 %";
    QTest::newRow("not a number") << std::nan("") << "to an unknown degree";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "to an unknown degree";
}

void tst_FitTexts::agreement()
{
    QFETCH(double, difference);
    QFETCH(QString, want);
    QCOMPARE(q(electrical::fitAgreement(difference)), want);
}

void tst_FitTexts::statusLines_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("want");
    // The texts are built while the rows are made, so statusLines only compares two ready strings.
    QTest::newRow("under way") << q(electrical::fitProgressLine(12, 100, 0.003))
                               << "Solved 12 of 100 frequencies; the fit through them agrees with itself to within "
                                  "0.30 %";
    // The total, 100, is the sum of the first three arguments; a third argument of zero leaves out
    // the "left out" clause.
    QTest::newRow("ended") << q(electrical::fitDoneLine(22, 78, 0, 5e-4))
                           << "Done: NEC-2 solved 22 frequencies of 100; the other 78 come from a rational fit "
                              "through them that agrees with itself to within 0.050 %.";
    // 20 solved, 76 fitted and 4 left out make the 100.
    QTest::newRow("ended with some left out")
        << q(electrical::fitDoneLine(20, 76, 4, 5e-4))
        << "Done: NEC-2 solved 20 frequencies of 100, 4 left out; the other 76 come from a rational fit through "
           "them that agrees with itself to within 0.050 %.";
    QTest::newRow("a figure read off the fit")
        << q(electrical::fitPointNote(2e-4))
        << "Read off the rational fit through the solved frequencies, not solved here; the fit agrees with itself to "
           "within 0.020 % here";
}

void tst_FitTexts::statusLines()
{
    QFETCH(QString, got);
    QFETCH(QString, want);
    QCOMPARE(got, want);
}

void tst_FitTexts::wrapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("want");
    // Words fill a line while it stays within the width; a longer word stands on its own line,
    // runs of spaces count as one, and empty text gives no lines.
    QTest::newRow("fits on one line") << "solved at: 2 7.1" << 40 << QStringList{"solved at: 2 7.1"};
    QTest::newRow("breaks between words") << "aa bb cc dd" << 5 << QStringList{"aa bb", "cc dd"};
    QTest::newRow("a word as long as the width") << "aaaaa b" << 5 << QStringList{"aaaaa", "b"};
    QTest::newRow("a longer word stands alone") << "a bbbbbbb c" << 5 << QStringList{"a", "bbbbbbb", "c"};
    // "a b" is exactly 3 characters, and adding " c" would make 5.
    QTest::newRow("runs of spaces") << "a  b   c" << 3 << QStringList{"a b", "c"};
    QTest::newRow("empty") << "" << 10 << QStringList{};
}

void tst_FitTexts::wrapping()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, want);
    QStringList got;
    for (const std::string &line : electrical::wrappedLines(text.toStdString(), std::size_t(width)))
        got << q(line);
    QCOMPARE(got, want);
}

void tst_FitTexts::touchstoneNamesTheSolvedFrequencies_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("solvedEvery");
    QTest::newRow("the default band, a fifth solved") << 100 << 5;
    QTest::newRow("a long band, half solved") << 1000 << 2;
    // With 10 points and every 100th solved, only point 0 is solved and the other nine come from
    // the fit.
    QTest::newRow("one solve") << 10 << 100;
}

void tst_FitTexts::touchstoneNamesTheSolvedFrequencies()
{
    QFETCH(int, count);
    QFETCH(int, solvedEvery);
    const std::vector<NecPoint> points = band(count, solvedEvery);
    const std::string text = electrical::touchstone(source(), points);
    // Every point of the band, solved or not, is in the file.
    const electrical::TouchstoneData back = electrical::parseTouchstone(text);
    QCOMPARE(back.frequenciesMHz.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        QCOMPARE(back.frequenciesMHz[i], points[i].frequencyMHz);
        // Impedances are checked to a tolerance relative to |Z|, since they pass through the
        // file's text.
        QVERIFY(std::abs(back.impedances[i] - points[i].z) < 1e-9 * std::abs(points[i].z));
    }
    // The comments name exactly the solved ones, as the data lines write
    // them, and say where the others come from and how well.
    QList<double> want;
    for (const NecPoint &p : points)
        if (p.solved)
            want << p.frequencyMHz;
    // The solved frequencies in the comments are compared with QList's ==, so the text must read
    // back as the same double.
    QCOMPARE(solvedInComments(text), want);
    const QString all = comments(text);
    QVERIFY2(all.contains(QStringLiteral("the other %1 frequencies from a rational fit").arg(count - want.size())),
             qPrintable(all.left(400)));
    QVERIFY2(all.contains(QLatin1String("agrees with itself to within 0.020 %")), qPrintable(all.right(400)));
    // Short enough for every reader of the format, and for an editor.
    for (const QString &line : lines(text))
        QVERIFY2(line.size() <= 102, qPrintable(line));
    // The options line stays where readers of the header find it.
    QCOMPARE(lines(text).filter(QRegularExpression(QStringLiteral("^#"))), QStringList{"# MHz S RI R 50"});
}

void tst_FitTexts::touchstoneOfASweepSolvedThroughoutIsAsBefore()
{
    // Twenty points, all solved.
    const std::string text = electrical::touchstone(source(), band(20, 1));
    QVERIFY2(!q(text).contains(QLatin1String("fit")), text.c_str());
    // Four non-data lines plus one line for each of the 20 points; nothing about a fit is added.
    QCOMPARE(lines(text).size(), 4 + 20);
}

void tst_FitTexts::csvMarksEachPoint()
{
    std::vector<NecPoint> points{{7.1, Z(0.0312, -4213), 0.987}, {20, Z(30, 40), 0}, {212.5, Z(60, 0), 1.0}};
    points[1].solved = false;
    points[1].fitDifference = 3e-5;
    const QStringList got = lines(electrical::sweepCsv(source(), points));
    // A header comment, the column names and one row for each of the three points.
    QCOMPARE(got.size(), 5);
    QVERIFY2(got[0].startsWith(QLatin1String("# element D 15.0 cm")) && got[0].contains(QLatin1String("rational fit")),
             qPrintable(got[0]));
    // The columns a reader knew first, then the two that say how each
    // point was found.
    QCOMPARE(got[1],
             QStringLiteral("Frequency (MHz),R (ohms),X (ohms),|Z| (ohms),SWR,Average gain,Solved,Fit difference"));
    // section from field 6 to the end gives "yes," for a solved point: Solved is "yes" and the fit
    // difference is empty.
    QCOMPARE(got[2].section(QLatin1Char(','), 6), QStringLiteral("yes,"));
    QCOMPARE(got[2].section(QLatin1Char(','), 0, 5).split(QLatin1Char(',')).size(), 6);
    // No gain where nothing was solved: the fit gives an impedance only.
    QCOMPARE(got[3], QStringLiteral("20,30,40,50,3.00,,no,3e-05"));
    // 60 Ω against 50 Ω gives Γ = 10/110 and SWR 1.20.
    QCOMPARE(got[4], QStringLiteral("212.5,60,0,60,1.20,1,yes,"));
}

void tst_FitTexts::csvOfASweepSolvedThroughoutIsAsBefore()
{
    const QStringList got = lines(electrical::sweepCsv(source(), {{212.5, Z(60, 0), 1.0}}));
    // With every point solved, the Solved and Fit difference columns are not written at all.
    QCOMPARE(got[1], QStringLiteral("Frequency (MHz),R (ohms),X (ohms),|Z| (ohms),SWR,Average gain"));
    QCOMPARE(got[2], QStringLiteral("212.5,60,0,60,1.20,1"));
    QVERIFY(!got[0].contains(QLatin1String("fit")));
}

QTEST_APPLESS_MAIN(tst_FitTexts)
#include "tst_fittexts.moc"
