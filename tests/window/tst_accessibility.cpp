/*
 * Checks what the accessibility layer reports for the main window's controls and for a chart on
 * its own. controls() is data-driven: each row of controls_data() gives a function that picks one
 * widget out of a fresh TfrmMain, with the role, accessible name and read-only flag expected for
 * it. The other tests build their own window or chart and change values or drawing state first.
 * They then read name, value and description back through QAccessible::queryAccessibleInterface.
 */
#include "TNumIO2.h"
#include "TNumLab.h"
#include "TRChart.h"
#include "Unit1.h"

#include <QtTest>
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// What a screen reader is told about each control of the window.
class tst_Accessibility : public QObject {
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void nameFollowsValue();
    void chartDescribesItself();
    void focusedEditorIsNamed();
};

using Pick = QWidget *(*)(TfrmMain &);
// Pick is a plain function pointer type, so the captureless lambdas in the rows convert to it.
// Declaring it as a metatype lets QTest store it in a data column.
Q_DECLARE_METATYPE(Pick)

void tst_Accessibility::controls_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnly");

    // Each editable field's name joins its caption, current value and unit, for example "Diameter
    // 15.0 cm". Only the ratio, antenna length and percentage rows expect the read-only state.
    const int edit = QAccessible::EditableText;
    QTest::newRow("Diameter") << Pick([](TfrmMain &w) -> QWidget * { return w.nioDia; }) << edit
                              << "Diameter 15.0 cm" << false;
    QTest::newRow("Length") << Pick([](TfrmMain &w) -> QWidget * { return w.nioLen; }) << edit
                            << "Length 30.0 cm" << false;
    QTest::newRow("Frequency") << Pick([](TfrmMain &w) -> QWidget * { return w.nioFrekvens; }) << edit
                               << "Frequency 7.10 MHz" << false;
    QTest::newRow("ratio") << Pick([](TfrmMain &w) -> QWidget * { return w.nioDiaLen; }) << edit
                           << "Diam/Length ratio 1 : 2.00" << true;
    QTest::newRow("antenna length") << Pick([](TfrmMain &w) -> QWidget * { return w.nioLengde; }) << edit
                                    << "Antenna length 0.600 m" << true;
    QTest::newRow("percentage") << Pick([](TfrmMain &w) -> QWidget * { return w.nioShort; }) << edit
                                << "Antenna length 2.84 %" << true;
    QTest::newRow("X label") << Pick([](TfrmMain &w) -> QWidget * { return w.nlX; })
                             << int(QAccessible::StaticText) << "X 0.0 cm" << false;
    QTest::newRow("Y label") << Pick([](TfrmMain &w) -> QWidget * { return w.nlY; })
                             << int(QAccessible::StaticText) << "Y 0.0 cm" << false;
    QTest::newRow("chart") << Pick([](TfrmMain &w) -> QWidget * { return w.rc; })
                           << int(QAccessible::Graphic) << "Element outline" << false;
    QTest::newRow("memo") << Pick([](TfrmMain &w) -> QWidget * { return w.memo; })
                          << int(QAccessible::EditableText) << "Coordinates" << false;
    QTest::newRow("Draw") << Pick([](TfrmMain &w) -> QWidget * { return w.btnDraw; })
                          << int(QAccessible::Button) << "Draw" << false;
    QTest::newRow("Grid on") << Pick([](TfrmMain &w) -> QWidget * { return w.CheckBox1; })
                             << int(QAccessible::CheckBox) << "Grid on" << false;
}

void tst_Accessibility::controls()
{
    QFETCH(Pick, pick);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, readOnly);

    // Each row builds a new window, so the values compared are the defaults at construction and
    // not ones left over by an earlier row.
    TfrmMain w;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(pick(w));
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(bool(iface->state().readOnly), readOnly);
}

void tst_Accessibility::nameFollowsValue()
{
    TfrmMain w;
    // Values set after construction must show up in the names. -2.25 is expected as "-2.3", with
    // the one decimal the labels show. The Value text of a field is the bare number, without
    // caption or unit.
    w.nioLen->setValue(45);
    w.nlY->setValue(-2.25);
    QCOMPARE(QAccessible::queryAccessibleInterface(w.nioLen)->text(QAccessible::Name), "Length 45.0 cm");
    QCOMPARE(QAccessible::queryAccessibleInterface(w.nioLen)->text(QAccessible::Value), "45.0");
    QCOMPARE(QAccessible::queryAccessibleInterface(w.nlY)->text(QAccessible::Name), "Y -2.3 cm");
}

void tst_Accessibility::chartDescribesItself()
{
    // A chart on its own, outside any window. Only the upper end of the horizontal range is set,
    // and one move plus one draw are the two drawing items the description is expected to count.
    TRChart chart;
    chart.Scale1X().setRangeHigh(30);
    chart.MoveTo(0, 0);
    chart.DrawTo(1, 1);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&chart);
    QCOMPARE(iface->text(QAccessible::Name), "Chart");
    QCOMPARE(iface->text(QAccessible::Description),
             "Horizontal scale 0 to 30, vertical scale -1 to 1, 2 drawing items");
}

void tst_Accessibility::focusedEditorIsNamed()
{
    // The inner editor holds the keyboard focus, so it carries the caption and unit too.
    TfrmMain w;
    // The inner editor of the field splits the outer name: the caption goes in Name, the unit in
    // Description and the formatted number in Value.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.nioFrekvens->editor());
    QCOMPARE(iface->text(QAccessible::Name), "Frequency");
    QCOMPARE(iface->text(QAccessible::Description), "MHz");
    QCOMPARE(iface->text(QAccessible::Value), "7.10");
    // Assistive tools read the text but cannot write past the field's checks.
    QVERIFY(!iface->editableTextInterface());
    QVERIFY(!QAccessible::queryAccessibleInterface(w.nioFrekvens)->editableTextInterface());
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn.
QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
