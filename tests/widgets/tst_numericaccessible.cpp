/*
 * Checks what assistive technology reads from, and is told about, a TNumIO2 numeric field and a
 * TNumLab label. The field's inner QLineEdit editor is the focus object. Its interface gives the
 * role, a name from the left text, a read-only state, the text, and a value whose range and step
 * come from the field's range and decimals. Caret and selection can be moved through that
 * interface, but writes through it are refused. AccessibleEvents records the events fired while it
 * lives, so each test creates it right before the change under test. The label announces a new
 * reading at once when quiet and, during a sweep, no more often than LabelAnnounceIntervalMs.
 */
#include "AccessibleEvents.h"
#include "FieldWarningText.h"
#include "NumericAccessible.h"
#include "TNumIO2.h"
#include "TNumLab.h"

#include <QtTest>
#include <QClipboard>
#include <QLineEdit>

#include <algorithm>

// What a screen reader reads from, and hears about, a numeric field's focus
// object and a numeric label.
class TstNumericAccessible : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test so that no test finds what an earlier one left on the clipboard.
    void init();

    void focusObjectReads_data();
    void focusObjectReads();
    void caretAndSelectionMove();
    void assistiveWritesAreRefused();
    void editsAnnounceTextValueAndName_data();
    void editsAnnounceTextValueAndName();
    void refusedEditAnnouncesNothing();
    void warningIsAnnounced_data();
    void warningIsAnnounced();
    void labelAnnouncesAtOnceWhenQuiet();
    void labelSweepIsThrottled();

private:
    // A Diameter-like field: 1 decimal, usual range 1 to 50, showing 15.0.
    static void setUp(TNumIO2 &f, bool readOnly = false)
    {
        f.setLeftText(QStringLiteral("Diameter"));
        f.setRightText(QStringLiteral("cm"));
        f.setFixPointDecPlaces(1);
        f.setRangeLow(1);
        f.setRangeHigh(50);
        f.setReadOnly(readOnly);
        f.setValue(15);
    }
    // Text, value and description are read from the editor's interface, while name changes are
    // announced on the field itself.
    static QAccessibleInterface *focusObject(TNumIO2 &f)
    {
        return QAccessible::queryAccessibleInterface(f.editor());
    }
};

void TstNumericAccessible::init() { QGuiApplication::clipboard()->clear(); }

void TstNumericAccessible::focusObjectReads_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("editable field") << false << "15.0" << 15.0;
    QTest::newRow("result field") << true << "15.0" << 15.0;
    // A lone sign is a number still being typed and reads 0. The comma row shows that a comma is
    // taken as the separator.
    QTest::newRow("number on its way") << false << "-" << 0.0;
    QTest::newRow("comma separator") << false << "2,5" << 2.5;
}

void TstNumericAccessible::focusObjectReads()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(double, number);

    TNumIO2 f;
    setUp(f, readOnly);
    f.setText(text);
    QAccessibleInterface *iface = focusObject(f);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), "Diameter");
    // readOnly and editable are opposite in every row.
    QCOMPARE(bool(iface->state().readOnly), readOnly);
    QCOMPARE(bool(iface->state().editable), !readOnly);

    QAccessibleTextInterface *t = iface->textInterface();
    QVERIFY(t);
    QCOMPARE(t->characterCount(), int(text.size()));
    QCOMPARE(t->text(0, t->characterCount()), text);

    QAccessibleValueInterface *v = iface->valueInterface();
    QVERIFY(v);
    QCOMPARE(v->currentValue().toDouble(), number);
    // Minimum and maximum come from the range 1 to 50, and the step of 0.1 from the single decimal
    // place.
    QCOMPARE(v->minimumValue().toDouble(), 1.0);
    QCOMPARE(v->maximumValue().toDouble(), 50.0);
    QCOMPARE(v->minimumStepSize().toDouble(), 0.1);
}

void TstNumericAccessible::caretAndSelectionMove()
{
    TNumIO2 f;
    setUp(f);
    QAccessibleTextInterface *t = focusObject(f)->textInterface();
    // Position 2 in "15.0" lies between "15" and ".0".
    t->setCursorPosition(2);
    QCOMPARE(f.editor()->cursorPosition(), 2);
    QCOMPARE(t->cursorPosition(), 2);

    // Selection 0 from 1 to 3 covers characters 1 and 2 of "15.0", which is "5.".
    t->setSelection(0, 1, 3);
    QCOMPARE(f.editor()->selectedText(), "5.");
    int start = -1, end = -1;
    QCOMPARE(t->selectionCount(), 1);
    t->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 3);
    t->removeSelection(0);
    QCOMPARE(t->selectionCount(), 0);
    // Removing the selection leaves the text as it was.
    QCOMPARE(f.text(), "15.0");
}

void TstNumericAccessible::assistiveWritesAreRefused()
{
    TNumIO2 f;
    setUp(f);
    QSignalSpy changes(&f, &TNumIO2::OnChange);
    QAccessibleInterface *iface = focusObject(f);
    // With no editable text interface a screen reader cannot insert text. Both writes below are
    // refused, even 42, which lies inside 1 to 50, and neither changes the text or emits OnChange.
    QVERIFY(!iface->editableTextInterface());
    iface->valueInterface()->setCurrentValue(42);
    iface->valueInterface()->setCurrentValue(QStringLiteral("1e5"));
    QCOMPARE(f.text(), "15.0");
    QCOMPARE(changes.count(), 0);
}

void TstNumericAccessible::editsAnnounceTextValueAndName_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    // The caret starts at 4, the end of "15.0", so a typed 5 gives "15.05", a backspace gives
    // "15.", and the pasted "12" gives "15.012".
    QTest::newRow("typed digit") << "type 5" << "15.05" << 15.05;
    QTest::newRow("backspace") << "backspace" << "15." << 15.0;
    QTest::newRow("selection deleted writes zero") << "clear" << "0.0" << 0.0;
    QTest::newRow("pasted number") << "paste" << "15.012" << 15.012;
    // setValue(7.25) shows 7.3 with one decimal, and the announced value is that shown 7.3, not
    // 7.25.
    QTest::newRow("value written by code") << "setValue" << "7.3" << 7.3;
}

void TstNumericAccessible::editsAnnounceTextValueAndName()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(double, number);

    TNumIO2 f;
    setUp(f);
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    // Created after setUp and after the clipboard write, so only the edit's own events are
    // recorded.
    AccessibleEvents events;
    QLineEdit *e = f.editor();
    e->setCursorPosition(4);
    if (edit == u"type 5")
        QTest::keyClick(e, Qt::Key_5);
    else if (edit == u"backspace")
        QTest::keyClick(e, Qt::Key_Backspace);
    else if (edit == u"clear") {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
    } else if (edit == u"paste")
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    else
        f.setValue(7.25L);
    QCOMPARE(f.text(), text);

    // The text event carries the whole new text or the piece that changed.
    QList<RecordedEvent> texts = events.of(e, QAccessible::TextUpdated);
    texts << events.of(e, QAccessible::TextInserted) << events.of(e, QAccessible::TextRemoved);
    QVERIFY(!texts.isEmpty());
    const RecordedEvent &last = texts.last();
    // The last text event carries either the whole new text or a piece of it, such as the "5"
    // inserted.
    QVERIFY2(last.inserted == text || text.contains(last.inserted), qPrintable(last.inserted));

    const QList<RecordedEvent> values = events.of(e, QAccessible::ValueChanged);
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.last().value.toDouble(), number);

    const QList<RecordedEvent> names = events.of(&f, QAccessible::NameChanged);
    QVERIFY(!names.isEmpty());
    // The name joins the left text, the shown text and the right text with spaces.
    QCOMPARE(names.last().name, "Diameter " + text + " cm");
}

void TstNumericAccessible::refusedEditAnnouncesNothing()
{
    TNumIO2 f;
    setUp(f);
    AccessibleEvents events;
    // "15.0" already has a separator, so the period is refused. None of the three events may fire.
    QTest::keyClick(f.editor(), Qt::Key_Period); // a second separator
    QCOMPARE(f.text(), "15.0");
    QVERIFY(events.of(f.editor(), QAccessible::ValueChanged).isEmpty());
    QVERIFY(events.of(f.editor(), QAccessible::TextUpdated).isEmpty());
    QVERIFY(events.of(&f, QAccessible::NameChanged).isEmpty());
}

void TstNumericAccessible::warningIsAnnounced_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("rangeHigh");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<QString>("description");
    // A text is set before recording and another after, and then the high bound is set. The
    // description is "cm", with ", " and the warning added while outside the range. An event fires
    // only when the warning state changes, so both "stays" rows fire none.
    QTest::newRow("above the range") << "15" << "60" << 50.0 << true << "cm, " + nevik::OutsideUsualRange;
    QTest::newRow("back inside") << "60" << "15" << 50.0 << true << "cm";
    // An empty text reads 0, below the lower bound of 1.
    QTest::newRow("empty reads 0, below the range") << "15" << "" << 50.0 << true
                                                    << "cm, " + nevik::OutsideUsualRange;
    QTest::newRow("stays inside") << "15" << "16" << 50.0 << false << "cm";
    QTest::newRow("stays outside") << "60" << "70" << 50.0 << false << "cm, " + nevik::OutsideUsualRange;
    // 50 equals the high bound, so bounds count as inside.
    QTest::newRow("bound counts as inside") << "15" << "50" << 50.0 << false << "cm";
    // The text stays at 15 but the high bound drops to 10, so a range change alone can raise the
    // warning.
    QTest::newRow("range moves past the number") << "15" << "15" << 10.0 << true
                                                 << "cm, " + nevik::OutsideUsualRange;
}

void TstNumericAccessible::warningIsAnnounced()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(double, rangeHigh);
    QFETCH(bool, announced);
    QFETCH(QString, description);

    TNumIO2 f;
    setUp(f);
    f.setText(before);
    AccessibleEvents events;
    f.setText(after);
    f.setRangeHigh(rangeHigh);
    const QList<RecordedEvent> changes = events.of(f.editor(), QAccessible::DescriptionChanged);
    QCOMPARE(changes.size(), announced ? 1 : 0);
    if (announced)
        QCOMPARE(changes.first().description, description);
    QCOMPARE(focusObject(f)->text(QAccessible::Description), description);
    // isWarning agrees with the description in every row.
    QCOMPARE(f.isWarning(), description.contains(nevik::OutsideUsualRange));
}

void TstNumericAccessible::labelAnnouncesAtOnceWhenQuiet()
{
    TNumLab label;
    label.setLeftText(QStringLiteral("X"));
    label.setRightText(QStringLiteral("cm"));
    AccessibleEvents events;
    label.setValue(4.25);
    QList<RecordedEvent> names = events.of(&label, QAccessible::NameChanged);
    QCOMPARE(names.size(), 1);
    // 4.25 is shown with one decimal, as 4.3, and this first change is announced at once.
    QCOMPARE(names.first().name, "X 4.3 cm");
    label.setValue(4.25); // no change, nothing to say
    // The same value again says nothing, even after a full interval.
    QTest::qWait(nevik::LabelAnnounceIntervalMs + 50);
    QCOMPARE(events.of(&label, QAccessible::NameChanged).size(), 1);
    // Set more than an interval after the last announcement, so it is announced at once.
    label.setValue(-1);
    names = events.of(&label, QAccessible::NameChanged);
    QCOMPARE(names.size(), 2);
    QCOMPARE(names.last().name, "X -1.0 cm");
}

void TstNumericAccessible::labelSweepIsThrottled()
{
    TNumLab label;
    label.setLeftText(QStringLiteral("Y"));
    label.setRightText(QStringLiteral("cm"));
    AccessibleEvents events;
    QElapsedTimer sweep;
    sweep.start();
    // A pointer sweep: a new reading every few milliseconds for 350 ms.
    double v = 0;
    // A new reading roughly every 5 ms for 350 ms, several times more often than announcements may
    // come.
    while (sweep.elapsed() < 350) {
        v += 0.1;
        label.setValue(v);
        QTest::qWait(5);
    }
    // Built from the label's displayText, so the expected name follows the label's own rounding of
    // the summed v.
    const QString lastName = QStringLiteral("Y %1 cm").arg(label.displayText());
    // The last reading follows one interval later; the slack is for a
    // loaded machine, where a timer can fire late.
    QTRY_COMPARE_WITH_TIMEOUT(events.of(&label, QAccessible::NameChanged).last().name, lastName,
                              std::max(1000, 10 * nevik::LabelAnnounceIntervalMs));
    // Waits two more intervals so that any stray announcement after the last reading would show
    // up.
    QTest::qWait(2 * nevik::LabelAnnounceIntervalMs);
    const QList<RecordedEvent> names = events.of(&label, QAccessible::NameChanged);
    QCOMPARE(names.last().name, lastName);
    // At least two: the first reading at once and the last one trailing. Consecutive announcements
    // must lie at least one interval apart, with half a millisecond of tolerance.
    QVERIFY(names.size() >= 2);
    for (qsizetype i = 1; i < names.size(); ++i)
        QVERIFY2(names[i].ms - names[i - 1].ms >= nevik::LabelAnnounceIntervalMs - 0.5,
                 qPrintable(QStringLiteral("events %1 ms apart").arg(names[i].ms - names[i - 1].ms)));
}

QTEST_MAIN(TstNumericAccessible)
#include "tst_numericaccessible.moc"
