/*
 * Checks which of nevik's Extended operations raise a FloatFault and which quietly return a
 * result, and how Round treats ties and out-of-range values. Each case is an Op, a callable
 * wrapped in std::function and registered as a metatype so a data row can carry it. The slot runs
 * the Op and then either catches the fault and compares its message or kind, or compares the
 * result after converting it to double.
 */
#include "Extended.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using nevik::Extended;
using Op = std::function<Extended()>;
Q_DECLARE_METATYPE(Op)

class tst_Extended : public QObject {
    Q_OBJECT

private slots:
    void faults_data();
    void faults();
    void notFaults_data();
    void notFaults();
    void round_data();
    void round();
    void roundOutOfRange_data();
    void roundOutOfRange();
};

void tst_Extended::faults_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("text");

    const QString invalid = "Invalid floating point operation";
    const QString zeroDiv = "Floating point division by zero";
    const QString overflow = "Floating point overflow";
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const Extended big = std::numeric_limits<Extended>::max();

    // Division faults depend on the numerator. Zero over zero, whatever the signs, is an invalid
    // operation, while a nonzero numerator over a zero of either sign is a division by zero.
    QTest::newRow("zero over zero") << Op([] { return nevik::div(0, 0); }) << invalid;
    QTest::newRow("negative zero over zero") << Op([] { return nevik::div(-0.0L, 0); }) << invalid;
    QTest::newRow("one over zero") << Op([] { return nevik::div(1, 0); }) << zeroDiv;
    QTest::newRow("minus one over minus zero") << Op([] { return nevik::div(-1, -0.0L); }) << zeroDiv;
    QTest::newRow("infinity times zero") << Op([=] { return nevik::mul(inf, 0); }) << invalid;
    QTest::newRow("infinity minus infinity") << Op([=] { return nevik::sub(inf, inf); }) << invalid;
    QTest::newRow("cosine of infinity") << Op([=] { return nevik::cosine(inf); }) << invalid;
    QTest::newRow("product overflows") << Op([=] { return nevik::mul(big, 2); }) << overflow;
    QTest::newRow("sum overflows") << Op([=] { return nevik::add(big, big); }) << overflow;
    QTest::newRow("quotient overflows") << Op([=] { return nevik::div(big, 0.5L); }) << overflow;
    QTest::newRow("store beyond the double range")
        << Op([] { return Extended(nevik::toDouble(1e309L)); }) << overflow;
}

void tst_Extended::faults()
{
    QFETCH(Op, op);
    QFETCH(QString, text);
    // Reaching QFAIL means op returned normally. Only FloatFault is caught here.
    try {
        op();
        QFAIL("no fault raised");
    } catch (const nevik::FloatFault &fault) {
        QCOMPARE(QString::fromLatin1(fault.what()), text);
    }
}

void tst_Extended::notFaults_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<double>("expected");

    // Underflow, denormal operands and inexact quotients are not faults and give the rounded
    // result: zero for the tiny products, and 1 for (1/3)*3. The comparison uses double, so twice
    // the smallest Extended denormal reads as 0.
    QTest::newRow("underflow to zero") << Op([] { return nevik::mul(1e-4000L, 1e-4000L); }) << 0.0;
    QTest::newRow("denormal operand")
        << Op([] { return nevik::mul(std::numeric_limits<Extended>::denorm_min(), 2); })
        << 0.0;
    QTest::newRow("store underflows to zero") << Op([] { return Extended(nevik::toDouble(1e-400L)); })
                                              << 0.0;
    QTest::newRow("inexact quotient") << Op([] { return nevik::mul(nevik::div(1, 3), 3); }) << 1.0;
    QTest::newRow("cosine of zero") << Op([] { return nevik::cosine(0); }) << 1.0;
}

void tst_Extended::notFaults()
{
    QFETCH(Op, op);
    QFETCH(double, expected);
    QCOMPARE(double(op()), expected);
}

void tst_Extended::round_data()
{
    QTest::addColumn<Extended>("value");
    QTest::addColumn<qint64>("expected");

    // Round sends exact halves to the even neighbour: 30.5 gives 30, 31.5 gives 32 and -2.5 gives
    // -2. Values just off the tie go to the nearer integer.
    QTest::newRow("half to even below") << Extended(30.5) << qint64(30);
    QTest::newRow("half to even above") << Extended(31.5) << qint64(32);
    QTest::newRow("negative half to even") << Extended(-2.5) << qint64(-2);
    QTest::newRow("just above a half") << 30.500000000000000001L << qint64(31);
    QTest::newRow("just below a half") << 30.499999999999999999L << qint64(30);
    QTest::newRow("zero point four") << Extended(0.4) << qint64(0);
    // Both ends of the qint64 range come back unchanged, -2^63 and 2^63-1.
    QTest::newRow("lowest 64-bit value") << -9223372036854775808.0L << qint64(INT64_MIN);
    QTest::newRow("largest below 2^63") << 9223372036854775807.0L << qint64(INT64_MAX);
}

void tst_Extended::round()
{
    QFETCH(Extended, value);
    QFETCH(qint64, expected);
    QCOMPARE(qint64(nevik::Round(value)), expected);
}

void tst_Extended::roundOutOfRange_data()
{
    QTest::addColumn<Extended>("value");

    // Anything outside qint64 raises a FloatFault of kind InvalidOperation instead of returning a
    // value. That covers 2^63 and above, values below -2^63, NaN and infinity.
    QTest::newRow("2^63") << 9223372036854775808.0L;
    QTest::newRow("below -2^63") << -9223372036854775810.0L;
    QTest::newRow("1e30") << 1e30L;
    QTest::newRow("not a number") << std::numeric_limits<Extended>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<Extended>::infinity();
}

void tst_Extended::roundOutOfRange()
{
    QFETCH(Extended, value);
    try {
        nevik::Round(value);
        QFAIL("no fault raised");
    } catch (const nevik::FloatFault &fault) {
        QCOMPARE(fault.kind(), nevik::FaultKind::InvalidOperation);
    }
}

QTEST_APPLESS_MAIN(tst_Extended)
#include "tst_extended.moc"
