#include "AccessibleEvents.h"
#include "BetweenEdits.h"
#include "FieldAccessibleTree.h"
#include "FieldWarningText.h"
#include "NumericAccessible.h"
#include "TNumIO2.h"
#include "Unit1.h"

#include <QtTest>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

// What a screen reader is given to say of the fields: each field's focus
// object on its own (not inside the field's whole reading, which it would
// announce as context), a notice as a field starts to warn, and no selection
// changes around a focus move, which it would speak before the focus.
class TstFieldSpeech : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void windowTreeIsConsistent();
    void editorStandsBesideItsField_data();
    void editorStandsBesideItsField();
    void fieldOutsideTheWindowHoldsItsEditor();
    void noticeShowsOncePerEntry_data();
    void noticeShowsOncePerEntry();
    void focusMoveSelectionStaysQuiet_data();
    void focusMoveSelectionStaysQuiet();

private:
    // Stands where the platform's bridge would: created before the first
    // field, so the fields' own handler passes on to it what the bridge
    // would get.
    std::unique_ptr<AccessibleEvents> m_bridge;
};

using Pick = TNumIO2 *(*)(TfrmMain &);
Q_DECLARE_METATYPE(Pick)

void TstFieldSpeech::initTestCase() { m_bridge = std::make_unique<AccessibleEvents>(); }
void TstFieldSpeech::init() { m_bridge->clear(); }
void TstFieldSpeech::cleanupTestCase() { m_bridge.reset(); }

void TstFieldSpeech::windowTreeIsConsistent()
{
    // Every object a tool reaches downwards names the same parent and index
    // upwards; a tool that finds otherwise takes the object for a dead one.
    TfrmMain w;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(&w)};
    int seen = 0;
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *c = node->child(i);
            QVERIFY(c);
            QCOMPARE(c->parent(), node);
            QCOMPARE(node->indexOfChild(c), i);
            pending << c;
            ++seen;
        }
    }
    QVERIFY(seen > 12);
}

void TstFieldSpeech::editorStandsBesideItsField_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QString>("notice");
    QTest::newRow("Diameter") << Pick([](TfrmMain &w) { return w.nioDia; }) << "Diameter outside the usual range";
    QTest::newRow("Length") << Pick([](TfrmMain &w) { return w.nioLen; }) << "Length outside the usual range";
    QTest::newRow("Frequency") << Pick([](TfrmMain &w) { return w.nioFrekvens; })
                               << "Frequency outside the usual range";
    QTest::newRow("ratio") << Pick([](TfrmMain &w) { return w.nioDiaLen; })
                           << "Diam/Length ratio 1 : outside the usual range";
    QTest::newRow("antenna length in metres") << Pick([](TfrmMain &w) { return w.nioLengde; })
                                              << "Antenna length (m) outside the usual range";
    QTest::newRow("antenna length in percent") << Pick([](TfrmMain &w) { return w.nioShort; })
                                               << "Antenna length (%) outside the usual range";
}

void TstFieldSpeech::editorStandsBesideItsField()
{
    QFETCH(Pick, pick);
    QFETCH(QString, notice);

    TfrmMain w;
    TNumIO2 *field = pick(w);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w);
    QAccessibleInterface *outer = QAccessible::queryAccessibleInterface(field);
    QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(field->editor());
    QVERIFY(nevik::EditorBesideField(field));
    QCOMPARE(editor->parent(), window);
    QCOMPARE(window->indexOfChild(editor), window->indexOfChild(outer) + 1);
    QCOMPARE(editor->childCount(), 0);

    // The whole reading holds only the notice, hidden while the field is
    // inside its range.
    QCOMPARE(outer->childCount(), 1);
    QAccessibleInterface *n = outer->child(0);
    QCOMPARE(n->role(), QAccessible::Notification);
    QCOMPARE(n->text(QAccessible::Name), notice);
    QCOMPARE(bool(n->state().invisible), !field->isWarning());
}

void TstFieldSpeech::fieldOutsideTheWindowHoldsItsEditor()
{
    // A container that does not place editors keeps each inside its field,
    // so the tree stays whole wherever a field is used.
    QWidget host;
    auto *field = new TNumIO2(&host);
    QAccessibleInterface *outer = QAccessible::queryAccessibleInterface(field);
    QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(field->editor());
    QVERIFY(!nevik::EditorBesideField(field));
    QCOMPARE(outer->childCount(), 2);
    QCOMPARE(outer->child(0), editor);
    QCOMPARE(editor->parent(), outer);
    QCOMPARE(outer->child(1)->role(), QAccessible::Notification);
    QCOMPARE(outer->child(1)->parent(), outer);
}

void TstFieldSpeech::noticeShowsOncePerEntry_data()
{
    QTest::addColumn<QStringList>("texts"); // written one after another in one turn
    QTest::addColumn<double>("rangeHigh");
    QTest::addColumn<int>("shows");
    QTest::addColumn<int>("hides");
    QTest::newRow("above the range") << QStringList{"15", "60"} << 50.0 << 1 << 0;
    QTest::newRow("back inside") << QStringList{"60", "15"} << 50.0 << 0 << 1;
    QTest::newRow("empty reads 0, below the range") << QStringList{"15", ""} << 50.0 << 1 << 0;
    QTest::newRow("stays inside") << QStringList{"15", "16"} << 50.0 << 0 << 0;
    QTest::newRow("stays outside") << QStringList{"60", "70", "600"} << 50.0 << 0 << 0;
    QTest::newRow("bound counts as inside") << QStringList{"15", "50"} << 50.0 << 0 << 0;
    QTest::newRow("in and out before the notice is out") << QStringList{"15", "60", "15"} << 50.0 << 0 << 1;
    QTest::newRow("range moves past the number") << QStringList{"15"} << 10.0 << 1 << 0;
}

void TstFieldSpeech::noticeShowsOncePerEntry()
{
    QFETCH(QStringList, texts);
    QFETCH(double, rangeHigh);
    QFETCH(int, shows);
    QFETCH(int, hides);

    TNumIO2 f;
    f.setLeftText(QStringLiteral("Diameter"));
    f.setRangeLow(1);
    f.setRangeHigh(50);
    f.setText(texts.takeFirst());
    QCoreApplication::sendPostedEvents();
    m_bridge->clear();
    for (const QString &t : texts)
        f.setText(t);
    f.setRangeHigh(rangeHigh);
    QCoreApplication::sendPostedEvents();

    // The notice has no object of its own.
    const QList<RecordedEvent> shown = m_bridge->of(nullptr, QAccessible::ObjectShow);
    QCOMPARE(shown.size(), shows);
    QCOMPARE(m_bridge->of(nullptr, QAccessible::ObjectHide).size(), hides);
    for (const RecordedEvent &e : shown)
        QCOMPARE(e.name, "Diameter " + nevik::OutsideUsualRange);
    QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(&f)->child(1);
    QCOMPARE(bool(notice->state().invisible), !f.isWarning());
}

void TstFieldSpeech::focusMoveSelectionStaysQuiet_data()
{
    QTest::addColumn<QString>("act");
    QTest::addColumn<bool>("heard");
    QTest::addColumn<QString>("selected"); // the field's selection afterwards
    QTest::newRow("Tab into the field") << "tab in" << false << "30.0";
    QTest::newRow("Shift+Tab into the field") << "backtab in" << false << "30.0";
    QTest::newRow("Tab out of the field") << "tab out" << false << "";
    QTest::newRow("Shift+Home inside the field") << "select inside" << true << "30.0";
    QTest::newRow("a digit over the selection") << "type" << true << "";
}

void TstFieldSpeech::focusMoveSelectionStaysQuiet()
{
    QFETCH(QString, act);
    QFETCH(bool, heard);
    QFETCH(QString, selected);

    BetweenEdits<TNumIO2> window;
    const auto [before, field, after] = window.widgets();
    field->setText(QStringLiteral("30.0"));
    QVERIFY(window.showActive());
    QLineEdit *e = field->editor();
    if (act == u"backtab in")
        after->setFocus();
    else if (act == u"tab in")
        before->setFocus();
    else {
        e->setFocus();
        e->end(false);
    }
    QCoreApplication::processEvents();
    m_bridge->clear();

    if (act == u"tab in")
        QTest::keyClick(before, Qt::Key_Tab);
    else if (act == u"backtab in")
        QTest::keyClick(after, Qt::Key_Backtab);
    else if (act == u"tab out") {
        e->selectAll();
        QCoreApplication::processEvents();
        m_bridge->clear();
        QTest::keyClick(e, Qt::Key_Tab);
    } else if (act == u"select inside")
        QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
    else {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_7);
    }

    QCOMPARE(e->selectedText(), selected);
    QCOMPARE(!m_bridge->of(e, QAccessible::TextSelectionChanged).isEmpty(), heard);
    // The focus itself is always told.
    if (act.endsWith(u" in"))
        QVERIFY(!m_bridge->of(e, QAccessible::Focus).isEmpty());
}

QTEST_MAIN(TstFieldSpeech)
#include "tst_fieldspeech.moc"
