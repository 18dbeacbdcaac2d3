/*
 * Checks two of nevik's number-to-text routines. RowNumberText writes a double with one decimal
 * and a separator given by the caller, and from 10^16 on it switches to a mantissa-and-exponent
 * form. FixedText writes an Extended with a chosen number of decimals. Each data function supplies
 * rows of input and the exact bytes expected, and the matching slot compares them. init and
 * cleanup reset the C locale around every test, so the one test that loads a comma locale cannot
 * affect the others.
 */
#include "DecimalText.h"

#include <QtTest>

#include <clocale>
#include <limits>

using nevik::Extended;

class tst_DecimalText : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowNumberText_data();
    void rowNumberText();
    void rowNumberTextIgnoresCLocale();
    void fixedText_data();
    void fixedText();
};

void tst_DecimalText::init()
{
    std::setlocale(LC_ALL, "C");
}

void tst_DecimalText::cleanup()
{
    std::setlocale(LC_ALL, "C");
}

void tst_DecimalText::rowNumberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("expected");

    const double inf = std::numeric_limits<double>::infinity();
    const QByteArray p = ".";

    QTest::newRow("exact half stays") << 7.5 << p << QByteArray("7.5");
    QTest::newRow("whole number gets .0") << 20.0 << p << QByteArray("20.0");
    // Ties are judged on the stored binary value, not on the literal. 12.25 and 3.75 are exact, so
    // they round away from zero. 12.35, 0.35 and 0.15 are stored just below their ties and round
    // down, while 0.05 is stored just above its tie and rounds up.
    QTest::newRow("exact tie rounds away from zero") << 12.25 << p << QByteArray("12.3");
    QTest::newRow("exact tie away from zero, odd digit") << 3.75 << p << QByteArray("3.8");
    QTest::newRow("negative tie rounds away from zero") << -0.25 << p << QByteArray("-0.3");
    QTest::newRow("negative tie, odd digit") << -3.75 << p << QByteArray("-3.8");
    QTest::newRow("12.35 is stored below the tie") << 12.35 << p << QByteArray("12.3");
    QTest::newRow("0.35 is stored below the tie") << 0.35 << p << QByteArray("0.3");
    QTest::newRow("0.15 is stored below the tie") << 0.15 << p << QByteArray("0.1");
    QTest::newRow("0.05 is stored above the tie") << 0.05 << p << QByteArray("0.1");
    QTest::newRow("-0.05 is stored beyond the tie") << -0.05 << p << QByteArray("-0.1");
    QTest::newRow("0.95 is stored below the tie") << 0.95 << p << QByteArray("0.9");
    QTest::newRow("carry into a new digit") << 9.96 << p << QByteArray("10.0");
    QTest::newRow("negative carry into a new digit") << -9.96 << p << QByteArray("-10.0");
    QTest::newRow("carry below one") << 0.96 << p << QByteArray("1.0");
    QTest::newRow("zero") << 0.0 << p << QByteArray("0.0");
    // Any value that rounds to zero is written without a minus sign, including -0.0 and -0.04.
    QTest::newRow("negative zero has no sign") << -0.0 << p << QByteArray("0.0");
    QTest::newRow("negative rounding to zero has no sign") << -0.04 << p << QByteArray("0.0");
    QTest::newRow("tiny positive") << 1e-300 << p << QByteArray("0.0");
    QTest::newRow("smallest denormal, negative") << -5e-324 << p << QByteArray("0.0");
    QTest::newRow("just below the tie") << 0.049999999999999996 << p << QByteArray("0.0");

    QTest::newRow("15 integer digits keep the decimal")
        << 123456789012345.67 << p << QByteArray("123456789012345.7");
    QTest::newRow("just below 10^15")
        << 999999999999999.875 << p << QByteArray("999999999999999.9");
    QTest::newRow("10^15 has 16 integer digits") << 1e15 << p << QByteArray("1000000000000000.0");
    // With 16 integer digits the value is rounded to a whole number and ".0" is appended. So 10^15
    // + 0.5 goes up to ...001.0, and 10^15 + 0.25 is dropped.
    QTest::newRow("16 integer digits: half rounds the whole number up")
        << 1000000000000000.5 << p << QByteArray("1000000000000001.0");
    QTest::newRow("16 integer digits: quarter is dropped")
        << 1000000000000000.25 << p << QByteArray("1000000000000000.0");
    QTest::newRow("16 integer digits, negative")
        << -1000000000000000.5 << p << QByteArray("-1000000000000001.0");
    QTest::newRow("largest double below 10^16")
        << 9999999999999998.0 << p << QByteArray("9999999999999998.0");

    // From 10^16 on the exponent form keeps at most 16 significant digits and drops trailing
    // zeros. That is why 10000000000000002 prints as 1E16 with no separator, while
    // 12345678901234568 rounds its 17th digit up to give 1.234567890123457E16.
    QTest::newRow("10^16 in exponent form") << 1e16 << p << QByteArray("1E16");
    QTest::newRow("-10^16 in exponent form") << -1e16 << p << QByteArray("-1E16");
    QTest::newRow("17th digit dropped") << 10000000000000002.0 << p << QByteArray("1E16");
    QTest::newRow("17th digit rounds up")
        << 12345678901234568.0 << p << QByteArray("1.234567890123457E16");
    QTest::newRow("negative mantissa with decimals") << -2.5e17 << p << QByteArray("-2.5E17");
    QTest::newRow("sixteen significant digits")
        << 123456789012345678901.0 << p << QByteArray("1.234567890123457E20");
    QTest::newRow("exact digits beyond 16 do not show") << 1e300 << p << QByteArray("1E300");
    QTest::newRow("largest double")
        << std::numeric_limits<double>::max() << p << QByteArray("1.797693134862316E308");

    // The separator is raw bytes and may be several bytes long. It takes the place of the point in
    // both the fixed and the mantissa form, and a bare mantissa carries none.
    QTest::newRow("comma separator") << 7.5 << QByteArray(",") << QByteArray("7,5");
    QTest::newRow("comma separator, negative") << -0.25 << QByteArray(",") << QByteArray("-0,3");
    QTest::newRow("comma separator, zero") << -0.04 << QByteArray(",") << QByteArray("0,0");
    QTest::newRow("comma separator, 16 integer digits")
        << 1e15 << QByteArray(",") << QByteArray("1000000000000000,0");
    QTest::newRow("comma separator in the mantissa")
        << 123456789012345678901.0 << QByteArray(",") << QByteArray("1,234567890123457E20");
    QTest::newRow("comma separator, bare mantissa") << 1e16 << QByteArray(",") << QByteArray("1E16");
    QTest::newRow("multi-byte separator")
        << 3.75 << QByteArray("\xd9\xab") << QByteArray("3\xd9\xab" "8");
    QTest::newRow("multi-byte separator in the mantissa")
        << -2.5e17 << QByteArray("\xd9\xab") << QByteArray("-2\xd9\xab" "5E17");

    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << p << QByteArray("NAN");
    QTest::newRow("infinity") << inf << p << QByteArray("INF");
    QTest::newRow("negative infinity") << -inf << p << QByteArray("-INF");
}

void tst_DecimalText::rowNumberText()
{
    QFETCH(double, value);
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, expected);

    const std::string text =
        nevik::RowNumberText(value, std::string_view(separator.constData(), std::size_t(separator.size())));
    QCOMPARE(QByteArray::fromStdString(text), expected);
}

// A C locale with a comma separator and digit grouping must not leak in.
void tst_DecimalText::rowNumberTextIgnoresCLocale()
{
    // The de_DE locale is compiled into a temporary directory, so the test does not depend on that
    // locale being installed on the system.
    QTemporaryDir locales;
    const QString name = QStringLiteral("de_DE.UTF-8");
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-i"),
                     QStringLiteral("de_DE"), locales.filePath(name)});
    // Exit code 1 from localedef is accepted, since localedef uses it when it wrote the locale but
    // issued warnings. A crash, a one-minute timeout or a higher code skips the test instead of
    // failing it.
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit
        || localedef.exitCode() > 1)
        QSKIP("localedef or the de_DE locale source is missing: cannot make a comma locale");
    // LOCPATH points setlocale at the temporary directory only for this one call, and is removed
    // right after.
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool comma = std::setlocale(LC_ALL, name.toLatin1().constData()) != nullptr;
    qunsetenv("LOCPATH");
    QVERIFY2(comma, "the generated de_DE.UTF-8 locale does not load");

    // Under the comma locale both routines must still write a point and no digit grouping. For
    // example, 1234567.25 is exact and its tie rounds away from zero to .3, and 2^70 keeps all 22
    // of its digits.
    QCOMPARE(QByteArray::fromStdString(nevik::RowNumberText(1234567.25, ".")), QByteArray("1234567.3"));
    QCOMPARE(QByteArray::fromStdString(nevik::RowNumberText(1e20, ".")), QByteArray("1E20"));
    QCOMPARE(QByteArray::fromStdString(nevik::FixedText(Extended(0x1p70L), 1)),
             QByteArray("1180591620717411303424.0"));
}

void tst_DecimalText::fixedText_data()
{
    QTest::addColumn<Extended>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QByteArray>("expected");

    // FixedText also rounds ties away from zero, judged on the Extended value. So 0.125 less 2^-67
    // lies below its tie and stays at 0.12.
    QTest::newRow("tie away from zero at two decimals") << Extended(0.125) << 2 << QByteArray("0.13");
    QTest::newRow("tie away from zero without decimals") << Extended(2.5) << 0 << QByteArray("3");
    QTest::newRow("negative tie without decimals") << Extended(-0.5) << 0 << QByteArray("-1");
    QTest::newRow("extended value just below the tie")
        << (Extended(0.125) - Extended(0x1p-67L)) << 2 << QByteArray("0.12");
    QTest::newRow("whole number beyond 64 bits")
        << Extended(0x1p70L) << 2 << QByteArray("1180591620717411303424.00");
    QTest::newRow("smallest extended denormal")
        << std::numeric_limits<Extended>::denorm_min() << 18 << QByteArray("0.000000000000000000");
    // Extended(0.1) holds the double nearest 0.1, about 0.10000000000000000555, and that error
    // shows at eighteen decimals.
    QTest::newRow("eighteen decimals")
        << Extended(0.1) << 18 << QByteArray("0.100000000000000006");
    // The number of decimals is clamped to the range 0 to 18. A request for 25 gives the same
    // eighteen digits, and -3 acts as 0, so 7.5 rounds to 8.
    QTest::newRow("decimals beyond 18 are clamped")
        << Extended(0.1) << 25 << QByteArray("0.100000000000000006");
    QTest::newRow("negative decimals are clamped") << Extended(7.5) << -3 << QByteArray("8");
}

void tst_DecimalText::fixedText()
{
    QFETCH(Extended, value);
    QFETCH(int, decimals);
    QFETCH(QByteArray, expected);

    QCOMPARE(QByteArray::fromStdString(nevik::FixedText(value, decimals)), expected);
}

QTEST_MAIN(tst_DecimalText)
#include "tst_decimaltext.moc"
