/*
 * Tests TNumIO2, a numeric entry field, from its text rule and number reading down to its pixels.
 * The text rule is checked alone through nevik::IsValidFieldText. Reading goes through setText
 * then Value, and writing through setFixPointDecPlaces then setValue. Editing sends keys,
 * clipboard actions, context-menu choices and input-method events to the field's QLineEdit
 * editor() and counts OnChange emissions. Painting grabs the widget and scans pixels to check the
 * box outline, caption gaps, the warning colours and scaling. init resets the Qt default locale
 * and the clipboard before every test function, so each row starts from an empty clipboard.
 */
#include "DecimalText.h"
#include "FieldText.h"
#include "TNumIO2.h"
#include "BetweenEdits.h"
#include "ScaledPicture.h"
#include "TestSupport.h"
#include "TextContrast.h"

#include <QtTest>
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <clocale>
#include <cmath>
#include <cstdlib>

using nevik::Extended;

// Registers Extended with Qt's meta-type system, which QTest::addColumn and QFETCH need before it
// can be a column type.
Q_DECLARE_METATYPE(nevik::Extended)

namespace {

// Renders an Extended through nevik::FixedText at 18 for QVERIFY2 messages, since the exact
// Extended comparisons below use QVERIFY2 instead of QCOMPARE.
QString show(Extended v) { return QString::fromStdString(nevik::FixedText(v, 18)); }

// Red above 180 with green and blue both below 130: qRgb(200, 40, 40) passes, qRgb(200, 150, 40)
// fails. Used to find the red number text of a warning.
bool isReddish(QRgb c) { return qRed(c) > 180 && qGreen(c) < 130 && qBlue(c) < 130; }

// Columns of `img` within [x0, x1) holding at least one pixel that passes.
template <typename Pred> QPair<int, int> inkColumns(const QImage &img, int x0, int x1, int y0, int y1, Pred pass)
{
    // -1 in both ends means no column passed, which callers test with first >= 0.
    int first = -1, last = -1;
    // Scans column by column, left to right, and each column top to bottom within [y0, y1); both
    // upper bounds are exclusive.
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (pass(img.pixel(x, y))) {
                // Only the first passing column sets first, so it ends up as the leftmost one.
                if (first < 0)
                    first = x;
                // last is overwritten by every passing column, so it ends at the rightmost; with
                // ink only in columns 10 to 14 the result is {10, 14}.
                last = x;
                // One passing pixel decides the column, so the scan skips the rest of it and moves
                // on.
                break;
            }
    // Columns in between that hold no passing pixel are not reported; only the two ends are.
    return {first, last};
}

// Both clipboard helpers use the system clipboard, the same one the field's cut, copy and paste
// use.
void setClipboard(const QString &t) { QGuiApplication::clipboard()->setText(t); }
QString clipboardText() { return QGuiApplication::clipboard()->text(); }

// Opens the field's context menu, records its enabled actions and triggers
// the one named `trigger` (if any) while the menu is up.
QStringList useContextMenu(TNumIO2 &field, const QString &trigger)
{
    // Filled by the timer lambda through a reference capture, which needs the lambda to run before
    // this function returns, while the menu opened by sendEvent is still up.
    QStringList enabled;
    // The zero timer is queued before the context-menu event is sent so that it fires while the
    // menu is showing; the lambda finds the menu only as the active popup.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Without a popup nothing is recorded or triggered, and the function returns an empty
        // list.
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            // Mnemonic ampersands are removed so that an action shown with a shortcut letter
            // compares equal to a plain name such as "Paste".
            const QString name = a->text().remove(u'&');
            // Disabled entries and separators are left out of the returned list.
            if (a->isEnabled() && !a->isSeparator())
                enabled << name;
            // The action to trigger is matched by name whether or not it is enabled, so tests can
            // check that a disabled entry leaves the field unchanged.
            if (name == trigger)
                chosen = a;
        }
        // The menu is closed before the chosen action runs, as it would be after a real click.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    QWidget *e = field.editor();
    // Position given in the editor's own and in global coordinates, both at its centre, as a right
    // click there would give.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, e->rect().center(), e->mapToGlobal(e->rect().center()));
    // Sent to the editor, not the field, and synchronously, so the menu and the timer have both
    // done their work when this returns.
    QApplication::sendEvent(e, &ev);
    return enabled;
}

} // namespace

// Each private slot is one test function; a slot ending in _data fills the rows its namesake then
// runs once per row.
class TstNumIO2 : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, and before every row of a data-driven one.
    void init();
    // Declared first, so QtTest runs it first although it is defined at the end.
    void numberPastTheExtendedRange();

    void textRule_data();
    void textRule();
    void valueParsing_data();
    void valueParsing();
    void parsingIgnoresCLocale();
    void writingValue_data();
    void writingValue();

    void edits_data();
    void edits();
    void autoRepeatCountsEachRepeat_data();
    void autoRepeatCountsEachRepeat();
    void keysSentToFieldReachEditor();
    void tabMovesFocusSilently();
    void keysTheFieldLeavesReachWindowShortcuts_data();
    void keysTheFieldLeavesReachWindowShortcuts();
    void contextMenuObeysTextRule();
    void otherInputPathsRefused();
    void readOnlyTextSelectableByMouse();

    void layout_data();
    void layout();
    void warningColours_data();
    void warningColours();
    void warningFollowsEdits();
    void selectionShownOnlyWhileFocused();
    void boxOnWholeDevicePixels_data();
    void boxOnWholeDevicePixels();
    void readableOnDarkFace_data();
    void readableOnDarkFace();
};

void TstNumIO2::init()
{
    // Pins Qt's default locale to C so Qt-side number handling does not follow the user's
    // settings; the C library's locale is tested apart in parsingIgnoresCLocale.
    QLocale::setDefault(QLocale::c());
    // Clears the clipboard so that clipboard expectations never see text left by an earlier test.
    setClipboard(QString());
}

void TstNumIO2::textRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // Valid texts are the empty text and every start of a plain signed decimal number, such as
    // "-", "-," or "12.", so a number can be typed one key at a time without passing through an
    // invalid state.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("minus alone") << "-" << true;
    QTest::newRow("plus alone") << "+" << true;
    QTest::newRow("point alone") << "." << true;
    QTest::newRow("sign and comma") << "-," << true;
    QTest::newRow("digits") << "30" << true;
    QTest::newRow("trailing point") << "12." << true;
    QTest::newRow("leading comma") << ",5" << true;
    QTest::newRow("signed decimal") << "+7.10" << true;
    // Refused: a second separator of either kind, a sign that is not first, an exponent, any blank
    // and a digit outside ASCII.
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("point and comma") << "1.2,3" << false;
    QTest::newRow("two signs") << "+-1" << false;
    QTest::newRow("sign after digits") << "1-" << false;
    QTest::newRow("exponent") << "1e5" << false;
    QTest::newRow("blank") << " 1" << false;
    QTest::newRow("non-ASCII digit") << QString(QChar(0x0661)) << false;
}

void TstNumIO2::textRule()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Checked on the free function itself, without a widget.
    QCOMPARE(nevik::IsValidFieldText(text), valid);
}

void TstNumIO2::valueParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Extended>("expected");

    // Value reads the longest leading number; "." and "," both separate, and a text with no digits
    // reads as zero.
    QTest::newRow("trailing point") << "12." << Extended(12);
    QTest::newRow("comma separator") << "1,5" << Extended(1.5);
    QTest::newRow("leading point") << ".5" << Extended(0.5);
    QTest::newRow("empty") << "" << Extended(0);
    QTest::newRow("minus alone") << "-" << Extended(0);
    QTest::newRow("plus alone") << "+" << Extended(0);
    QTest::newRow("point alone") << "." << Extended(0);
    QTest::newRow("negative with comma") << "-0,25" << Extended(-0.25);
    QTest::newRow("leading zeros") << "007" << Extended(7);
    QTest::newRow("plus sign") << "+3" << Extended(3);
    QTest::newRow("minus and point") << "-.5" << Extended(-0.5);
    // Reading stops at the first character that cannot continue the number: "1.2.3" reads 1.2,
    // "12abc" reads 12, "1e5" reads 1, and "--5" reads 0 because the second sign ends it before
    // any digit.
    QTest::newRow("stops at second separator") << "1.2.3" << 1.2L;
    QTest::newRow("stops at letter") << "12abc" << Extended(12);
    QTest::newRow("exponent is not part of it") << "1e5" << Extended(1);
    QTest::newRow("no number before letter") << "abc" << Extended(0);
    QTest::newRow("second sign ends it") << "--5" << Extended(0);
    // Expected values are long double literals, so the reading must be the long double nearest the
    // decimal text.
    QTest::newRow("one tenth in extended precision") << "0.1" << 0.1L;
    QTest::newRow("long fraction correctly rounded") << "123456789.123456789" << 123456789.123456789L;
    // With a 64-bit mantissa, numbers from 2^64 up are spaced 2 apart. 2^64 + 1 lies halfway
    // between 2^64 (even mantissa) and 2^64 + 2 (odd), so it goes down to 18446744073709551616.
    // 2^64 + 3 lies between 2^64 + 2 (odd) and 2^64 + 4 (even), so it goes up to
    // 18446744073709551620.
    QTest::newRow("tie goes to even mantissa") << "18446744073709551617" << 18446744073709551616.0L;
    QTest::newRow("tie goes up to even mantissa") << "18446744073709551619" << 18446744073709551620.0L;
}

void TstNumIO2::valueParsing()
{
    QFETCH(QString, text);
    QFETCH(Extended, expected);
    // A fresh field for each row, so no decimals or range setting carries over.
    TNumIO2 field;
    field.setText(text);
    const Extended v = field.Value();
    // Exact equality, with both values printed by show when they differ.
    QVERIFY2(v == expected, qPrintable(show(v) + " != " + show(expected)));
}

// Qt's start-up hands the C library the user's locale; a comma locale must
// not change what a field reads.
void TstNumIO2::parsingIgnoresCLocale()
{
    // Builds a comma-separator locale in a temporary directory, so the test does not depend on
    // which locales the system has installed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {"-i", "de_DE", "-f", "UTF-8", dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    // Waits up to 60 s; a normal exit alone does not prove success, so the locale directory must
    // also exist, otherwise the test is skipped and not failed.
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit
        || !QFileInfo(dir.filePath(QStringLiteral("de_DE.UTF-8"))).isDir())
        QSKIP("localedef could not build de_DE.UTF-8 (no localedef or no locale sources)");

    // Copied into a QByteArray because the string setlocale returns may be overwritten by the next
    // setlocale call.
    const QByteArray saved = std::setlocale(LC_NUMERIC, nullptr);
    // LOCPATH makes the C library look for locales in the temporary directory, so the locale built
    // there can be selected.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    const char *set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Restores LOCPATH and the saved numeric locale on every way out of the function, including a
    // skip and a failed comparison.
    const auto restore = qScopeGuard([&] {
        qunsetenv("LOCPATH");
        std::setlocale(LC_NUMERIC, saved.constData());
    });
    // A null result means the locale was not selected, and the checks below would prove nothing.
    if (!set)
        QSKIP("the generated comma locale could not be selected");
    // Confirms the C library now uses ",", and that strtold reads "1.5" as 1, so the field's
    // readings below are shown to come from its own parser.
    QCOMPARE(std::localeconv()->decimal_point, ",");
    QCOMPARE(std::strtold("1.5", nullptr), 1.0L); // the C library now stops at "."

    // The field still reads both separators and writes with "."; -1234.125 is exact in binary, so
    // at two places it is a true tie and rounds away from zero to "-1234.13".
    TNumIO2 field;
    field.setText(QStringLiteral("1.5"));
    QVERIFY(field.Value() == 1.5L);
    field.setText(QStringLiteral("0,1"));
    QVERIFY(field.Value() == 0.1L);
    field.setFixPointDecPlaces(2);
    field.setValue(-1234.125L);
    QCOMPARE(field.text(), QStringLiteral("-1234.13"));
}

void TstNumIO2::writingValue_data()
{
    QTest::addColumn<Extended>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    // Writing pads to the set number of decimals: 7.1 at two places becomes "7.10", 0 at three
    // becomes "0.000".
    QTest::newRow("one decimal") << Extended(15) << 1 << "15.0";
    QTest::newRow("frequency pads to two") << Extended(7.1) << 2 << "7.10";
    QTest::newRow("zero with three") << Extended(0) << 3 << "0.000";
    // 0.125 is exact in binary, so these are true ties, which go away from zero: "0.13" and
    // "-0.13".
    QTest::newRow("tie away from zero") << 0.125L << 2 << "0.13";
    QTest::newRow("negative tie away from zero") << -0.125L << 2 << "-0.13";
    // The double nearest 0.15 lies just below it and rounds down to "0.1"; the long double 0.15L
    // lies just above and rounds up to "0.2", so rounding works on the stored binary value.
    QTest::newRow("double just below a tie") << Extended(0.15) << 1 << "0.1";
    QTest::newRow("extended just above a tie") << 0.15L << 1 << "0.2";
    // 10/7 is 1.428571..., which rounds to "1.43".
    QTest::newRow("ratio rounded to hundredths") << 10.0L / 7.0L << 2 << "1.43";
    QTest::newRow("negative") << Extended(-12.34) << 2 << "-12.34";
    // A negative value that rounds to zero, and negative zero itself, are written without a minus
    // sign.
    QTest::newRow("negative rounding to zero has no sign") << Extended(-0.04) << 1 << "0.0";
    QTest::newRow("negative zero has no sign") << Extended(-0.0) << 1 << "0.0";
    // With zero decimals no point is written, and the tie 2.5 becomes "3".
    QTest::newRow("no decimals rounds half up") << Extended(2.5) << 0 << "3";
    // writingValue sets the range 0 to 100, so 120 shows that setValue writes the value unclamped.
    QTest::newRow("out of range not clamped") << Extended(120) << 1 << "120.0";
    // Large values are written in full digits with no exponent; 2^70 is 1180591620717411303424.
    QTest::newRow("huge") << Extended(1e20) << 1 << "100000000000000000000.0";
    QTest::newRow("beyond 64 bits") << std::ldexp(1.0L, 70) << 1 << "1180591620717411303424.0";
}

void TstNumIO2::writingValue()
{
    QFETCH(Extended, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    TNumIO2 field;
    // The range is set so the out-of-range row has a range to exceed.
    field.setRangeLow(0);
    field.setRangeHigh(100);
    field.setFixPointDecPlaces(decimals);
    // The spy is made after setup, so only the setValue call is counted, and it must emit no
    // OnChange.
    QSignalSpy changes(&field, &TNumIO2::OnChange);
    field.setValue(value);
    QCOMPARE(field.text(), expected);
    QCOMPARE(changes.count(), 0);
}

void TstNumIO2::edits_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selStart"); // the caret when selLen is 0
    QTest::addColumn<int>("selLen");   // negative: the caret at the selection's start
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("changes");
    QTest::addColumn<Extended>("value");
    QTest::addColumn<QString>("clipboardAfter");

    // Types each character of s as its own key click.
    auto clicks = [](const QString &s) {
        QTestEventList l;
        l.addKeyClicks(s);
        return l;
    };
    // One key click with optional modifiers.
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTestEventList l;
        l.addKeyClick(k, m);
        return l;
    };
    // Several key clicks in order, each with its own modifiers.
    auto keys = [](std::initializer_list<QPair<Qt::Key, Qt::KeyboardModifiers>> ks) {
        QTestEventList l;
        for (const auto &k : ks)
            l.addKeyClick(k.first, k.second);
        return l;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Marks a key as coming from the numeric keypad, which the keypad rows below need.
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // Shortens QTest::newRow so that every row fits on one line.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

    // Accepted characters, one OnChange per key.
    row("digit appended") << "1" << 1 << 0 << false << 1 << "" << clicks("2") << "12" << "" << 1 << Extended(12) << "";
    // Each accepted keystroke is its own edit: typing "30" gives two OnChange emissions.
    row("each digit is an edit") << "" << 0 << 0 << false << 1 << "" << clicks("30") << "30" << "" << 2 << Extended(30) << "";
    row("point separator") << "12" << 2 << 0 << false << 1 << "" << clicks(".") << "12." << "" << 1 << Extended(12) << "";
    row("comma separator") << "1" << 1 << 0 << false << 1 << "" << clicks(",5") << "1,5" << "" << 2 << Extended(1.5) << "";
    row("separator alone") << "" << 0 << 0 << false << 1 << "" << clicks(".") << "." << "" << 1 << Extended(0) << "";
    row("minus alone") << "" << 0 << 0 << false << 1 << "" << clicks("-") << "-" << "" << 1 << Extended(0) << "";
    row("plus alone") << "" << 0 << 0 << false << 1 << "" << clicks("+") << "+" << "" << 1 << Extended(0) << "";
    row("minus then digits") << "-" << 1 << 0 << false << 1 << "" << clicks("25") << "-25" << "" << 2 << Extended(-25) << "";
    row("sign then separator") << "-" << 1 << 0 << false << 1 << "" << clicks(",") << "-," << "" << 1 << Extended(0) << "";
    row("minus before digits") << "5" << 0 << 0 << false << 1 << "" << clicks("-") << "-5" << "" << 1 << Extended(-5) << "";
    row("keypad digit") << "1" << 1 << 0 << false << 1 << "" << key(Qt::Key_7, pad) << "17" << "" << 1 << Extended(17) << "";
    // Both keypad separator keys insert ",", even with Qt's default locale set to C.
    row("keypad decimal key gives comma") << "1" << 1 << 0 << false << 1 << "" << key(Qt::Key_Period, pad) << "1," << "" << 1 << Extended(1) << "";
    row("keypad comma key gives comma") << "2" << 1 << 0 << false << 1 << "" << key(Qt::Key_Comma, pad) << "2," << "" << 1 << Extended(2) << "";
    // Delete sent with the keypad modifier removes the character after the caret, like the main
    // Delete key.
    row("keypad delete without num lock deletes") << "12" << 0 << 0 << false << 1 << "" << key(Qt::Key_Delete, pad) << "2" << "" << 1 << Extended(2) << "";
    // A typed digit replaces the selected text, here the whole "30.0".
    row("typing replaces the selection") << "30.0" << 0 << 4 << false << 1 << "" << clicks("3") << "3" << "" << 1 << Extended(3) << "";

    // Refused characters and edits that would break the text rule.
    row("sign after digits refused") << "5" << 1 << 0 << false << 1 << "" << clicks("-") << "5" << "" << 0 << Extended(5) << "";
    row("second sign refused") << "-5" << 0 << 0 << false << 1 << "" << clicks("+") << "-5" << "" << 0 << Extended(-5) << "";
    row("second separator refused") << "1.5" << 3 << 0 << false << 1 << "" << clicks(",") << "1.5" << "" << 0 << Extended(1.5) << "";
    row("separator before sign refused") << "-5" << 0 << 0 << false << 1 << "" << clicks(".") << "-5" << "" << 0 << Extended(-5) << "";
    row("letter refused") << "12" << 2 << 0 << false << 1 << "" << clicks("a") << "12" << "" << 0 << Extended(12) << "";
    row("exponent letter refused") << "12" << 2 << 0 << false << 1 << "" << clicks("e") << "12" << "" << 0 << Extended(12) << "";
    row("blank refused") << "12" << 1 << 0 << false << 1 << "" << clicks(" ") << "12" << "" << 0 << Extended(12) << "";
    row("refused key keeps selection") << "30.0" << 0 << 2 << false << 1 << "" << clicks("x") << "30.0" << "30" << 0 << Extended(30) << "";
    // setText stores "abc" unchecked, but no key may edit it while it stays invalid; it reads as
    // zero.
    row("edit of an invalid stored text refused") << "abc" << 3 << 0 << false << 1 << "" << clicks("1") << "abc" << "" << 0 << Extended(0) << "";

    // Removal.
    row("backspace removes char before caret") << "123" << 3 << 0 << false << 1 << "" << key(Qt::Key_Backspace) << "12" << "" << 1 << Extended(12) << "";
    row("delete removes char after caret") << "123" << 0 << 0 << false << 1 << "" << key(Qt::Key_Delete) << "23" << "" << 1 << Extended(23) << "";
    // Removing nothing is no edit and emits nothing.
    row("backspace at start does nothing") << "12" << 0 << 0 << false << 1 << "" << key(Qt::Key_Backspace) << "12" << "" << 0 << Extended(12) << "";
    row("delete at end does nothing") << "12" << 2 << 0 << false << 1 << "" << key(Qt::Key_Delete) << "12" << "" << 0 << Extended(12) << "";
    // Selection 1 to 3 of "123.4" is "23", so Backspace leaves "1.4".
    row("backspace removes selection") << "123.4" << 1 << 2 << false << 1 << "" << key(Qt::Key_Backspace) << "1.4" << "" << 1 << 1.4L << "";
    row("last char removed leaves empty") << "5" << 1 << 0 << false << 1 << "" << key(Qt::Key_Backspace) << "" << "" << 1 << Extended(0) << "";
    row("removing sign leaves number") << "-5" << 1 << 0 << false << 1 << "" << key(Qt::Key_Backspace) << "5" << "" << 1 << Extended(5) << "";
    // Removing the whole text does not leave it empty: the field writes zero at its decimals,
    // "0.0" at one place and "0.00" at two, and selects it. Cut also copies the old text first.
    row("delete of whole selection writes zero") << "30.0" << 0 << 4 << false << 1 << "" << key(Qt::Key_Delete) << "0.0" << "0.0" << 1 << Extended(0) << "";
    row("backspace of whole selection writes zero to two decimals") << "7.10" << 0 << 4 << false << 2 << "" << key(Qt::Key_Backspace) << "0.00" << "0.00" << 1 << Extended(0) << "";
    row("cut of whole selection writes zero") << "30.0" << 0 << 4 << false << 1 << "" << key(Qt::Key_X, ctrl) << "0.0" << "0.0" << 1 << Extended(0) << "30.0";
    // The written zero is selected, so the next digit replaces it: "3", after two edits.
    row("digit after zero write replaces it") << "30.0" << 0 << 4 << false << 1 << "" << keys({{Qt::Key_Backspace, none}, {Qt::Key_3, none}}) << "3" << "" << 2 << Extended(3) << "";
    // Even a stored invalid text can be removed whole, and is replaced by zero.
    row("deleting an invalid stored text writes zero") << "abc" << 0 << 3 << false << 1 << "" << key(Qt::Key_Delete) << "0.0" << "0.0" << 1 << Extended(0) << "";

    // Clipboard.
    row("cut moves selection to clipboard") << "123" << 1 << 1 << false << 1 << "" << key(Qt::Key_X, ctrl) << "13" << "" << 1 << Extended(13) << "2";
    // Cut with no selection leaves the clipboard as it was ("keep").
    row("cut without selection does nothing") << "123" << 1 << 0 << false << 1 << "keep" << key(Qt::Key_X, ctrl) << "123" << "" << 0 << Extended(123) << "keep";
    row("copy leaves text") << "12.5" << 0 << 2 << false << 1 << "" << key(Qt::Key_C, ctrl) << "12.5" << "12" << 0 << Extended(12.5) << "12";
    row("paste at caret") << "15" << 1 << 0 << false << 1 << "0" << key(Qt::Key_V, ctrl) << "105" << "" << 1 << Extended(105) << "0";
    // Paste inserts at the caret and keeps the selection: the caret of selection 0 to 2 is at 2,
    // so "5" gives "305.0".
    row("paste keeps the selected text") << "30.0" << 0 << 2 << false << 1 << "5" << key(Qt::Key_V, ctrl) << "305.0" << "" << 1 << Extended(305) << "5";
    // A negative length selects backward and leaves the caret at 0, so "1" is inserted at the
    // front: "130.0".
    row("paste at a backward selection's caret") << "30.0" << 2 << -2 << false << 1 << "1" << key(Qt::Key_V, ctrl) << "130.0" << "" << 1 << Extended(130) << "1";
    // A clipboard text with any refused character is refused whole; "1a" does not paste its "1".
    row("paste refused whole") << "12" << 2 << 0 << false << 1 << "1a" << key(Qt::Key_V, ctrl) << "12" << "" << 0 << Extended(12) << "1a";
    // Pasting "2." in front of "1.5" would give two separators, so it is refused.
    row("paste adding a separator refused") << "1.5" << 0 << 0 << false << 1 << "2." << key(Qt::Key_V, ctrl) << "1.5" << "" << 0 << Extended(1.5) << "2.";
    row("paste of nothing does nothing") << "12" << 2 << 0 << false << 1 << "" << key(Qt::Key_V, ctrl) << "12" << "" << 0 << Extended(12) << "";

    // Caret movement.
    row("home then type") << "23" << 2 << 0 << false << 1 << "" << keys({{Qt::Key_Home, none}, {Qt::Key_1, none}}) << "123" << "" << 1 << Extended(123) << "";
    row("end then type") << "12" << 0 << 0 << false << 1 << "" << keys({{Qt::Key_End, none}, {Qt::Key_3, none}}) << "123" << "" << 1 << Extended(123) << "";
    row("right arrow then type") << "13" << 0 << 0 << false << 1 << "" << keys({{Qt::Key_Right, none}, {Qt::Key_2, none}}) << "123" << "" << 1 << Extended(123) << "";
    row("left arrow then type") << "13" << 2 << 0 << false << 1 << "" << keys({{Qt::Key_Left, none}, {Qt::Key_2, none}}) << "123" << "" << 1 << Extended(123) << "";
    // Left with a selection moves the caret to the selection's start (1), so "1" goes between "4"
    // and "56".
    row("left arrow leaves selection at its start") << "456" << 1 << 2 << false << 1 << "" << keys({{Qt::Key_Left, none}, {Qt::Key_1, none}}) << "4156" << "" << 1 << Extended(4156) << "";
    row("shift arrows select") << "123" << 3 << 0 << false << 1 << "" << keys({{Qt::Key_Left, shift}, {Qt::Key_Left, shift}}) << "123" << "23" << 0 << Extended(123) << "";
    row("shift home selects to start") << "12.5" << 4 << 0 << false << 1 << "" << key(Qt::Key_Home, shift) << "12.5" << "12.5" << 0 << Extended(12.5) << "";

    // Keys that do nothing.
    row("enter does nothing") << "12" << 2 << 0 << false << 1 << "" << keys({{Qt::Key_Return, none}, {Qt::Key_Enter, pad}}) << "12" << "" << 0 << Extended(12) << "";
    // These keys neither edit nor clear the selection.
    row("escape and function keys do nothing") << "12" << 0 << 2 << false << 1 << "" << keys({{Qt::Key_Escape, none}, {Qt::Key_F2, none}, {Qt::Key_Insert, none}}) << "12" << "12" << 0 << Extended(12) << "";
    // Ctrl+Z does not undo: the typed "3" stays.
    row("undo does nothing") << "12" << 2 << 0 << false << 1 << "" << keys({{Qt::Key_3, none}, {Qt::Key_Z, ctrl}}) << "123" << "" << 1 << Extended(123) << "";
    // Ctrl with a digit inserts nothing.
    row("ctrl with a digit does nothing") << "12" << 2 << 0 << false << 1 << "" << key(Qt::Key_4, ctrl) << "12" << "" << 0 << Extended(12) << "";

    // Read-only fields.
    row("read-only ignores editing keys") << "1.43" << 0 << 4 << true << 2 << "9" << keys({{Qt::Key_5, none}, {Qt::Key_Backspace, none}, {Qt::Key_Delete, none}, {Qt::Key_X, ctrl}, {Qt::Key_V, ctrl}}) << "1.43" << "1.43" << 0 << Extended(1.43L) << "9";
    // Caret keys do not move or clear a read-only field's selection, but Ctrl+C still copies it.
    row("read-only ignores caret keys") << "1.43" << 0 << 4 << true << 2 << "" << keys({{Qt::Key_Left, none}, {Qt::Key_End, none}, {Qt::Key_C, ctrl}}) << "1.43" << "1.43" << 0 << Extended(1.43L) << "1.43";
    row("read-only copies") << "0.600" << 0 << 5 << true << 3 << "" << key(Qt::Key_C, ctrl) << "0.600" << "0.600" << 0 << Extended(0.6L) << "0.600";
}

void TstNumIO2::edits()
{
    QFETCH(QString, start);
    QFETCH(int, selStart);
    QFETCH(int, selLen);
    QFETCH(bool, readOnly);
    QFETCH(int, decimals);
    QFETCH(QString, clipboardBefore);
    QFETCH(QTestEventList, keys);

    TNumIO2 field;
    // Decimals and read-only are set before the text; the whole-selection removal rows rely on the
    // decimals to write "0.0" or "0.00".
    field.setFixPointDecPlaces(decimals);
    field.setReadOnly(readOnly);
    field.setText(start);
    // A nonzero length sets a selection, negative ones selecting backward; zero sets only the
    // caret.
    if (selLen != 0)
        field.editor()->setSelection(selStart, selLen);
    else
        field.editor()->setCursorPosition(selStart);
    // Set after the selection so the row's clipboard is in place when the keys run.
    setClipboard(clipboardBefore);

    // Made after setup, so only the keystrokes' OnChange emissions are counted.
    QSignalSpy changes(&field, &TNumIO2::OnChange);
    keys.simulate(field.editor());

    QTEST(field.text(), "text");
    QTEST(field.editor()->selectedText(), "selected");
    QTEST(int(changes.count()), "changes");
    QFETCH(Extended, value);
    QVERIFY2(field.Value() == value, qPrintable(show(field.Value())));
    QTEST(clipboardText(), "clipboardAfter");
}

void TstNumIO2::autoRepeatCountsEachRepeat_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    // Four presses, the last three marked auto-repeat, then one release. Each repeat counts as a
    // keystroke, so a held "5" gives "5555" and four edits; held Backspace stops after removing
    // both characters of "12"; a held comma adds one separator and refuses the rest.
    QTest::newRow("held digit") << "" << int(Qt::Key_5) << "5" << "5555" << 4;
    QTest::newRow("held backspace runs out") << "12" << int(Qt::Key_Backspace) << "" << "" << 2;
    QTest::newRow("held separator adds one") << "1" << int(Qt::Key_Comma) << "," << "1," << 1;
}

void TstNumIO2::autoRepeatCountsEachRepeat()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, keyText);

    TNumIO2 field;
    field.setText(start);
    QSignalSpy changes(&field, &TNumIO2::OnChange);
    QWidget *e = field.editor();
    for (int i = 0; i < 4; ++i) {
        // Only the first press is not auto-repeat, as with a real held key.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText, /*autorep=*/i > 0);
        QApplication::sendEvent(e, &press);
    }
    // One release ends the held key after all the presses.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, keyText);
    QApplication::sendEvent(e, &release);

    QTEST(field.text(), "text");
    QTEST(int(changes.count()), "changes");
}

void TstNumIO2::keysSentToFieldReachEditor()
{
    // Keys sent to the field widget itself reach its editor: ".1" is typed, the "x" is refused,
    // giving "7.1" and two edits.
    TNumIO2 field;
    field.setText(QStringLiteral("7"));
    QSignalSpy changes(&field, &TNumIO2::OnChange);
    QTest::keyClicks(&field, QStringLiteral(".1x"));
    QCOMPARE(field.text(), QStringLiteral("7.1"));
    QCOMPARE(changes.count(), 2);
}

void TstNumIO2::tabMovesFocusSilently()
{
    // window.widgets() gives the three widgets used below, with the field between two others.
    BetweenEdits<TNumIO2> window;
    const auto [before, field, after] = window.widgets();
    field->setText(QStringLiteral("30.0"));
    QVERIFY(window.showActive());
    before->setFocus();
    QSignalSpy changes(field, &TNumIO2::OnChange);

    // Tab into the field puts the focus in its editor and selects the whole text.
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    QCOMPARE(QApplication::focusWidget(), field->editor());
    QCOMPARE(field->editor()->selectedText(), QStringLiteral("30.0"));

    // Return does not move the focus; Tab, Backtab and Shift+Tab do, in both directions.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    QVERIFY(field->hasFocus());
    QTest::keyClick(field->editor(), Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab);
    QVERIFY(field->hasFocus());
    QTest::keyClick(field->editor(), Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(before->hasFocus());

    // A read-only field stays in the tab order.
    field->setReadOnly(true);
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    QTest::keyClick(field->editor(), Qt::Key_Tab);
    QVERIFY(after->hasFocus());

    // Moving the focus in and out never edits the text or emits OnChange.
    QCOMPARE(field->text(), QStringLiteral("30.0"));
    QCOMPARE(changes.count(), 0);
}

void TstNumIO2::keysTheFieldLeavesReachWindowShortcuts_data()
{
    // The field starts as "15.0" with the caret after the "1" and "7" on
    // the clipboard; the window has a shortcut on the key pressed.
    QTest::addColumn<QKeySequence>("keys");
    // True when the field is read-only for the row.
    QTest::addColumn<bool>("readOnly");
    // Whether the window's shortcut on the key is expected to run.
    QTest::addColumn<bool>("shortcutRuns");
    // The field's text after the key.
    QTest::addColumn<QString>("text");
    // The editor's caret after the key.
    QTest::addColumn<int>("caret");

    // Builds a single-key sequence for one row.
    const auto seq = [](QKeyCombination k) { return QKeySequence(k); };
    // Keys the line edit binds to editing of its own under one key scheme
    // or another: the field does none of these, so they are the window's.
    QTest::newRow("Ctrl+E, end of line under X11") << seq(Qt::CTRL | Qt::Key_E) << false << true << "15.0" << 1;
    // Like Ctrl+E, the rows below are bindings the line edit would use for its own editing; the
    // field claims none of them, so the window's shortcut runs and the text and caret stay.
    QTest::newRow("Ctrl+A, select all") << seq(Qt::CTRL | Qt::Key_A) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+Z, undo") << seq(Qt::CTRL | Qt::Key_Z) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+Shift+Z, redo") << seq(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+K, delete to end of line") << seq(Qt::CTRL | Qt::Key_K) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+Backspace, delete a word") << seq(Qt::CTRL | Qt::Key_Backspace) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+Delete, delete a word") << seq(Qt::CTRL | Qt::Key_Delete) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+Insert, copy") << seq(Qt::CTRL | Qt::Key_Insert) << false << true << "15.0" << 1;
    QTest::newRow("Shift+Insert, paste") << seq(Qt::SHIFT | Qt::Key_Insert) << false << true << "15.0" << 1;
    QTest::newRow("Alt+Left") << seq(Qt::ALT | Qt::Key_Left) << false << true << "15.0" << 1;
    // The window's own kinds of shortcut.
    QTest::newRow("Ctrl+D") << seq(Qt::CTRL | Qt::Key_D) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+P") << seq(Qt::CTRL | Qt::Key_P) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+Shift+P") << seq(Qt::CTRL | Qt::SHIFT | Qt::Key_P) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+R") << seq(Qt::CTRL | Qt::Key_R) << false << true << "15.0" << 1;
    QTest::newRow("F5") << seq(Qt::Key_F5) << false << true << "15.0" << 1;
    QTest::newRow("Ctrl+digit") << seq(Qt::CTRL | Qt::Key_5) << false << true << "15.0" << 1;

    // The field's own editing keys stay the field's even where the window
    // has a shortcut on them.
    QTest::newRow("Ctrl+C") << seq(Qt::CTRL | Qt::Key_C) << false << false << "15.0" << 1;
    QTest::newRow("Ctrl+X") << seq(Qt::CTRL | Qt::Key_X) << false << false << "15.0" << 1;
    // "7" is pasted at caret 1 of "15.0", giving "175.0" with the caret after it.
    QTest::newRow("Ctrl+V") << seq(Qt::CTRL | Qt::Key_V) << false << false << "175.0" << 2;
    QTest::newRow("Home") << seq(Qt::Key_Home) << false << false << "15.0" << 0;
    QTest::newRow("End") << seq(Qt::Key_End) << false << false << "15.0" << 4;
    QTest::newRow("Shift+End") << seq(Qt::SHIFT | Qt::Key_End) << false << false << "15.0" << 4;
    QTest::newRow("Left") << seq(Qt::Key_Left) << false << false << "15.0" << 0;
    QTest::newRow("Right") << seq(Qt::Key_Right) << false << false << "15.0" << 2;
    // Up and Down move the caret to 0 and 2, as Left and Right do.
    QTest::newRow("Up") << seq(Qt::Key_Up) << false << false << "15.0" << 0;
    QTest::newRow("Down") << seq(Qt::Key_Down) << false << false << "15.0" << 2;
    QTest::newRow("Ctrl+End") << seq(Qt::CTRL | Qt::Key_End) << false << false << "15.0" << 4;
    // Backspace at caret 1 removes "1"; Delete and Shift+Delete remove "5".
    QTest::newRow("Backspace") << seq(Qt::Key_Backspace) << false << false << "5.0" << 0;
    QTest::newRow("Delete") << seq(Qt::Key_Delete) << false << false << "1.0" << 1;
    QTest::newRow("Shift+Delete") << seq(Qt::SHIFT | Qt::Key_Delete) << false << false << "1.0" << 1;
    QTest::newRow("digit") << seq(Qt::Key_8) << false << false << "185.0" << 2;
    // A minus after a digit is refused, yet the field keeps the key, so the shortcut still does
    // not run.
    QTest::newRow("minus") << seq(Qt::Key_Minus) << false << false << "15.0" << 1;

    // A read-only field keeps Ctrl+C only.
    QTest::newRow("read-only Ctrl+C") << seq(Qt::CTRL | Qt::Key_C) << true << false << "15.0" << 1;
    QTest::newRow("read-only Ctrl+V") << seq(Qt::CTRL | Qt::Key_V) << true << true << "15.0" << 1;
    QTest::newRow("read-only Ctrl+X") << seq(Qt::CTRL | Qt::Key_X) << true << true << "15.0" << 1;
    QTest::newRow("read-only Ctrl+E") << seq(Qt::CTRL | Qt::Key_E) << true << true << "15.0" << 1;
    QTest::newRow("read-only Home") << seq(Qt::Key_Home) << true << true << "15.0" << 1;
}

void TstNumIO2::keysTheFieldLeavesReachWindowShortcuts()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, readOnly);
    QFETCH(bool, shortcutRuns);

    QWidget window;
    auto *field = new TNumIO2(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    auto *action = new QAction(&window);
    action->setShortcut(keys);
    // A window-wide shortcut, so it can fire while the field's editor has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    QSignalSpy runs(action, &QAction::triggered);
    field->setText(QStringLiteral("15.0"));
    // Read-only is set after the text, since setText is how the field gets its start value.
    field->setReadOnly(readOnly);
    setClipboard(QStringLiteral("7"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus and caret are set only after the window is active, so they are not disturbed by
    // activation.
    field->setFocus();
    field->editor()->setCursorPosition(1);

    // Qt lets a shortcut run only when the focused widget does not claim the key through the
    // shortcut-override event, which is what the expected counts check.
    QTest::keySequence(field->editor(), keys);
    // The shortcut must run exactly once or not at all.
    QCOMPARE(runs.count(), shortcutRuns ? 1 : 0);
    QTEST(field->text(), "text");
    QTEST(field->editor()->cursorPosition(), "caret");
}

void TstNumIO2::contextMenuObeysTextRule()
{
    TNumIO2 field;
    field.setText(QStringLiteral("30.0"));
    QSignalSpy changes(&field, &TNumIO2::OnChange);

    field.editor()->setSelection(0, 2);
    setClipboard(QStringLiteral("5"));
    // The exact list means any other entry left enabled fails the test. Paste inserts "5" at the
    // caret (2) and keeps the selection, giving "305.0" and one edit.
    QCOMPARE(useContextMenu(field, QStringLiteral("Paste")),
             QStringList({"Cut", "Copy", "Paste", "Select All"}));
    QCOMPARE(field.text(), QStringLiteral("305.0"));
    QCOMPARE(changes.count(), 1);

    // Pasting "-1" at caret 2 would put a sign after digits, so the menu's paste is refused like
    // the keyboard's.
    setClipboard(QStringLiteral("-1"));
    field.editor()->setCursorPosition(2);
    useContextMenu(field, QStringLiteral("Paste"));
    QCOMPARE(field.text(), QStringLiteral("305.0"));
    QCOMPARE(changes.count(), 1);

    // Cutting the whole text through the menu writes zero, as the key does, and puts the old text
    // on the clipboard.
    field.editor()->selectAll();
    useContextMenu(field, QStringLiteral("Cut"));
    QCOMPARE(field.text(), QStringLiteral("0.0"));
    QCOMPARE(clipboardText(), QStringLiteral("305.0"));
    QCOMPARE(changes.count(), 2);

    // A read-only field enables only Copy and Select All, and triggering Paste anyway leaves the
    // text.
    field.setReadOnly(true);
    field.editor()->selectAll();
    QCOMPARE(useContextMenu(field, QStringLiteral("Paste")), QStringList({"Copy", "Select All"}));
    QCOMPARE(field.text(), QStringLiteral("0.0"));
    QCOMPARE(changes.count(), 2);
}

void TstNumIO2::otherInputPathsRefused()
{
    TNumIO2 field;
    field.setText(QStringLiteral("12"));
    QSignalSpy changes(&field, &TNumIO2::OnChange);
    QLineEdit *e = field.editor();
    // The editor refuses drops, and a drop event sent to it directly does not insert "9a" either.
    QVERIFY(!e->acceptDrops());

    QMimeData mime;
    mime.setText(QStringLiteral("9a"));
    QDropEvent drop(e->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &drop);
    QCOMPARE(field.text(), QStringLiteral("12"));

    e->setCursorPosition(2);
    // Input-method commits follow the same text rule as keys: "x" is refused, and "5" is inserted
    // at caret 2 as one edit.
    QInputMethodEvent refused(QString(), {});
    refused.setCommitString(QStringLiteral("x"));
    QApplication::sendEvent(e, &refused);
    QCOMPARE(field.text(), QStringLiteral("12"));
    QCOMPARE(changes.count(), 0);

    QInputMethodEvent typed(QString(), {});
    typed.setCommitString(QStringLiteral("5"));
    QApplication::sendEvent(e, &typed);
    QCOMPARE(field.text(), QStringLiteral("125"));
    QCOMPARE(changes.count(), 1);
}

void TstNumIO2::readOnlyTextSelectableByMouse()
{
    TNumIO2 field;
    field.setFont(tahoma11());
    field.resize(200, 21);
    field.setReadOnly(true);
    // Three decimals make setValue(0.6) write "0.600".
    field.setFixPointDecPlaces(3);
    field.setValue(0.6L);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QSignalSpy changes(&field, &TNumIO2::OnChange);

    QLineEdit *e = field.editor();
    const int y = e->height() / 2;
    // A drag across the middle of the editor from x = 1 to two columns short of its right edge
    // selects the whole text.
    QTest::mousePress(e, Qt::LeftButton, {}, QPoint(1, y));
    QTest::mouseMove(e, QPoint(e->width() - 2, y));
    QTest::mouseRelease(e, Qt::LeftButton, {}, QPoint(e->width() - 2, y));
    QCOMPARE(field.editor()->selectedText(), QStringLiteral("0.600"));
    // A read-only field copies a mouse selection without emitting OnChange.
    QTest::keyClick(field.editor(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardText(), QStringLiteral("0.600"));
    QCOMPARE(changes.count(), 0);
}

void TstNumIO2::layout_data()
{
    QTest::addColumn<int>("leftSpace");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<QString>("rightText");

    // Left spaces of 50, 60 and 85 pixels, with captions of different lengths for each.
    QTest::newRow("length field") << 50 << "Length" << "cm";
    QTest::newRow("frequency field") << 60 << "Frequency" << "MHz";
    QTest::newRow("antenna length field") << 85 << "Antenna length" << "m";
}

void TstNumIO2::layout()
{
    QFETCH(int, leftSpace);
    QFETCH(QString, leftText);
    QFETCH(QString, rightText);

    TNumIO2 field;
    field.setFont(tahoma11());
    // Width is the left space plus 100, leaving room for the box and the right caption.
    field.resize(leftSpace + 100, 21);
    field.setLeftSpace(leftSpace);
    field.setTextBoxWidth(50);
    field.setLeftText(leftText);
    field.setRightText(rightText);
    // setValue(30) writes the number shown in the box.
    field.setValue(30);
    const QImage img = field.grab().toImage();
    const int h = img.height();
    const QRgb face = field.palette().color(QPalette::Button).rgb();
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    // The box spans 52 columns from leftSpace for a text box width of 50; with leftSpace 50 the
    // outline is grey at columns 50 and 101, and the face colour shows at 49 and 102.
    const int boxEnd = leftSpace + 52; // first column right of the box

    // The grey outline fills both side columns for the full height, with the face colour just
    // outside them.
    for (int y = 0; y < h; ++y) {
        QCOMPARE(img.pixel(leftSpace - 1, y), face);
        QCOMPARE(img.pixel(leftSpace, y), grey);
        QCOMPARE(img.pixel(boxEnd - 1, y), grey);
        QCOMPARE(img.pixel(boxEnd, y), face);
    }
    // The top and bottom rows of the box are grey across its whole width.
    for (int x = leftSpace; x < boxEnd; ++x) {
        QCOMPARE(img.pixel(x, 0), grey);
        QCOMPARE(img.pixel(x, h - 1), grey);
    }
    // The lowered edge: dark top and left, light bottom and right.
    QVERIFY(qGray(img.pixel(leftSpace + 1, h / 2)) < 0x60);
    QVERIFY(qGray(img.pixel(leftSpace + 5, 1)) < 0x60);
    QCOMPARE(img.pixel(boxEnd - 2, h / 2), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(leftSpace + 5, h - 2), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(leftSpace + 3, 3), qRgb(255, 255, 255));
    // The widget's corners are the palette's Button colour.
    QCOMPARE(img.pixel(0, 0), face);
    QCOMPARE(img.pixel(img.width() - 1, h - 1), face);

    // Captions: the left one ends 5 pixels before the box, the right one
    // starts 5 pixels after it.
    const auto left = inkColumns(img, 0, leftSpace, 0, h, isInk);
    QVERIFY(left.first >= 0);
    QVERIFY2(left.second < leftSpace - 5 && left.second >= leftSpace - 8, qPrintable(QString::number(left.second)));
    // The right caption's first ink column must fall between boxEnd + 5 and boxEnd + 7; with
    // leftSpace 50 that is column 107 to 109.
    const auto right = inkColumns(img, boxEnd, img.width(), 0, h, isInk);
    QVERIFY2(right.first >= boxEnd + 5 && right.first <= boxEnd + 7, qPrintable(QString::number(right.first)));

    // The number sits in the middle of the box.
    const auto number = inkColumns(img, leftSpace + 2, boxEnd - 2, 2, h - 2, isInk);
    QVERIFY(number.first >= 0);
    // Margins are measured from the outline columns to the ink; centring allows them to differ by
    // at most 2 pixels.
    const int leftMargin = number.first - leftSpace;
    const int rightMargin = boxEnd - 1 - number.second;
    QVERIFY2(qAbs(leftMargin - rightMargin) <= 2, qPrintable(QStringLiteral("%1 vs %2").arg(leftMargin).arg(rightMargin)));
}

void TstNumIO2::warningColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("warning");

    // Both bounds are inside the range; only values past them warn.
    QTest::newRow("inside") << "30.0" << 1.0 << 100.0 << false;
    QTest::newRow("above high") << "120" << 1.0 << 100.0 << true;
    QTest::newRow("below low") << "0.5" << 1.0 << 100.0 << true;
    QTest::newRow("low bound is inside") << "1" << 1.0 << 100.0 << false;
    QTest::newRow("high bound is inside") << "100.0" << 1.0 << 100.0 << false;
    QTest::newRow("decimal bound is inside") << "0.10" << 0.1 << 10.0 << false;
    QTest::newRow("negative below low") << "-3" << 1.0 << 100.0 << true;
    // An empty text or a lone sign reads as zero, so it warns whenever zero is out of range and
    // not when the range holds zero.
    QTest::newRow("empty field reads zero") << "" << 1.0 << 100.0 << true;
    QTest::newRow("lone minus reads zero") << "-" << 1.5 << 200.0 << true;
    QTest::newRow("empty field inside when zero is") << "" << 0.0 << 1000.0 << false;
}

void TstNumIO2::warningColours()
{
    QFETCH(QString, text);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, warning);

    TNumIO2 field;
    field.setFont(tahoma11());
    field.resize(150, 21);
    // A left space of 50 puts the box from column 50, so (53, 3) and (97, 17) are inside it.
    field.setLeftSpace(50);
    field.setRangeLow(low);
    field.setRangeHigh(high);
    field.setText(text);
    QCOMPARE(field.isWarning(), warning);

    const QImage img = field.grab().toImage();
    // The warning background colour is compared exactly, as is the white of a box that does not
    // warn.
    const QRgb expectedBack = warning ? qRgb(0xF0, 0xFF, 0x88) : qRgb(255, 255, 255);
    QCOMPARE(img.pixel(53, 3), expectedBack);
    QCOMPARE(img.pixel(97, 17), expectedBack);
    const auto red = inkColumns(img, 52, 100, 2, 19, isReddish);
    // Red number ink appears only in a warning box that holds text; an empty text has no glyphs to
    // colour.
    QCOMPARE(red.first >= 0, warning && !text.isEmpty());
}

void TstNumIO2::warningFollowsEdits()
{
    TNumIO2 field;
    field.setFont(tahoma11());
    field.resize(150, 21);
    field.setRangeLow(1);
    field.setRangeHigh(100);
    field.setText(QStringLiteral("30"));
    field.editor()->setCursorPosition(2);
    // Samples the background just inside the box's top-left corner.
    auto back = [&] { return field.grab().toImage().pixel(53, 3); };
    QCOMPARE(back(), qRgb(255, 255, 255));

    // "300" is above 100 and warns at once; Backspace back to "30" clears the warning.
    QTest::keyClick(field.editor(), '0');
    QCOMPARE(back(), qRgb(0xF0, 0xFF, 0x88));
    QTest::keyClick(field.editor(), Qt::Key_Backspace);
    QCOMPARE(back(), qRgb(255, 255, 255));
    field.editor()->selectAll();
    // The zero written by removing the whole text is below the low bound of 1, so the box warns
    // again.
    QTest::keyClick(field.editor(), Qt::Key_Delete); // writes 0.0, below 1
    QCOMPARE(field.text(), QStringLiteral("0.0"));
    QCOMPARE(back(), qRgb(0xF0, 0xFF, 0x88));
}

void TstNumIO2::selectionShownOnlyWhileFocused()
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *field = new TNumIO2(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(field);
    field->setFont(tahoma11());
    field->setMinimumSize(150, 21);
    field->setText(QStringLiteral("30.0"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    // Taken from the Active group, so it is the colour a focused field would paint its selection
    // in.
    const QRgb highlight = field->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    auto highlighted = [&] {
        const QImage img = field->grab().toImage();
        // Only exact highlight pixels inside the box count.
        return inkColumns(img, 52, 100, 2, img.height() - 2, [&](QRgb c) { return c == highlight; }).first >= 0;
    };

    // Set again after each focus change, since focus changes can alter the selection, so each
    // check is about painting only.
    field->editor()->setSelection(0, 4);
    QVERIFY(!highlighted());
    field->setFocus();
    field->editor()->setSelection(0, 4);
    QVERIFY(highlighted());
    other->setFocus();
    field->editor()->setSelection(0, 4);
    QVERIFY(!highlighted());
}

void TstNumIO2::boxOnWholeDevicePixels_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("text");

    // Five device pixel ratios, each drawn with an in-range value and with 120.0, which is above
    // the range of 1 to 100 and warns.
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const QByteArray name = QByteArray::number(ratio) + "x";
        QTest::newRow(name + " white box") << ratio << "15.0";
        QTest::newRow(name + " warning box") << ratio << "120.0";
    }
}

// The Diameter field as the window places it: the box's outline and lowered
// edge at any ratio are the 1x ones scaled, with no fill outside them.
void TstNumIO2::boxOnWholeDevicePixels()
{
    QFETCH(qreal, ratio);
    QFETCH(QString, text);
    TNumIO2 field;
    field.setFont(tahoma11());
    field.resize(120, 25);
    field.setLeftSpace(50);
    field.setTextBoxWidth(50);
    field.setRangeLow(1);
    field.setRangeHigh(100);
    field.setLeftText(QStringLiteral("Diameter"));
    field.setRightText(QStringLiteral("cm"));
    field.setText(text);

    const QImage one = renderAt(field, 1);
    // At 1x the box's left outline is grey at column 50, the left space, before the 1x image
    // serves as the reference.
    QCOMPARE(one.pixel(50, 12), qRgb(0x80, 0x80, 0x80));
    const QImage scaled = renderAt(field, ratio);
    // firstScalingFault gives an empty string when the scaled image matches, and otherwise a
    // message that QVERIFY2 prints.
    const QString fault = firstScalingFault(one, scaled, ratio, boxEdgeBand(field.boxRect()));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TstNumIO2::readableOnDarkFace_data()
{
    QTest::addColumn<QPalette>("palette");

    // Dark faces with light, dim or mid text, one face close to the middle grey, and the default
    // palette.
    QTest::newRow("dark grey theme") << darkPalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xee));
    QTest::newRow("black face") << darkPalette(Qt::black, Qt::white);
    QTest::newRow("dark face, dim theme text") << darkPalette(QColor(0x30, 0x30, 0x40), QColor(0x50, 0x50, 0x50));
    QTest::newRow("face just below the midpoint") << darkPalette(QColor(0x7e, 0x7e, 0x7e), QColor(0x60, 0x60, 0x60));
    QTest::newRow("default light theme") << QPalette();
}

// Caption and unit stand out from the face; the box keeps its own colours.
void TstNumIO2::readableOnDarkFace()
{
    QFETCH(QPalette, palette);
    TNumIO2 field;
    field.setPalette(palette);
    field.setFont(tahoma11());
    field.resize(120, 25);
    field.setLeftSpace(50);
    field.setLeftText(QStringLiteral("Diameter"));
    field.setRightText(QStringLiteral("cm"));
    field.setText(QStringLiteral("15.0"));
    const QImage img = renderAt(field, 1);

    const QRgb face = palette.color(QPalette::Button).rgb();
    // The widget's corner shows the palette's Button colour, so the palette in use is the row's.
    QCOMPARE(img.pixel(0, 0), face);
    // The left caption lies within columns 0 to 44, and the right from 107, which is 5 past the
    // box end of 102 for a left space of 50; each must reach a contrast of at least 4.5.
    for (const QRect &caption : {QRect(0, 0, 45, 25), QRect(107, 0, 13, 25)}) {
        const double contrast = textContrast(img, caption);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(caption.x()).arg(contrast)));
    }
    // Whatever the palette, the box stays white inside and its number ink is found.
    QCOMPARE(img.pixel(53, 3), qRgb(255, 255, 255));
    QVERIFY(inkColumns(img, 52, 100, 3, 22, isInk).first >= 0);
}

void TstNumIO2::numberPastTheExtendedRange()
{
    TNumIO2 field;
    // A range is set so that isWarning can be checked below.
    field.setRangeLow(1);
    field.setRangeHigh(100);
    // 5000 nines are valid text but far beyond the largest Extended.
    field.setText(QString(5000, QLatin1Char('9')));
    try {
        // Value must throw nevik::FloatFault; if it returns, QFAIL ends the test.
        field.Value();
        QFAIL("no fault raised");
    } catch (const nevik::FloatFault &fault) {
        QCOMPARE(QString::fromLatin1(fault.what()), "Floating point overflow");
    }
    // The text still warns, and rendering it to an image must complete without an exception
    // escaping.
    QVERIFY(field.isWarning()); // and painting it does not fault
    QImage image(field.size(), QImage::Format_RGB32);
    field.render(&image);
}

// QTEST_MAIN creates the application object and runs every test slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstNumIO2)
#include "tst_numio2.moc"
