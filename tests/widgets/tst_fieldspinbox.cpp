// The spin box the analysis takes its numbers in: what typing leaves in it
// under a comma and a point locale, and where its steps and warnings stop.

#include "FieldSpinBox.h"

#include <QtTest>
#include <QLocale>

class tst_FieldSpinBox : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void typing_data();
    void typing();
    void stepsStayInTheRange_data();
    void stepsStayInTheRange();
    void measuresItsUsualRange();
    void valueSetSilentlyShowsItsColours();
};

void tst_FieldSpinBox::typing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");  // what the box then shows, suffix and all
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("warning");
    // The box holds 2 before each row's typing, 0.1 to 10 being usual.
    QTest::newRow("comma under de_DE") << "de_DE" << 2 << "2,5" << "2,5 cm" << 2.5 << false;
    QTest::newRow("point under de_DE") << "de_DE" << 2 << "2.5" << "2.5 cm" << 2.5 << false;
    QTest::newRow("comma under C") << "C" << 2 << "2,5" << "2,5 cm" << 2.5 << false;
    QTest::newRow("a second separator is refused") << "C" << 2 << "2.5.1" << "2.51 cm" << 2.51 << false;
    QTest::newRow("a third decimal is refused") << "C" << 2 << "2.555" << "2.55 cm" << 2.55 << false;
    QTest::newRow("letters are refused") << "C" << 2 << "4x" << "4 cm" << 4.0 << false;
    QTest::newRow("no separator without decimals") << "C" << 0 << "7,5" << "75 cm" << 75.0 << true;
    QTest::newRow("above the range is kept and warns") << "C" << 2 << "20" << "20 cm" << 20.0 << true;
    QTest::newRow("zero is kept and warns") << "C" << 2 << "0" << "0 cm" << 0.0 << true;
    QTest::newRow("a sign is kept and warns") << "de_DE" << 2 << "-3" << "-3 cm" << -3.0 << true;
    QTest::newRow("a sign alone holds no number: the last stays in use")
        << "C" << 2 << "-" << "- cm" << 2.0 << true;
    QTest::newRow("beyond the widest number a digit is refused")
        << "C" << 0 << "99999999999999" << "999999999999 cm" << 999999999999.0 << true;
}

void tst_FieldSpinBox::typing()
{
    QFETCH(QString, locale);
    QFETCH(int, decimals);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, warning);
    QLocale::setDefault(QLocale(locale));
    FieldSpinBox box;
    box.setDecimals(decimals);
    box.setSuffix(QStringLiteral(" cm"));
    box.setUsualRange(0.1, 10);
    box.setValue(2);
    QVERIFY(!box.isWarning());
    box.selectAll();
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.isWarning(), warning);
    const QPalette p = box.palette();
    QCOMPARE(p.color(QPalette::Base) == FieldSpinBox::WarnBackground, warning);
    QCOMPARE(p.color(QPalette::Text) == FieldSpinBox::WarnText, warning);
    // Leaving the box writes the number in the locale's form, and never
    // another number.
    box.interpretText();
    QCOMPARE(box.value(), value);
    QCOMPARE(box.text(), box.textFromValue(value) + box.suffix());
}

void tst_FieldSpinBox::stepsStayInTheRange_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("to");
    QTest::newRow("up inside") << 5.0 << 1 << 6.0;
    QTest::newRow("up stops at the top") << 9.5 << 3 << 10.0;
    QTest::newRow("down stops at the bottom") << 2.0 << -5 << 1.0;
    QTest::newRow("from above the range down into it") << 40.0 << -1 << 10.0;
}

void tst_FieldSpinBox::stepsStayInTheRange()
{
    QFETCH(double, from);
    QFETCH(int, steps);
    QFETCH(double, to);
    FieldSpinBox box;
    box.setDecimals(1);
    box.setUsualRange(1, 10);
    box.setValue(from);
    box.stepBy(steps);
    QCOMPARE(box.value(), to);
    QVERIFY(!box.isWarning());
    // A box that warned takes its own colours again.
    QVERIFY(box.palette().color(QPalette::Base) != FieldSpinBox::WarnBackground);
    QVERIFY(box.palette().color(QPalette::Text) != FieldSpinBox::WarnText);
}

void tst_FieldSpinBox::measuresItsUsualRange()
{
    FieldSpinBox box;
    box.setDecimals(3);
    box.setSuffix(QStringLiteral(" MHz"));
    box.setAccessibleName(QStringLiteral("Band start"));
    box.setUsualRange(0.001, 100000);
    // Wide enough for its usual numbers, not for the widest it holds.
    const QFontMetrics fm(box.font());
    QVERIFY(box.sizeHint().width() >= fm.horizontalAdvance(QStringLiteral("100000.000 MHz")));
    QVERIFY(box.sizeHint().width() < fm.horizontalAdvance(QStringLiteral("-1000000000000.000 MHz")));
    QCOMPARE(box.rangeSentence(), QStringLiteral("Band start must be 0.001 to 100000 MHz"));
    QCOMPARE(box.toolTip(), box.rangeSentence());
}

void tst_FieldSpinBox::valueSetSilentlyShowsItsColours()
{
    // As a window fills in its boxes before anyone listens.
    FieldSpinBox box;
    box.setUsualRange(1, 10); // the box holds 0 until it is set
    {
        const QSignalBlocker quiet(box);
        box.setValue(5);
    }
    box.grab();
    QVERIFY(box.palette().color(QPalette::Base) != FieldSpinBox::WarnBackground);
    {
        const QSignalBlocker quiet(box);
        box.setValue(50);
    }
    box.grab();
    QCOMPARE(box.palette().color(QPalette::Base), FieldSpinBox::WarnBackground);
}

QTEST_MAIN(tst_FieldSpinBox)
#include "tst_fieldspinbox.moc"
