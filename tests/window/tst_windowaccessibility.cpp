/*
 * Qt Test cases that build a TfrmMain and check what its accessibility interfaces report: the
 * window's role and name, each number field's editor name and description, and the chart's
 * description after scripted draws and edits. Each `_data` function feeds rows to the test of the
 * same name, which builds a fresh window per row. The Pick column carries a function that selects
 * one field from that window. An AccessibleEvents object records events raised after its creation,
 * and the tests filter them by object and event type to check that each change is announced.
 */
#include "AccessibleEvents.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "Unit1.h"

#include <QtTest>
#include <QLineEdit>

// What a screen reader hears of the window: a frame, fields named so that
// they can be told apart, results that announce each value a handler
// writes, and a chart that says what it shows.
class TstWindowAccessibility : public QObject {
    Q_OBJECT

private slots:
    void windowIsFrame();
    void fieldNames_data();
    void fieldNames();
    void chartDescription_data();
    void chartDescription();
    void handlerWritesAnnounceValues();
};

using Pick = TNumIO2 *(*)(TfrmMain &);
// Registering the function-pointer type is what lets QTest::addColumn<Pick> and QFETCH accept it
// as a column.
Q_DECLARE_METATYPE(Pick)

namespace {

// Replaces the field's whole text as typed keys (one OnChange per key).
void retype(TNumIO2 *field, const QString &text)
{
    // Selecting all first makes the typed keys replace the old text rather than append to it, so
    // typing "14.2" passes through "1", "14", "14." and "14.2".
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), text);
}

} // namespace

void TstWindowAccessibility::windowIsFrame()
{
    TfrmMain w;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&w);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), "Nevik antenna shape designer");
}

void TstWindowAccessibility::fieldNames_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("caption");

    // Captureless lambdas convert to the Pick pointer; each only reads a member of the window it
    // is given.
    QTest::newRow("Diameter") << Pick([](TfrmMain &w) { return w.nioDia; }) << "Diameter" << "cm" << "Diameter";
    QTest::newRow("Length") << Pick([](TfrmMain &w) { return w.nioLen; }) << "Length" << "cm" << "Length";
    QTest::newRow("Frequency") << Pick([](TfrmMain &w) { return w.nioFrekvens; }) << "Frequency" << "MHz"
                               << "Frequency";
    // The ratio row expects no description, and an accessible name without the caption's doubled
    // and trailing spaces.
    QTest::newRow("ratio") << Pick([](TfrmMain &w) { return w.nioDiaLen; }) << "Diam/Length ratio 1 :" << ""
                           << "Diam/Length  ratio 1 : ";
    QTest::newRow("antenna length in metres") << Pick([](TfrmMain &w) { return w.nioLengde; })
                                              << "Antenna length (m)" << "m" << "Antenna length";
    QTest::newRow("antenna length in percent") << Pick([](TfrmMain &w) { return w.nioShort; })
                                               << "Antenna length (%)" << "%" << "Antenna length";
}

void TstWindowAccessibility::fieldNames()
{
    QFETCH(Pick, pick);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, caption);

    TfrmMain w;
    // The query goes to the field's inner editor, not the TNumIO2 wrapper.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(pick(w)->editor());
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // The window itself keeps its captions.
    QCOMPARE(pick(w)->LeftText(), caption);
}

void TstWindowAccessibility::chartDescription_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("description");

    // An empty steps string yields no steps under SkipEmptyParts, so this row checks the
    // description straight after construction.
    QTest::newRow("created, not drawn yet")
        << "" << "Empty chart; horizontal 0 to 30 cm, vertical -7.5 to 7.5 cm";
    QTest::newRow("default element drawn")
        << "draw" << "Outline of a 15.0 cm by 30.0 cm element; horizontal 0 to 30 cm, vertical -7.5 to 7.5 cm";
    // Each edit row expects the axes to follow the new value, e.g. D=20 gives a vertical range of
    // -10 to 10, half the diameter each way.
    QTest::newRow("Diameter edit erases")
        << "draw,D=20" << "Empty chart; horizontal 0 to 30 cm, vertical -10 to 10 cm";
    QTest::newRow("Length edit erases")
        << "draw,L=45" << "Empty chart; horizontal 0 to 45 cm, vertical -7.5 to 7.5 cm";
    QTest::newRow("refused Length edit keeps the outline")
        << "draw,L=5" << "Outline of a 15.0 cm by 30.0 cm element; horizontal 0 to 30 cm, vertical -7.5 to 7.5 cm";
    QTest::newRow("Frequency edit keeps the outline")
        << "draw,f=14.2" << "Outline of a 15.0 cm by 30.0 cm element; horizontal 0 to 30 cm, vertical -7.5 to 7.5 cm";
    QTest::newRow("new element drawn")
        << "D=7,L=10,draw" << "Outline of a 7.0 cm by 10.0 cm element; horizontal 0 to 10 cm, vertical -3.5 to 3.5 cm";
}

void TstWindowAccessibility::chartDescription()
{
    QFETCH(QString, steps);
    QFETCH(QString, description);

    TfrmMain w;
    AccessibleEvents events;
    // The description at start is the baseline that both the final-text check and the per-event
    // check compare against.
    QString before = w.rc->accessibleDescription();
    // Any step that is not "draw", "D=" or "L=" is typed into the frequency field; mid(2) drops
    // the two-character prefix, e.g. "f=14.2" becomes "14.2".
    for (const QString &step : steps.split(u',', Qt::SkipEmptyParts)) {
        if (step == u"draw")
            w.btnDrawClick();
        else if (step.startsWith(u"D="))
            retype(w.nioDia, step.mid(2));
        else if (step.startsWith(u"L="))
            retype(w.nioLen, step.mid(2));
        else
            retype(w.nioFrekvens, step.mid(2));
    }
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.rc);
    QCOMPARE(iface->text(QAccessible::Description), description);
    const QList<RecordedEvent> changes = events.of(w.rc, QAccessible::DescriptionChanged);
    // When the final text equals the starting one, events are allowed only if the last one
    // announces that same text.
    if (description == before) {
        QVERIFY(changes.isEmpty() || changes.last().description == description);
    } else {
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.last().description, description);
    }
    // One event per real change, none for a description that stayed.
    for (qsizetype i = 0; i < changes.size(); ++i)
        QVERIFY(changes[i].description != (i ? changes[i - 1].description : before));
}

void TstWindowAccessibility::handlerWritesAnnounceValues()
{
    TfrmMain w;
    AccessibleEvents events;
    // With the default diameter of 15, a frequency of 14.2 is expected to set the percent field to
    // 5.68.
    retype(w.nioFrekvens, QStringLiteral("14.2"));
    const QList<RecordedEvent> percent = events.of(w.nioShort->editor(), QAccessible::ValueChanged);
    QVERIFY(!percent.isEmpty());
    QCOMPARE(percent.last().value.toDouble(), 5.68);
    // The name change is looked up on the nioShort wrapper, while the value change was looked up
    // on its editor.
    QCOMPARE(events.of(w.nioShort, QAccessible::NameChanged).last().name, "Antenna length 5.68 %");

    // Clearing keeps the frequency edit's events out of the ratio check.
    events.clear();
    retype(w.nioLen, QStringLiteral("45"));
    const QList<RecordedEvent> ratio = events.of(w.nioDiaLen->editor(), QAccessible::ValueChanged);
    QVERIFY(!ratio.isEmpty());
    // A length of 45 over the default diameter of 15 gives the expected ratio of 3.0.
    QCOMPARE(ratio.last().value.toDouble(), 3.0);
}

// QTEST_MAIN creates the application object and runs the private slots; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstWindowAccessibility)
#include "tst_windowaccessibility.moc"
