/*
 * Drives the main window through its widgets with QTest (clicks, typed keys, mouse moves, a locale
 * event) and checks field texts, the items and scales of w.rc, the memo, the clipboard and the
 * files written. TestWindow records error boxes and notices instead of showing them, and answers
 * the save question from saveAnswer unless realDialog sends it to the window's own dialog.
 * NoBoxWindow makes the error box itself throw, so the fallback report on standard error can be
 * checked. Most tests build a fresh window; init resets the locale and clipboard before each one,
 * and m_dir holds every file the save tests write.
 */
#include "TNumIO2.h"
#include "TNumLab.h"
#include "TRChart.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "Unit1.h"

#include "Outline.h"

#include <QtTest>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <clocale>
#include <cstring>
#include <optional>

#include <unistd.h>

// The window with its dialogs answered by the test.
class TestWindow : public TfrmMain {
public:
    // Every text an error box would have shown, in order; tests expect it empty, or holding
    // exactly one message.
    QStringList errors;
    QStringList notices;
    // Runs right after a notice is recorded and before showNotice returns, so a test can look at
    // state at the moment the notice would be on screen.
    std::function<void()> onNotice;
    // The faked save question's answer: std::nullopt stands for a cancelled dialog, and it stays
    // set for every later save.
    std::optional<QString> saveAnswer;
    // Counts every call to the save question, whether faked or real.
    int saveAsked = 0;
    // When true, the override hands the question to the window's real dialog instead of returning
    // saveAnswer.
    bool realDialog = false;

    // Public route to the protected base method: it skips both the counter and saveAnswer, so the
    // real dialog always opens.
    std::optional<QString> baseAskSaveFileName() { return TfrmMain::askSaveFileName(); }

protected:
    // Recorded instead of shown, so no modal box ever blocks a test.
    void showErrorBox(const QString &text) override { errors << text; }
    void showNotice(const QString &text) override
    {
        notices << text;
        if (onNotice)
            onNotice();
    }
    // Each ask is counted first, so saveCancelChangesNothing can tell that one Save click asked
    // exactly once.
    std::optional<QString> askSaveFileName() override
    {
        ++saveAsked;
        return realDialog ? TfrmMain::askSaveFileName() : saveAnswer;
    }
};

// The number of steps in the outline at the start-up diameter 15 and length 30, which is what
// showing the window draws and what each Draw appends.
static std::size_t defaultOutlineSteps()
{
    return nevik::OutlinePath(15, 30).size();
}

// The memo split into lines, so tests can compare single rows by index.
static QStringList memoLines(const TfrmMain &w)
{
    return textLines(w.memoText());
}

// A file that cannot be opened yields "<missing>", so a comparison against the expected bytes
// fails and shows why, instead of looking like an empty file.
static QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// Types into a field as a user does: focus, optionally select all, keys.
static void typeInto(TNumIO2 *field, const QString &keys, bool selectAll = true)
{
    // Focus first, so the key events reach the editor the way a user's typing does.
    field->editor()->setFocus();
    // With everything selected, the keys replace the text; with selectAll false they are inserted
    // at the cursor.
    if (selectAll)
        field->editor()->selectAll();
    QTest::keyClicks(field->editor(), keys);
}

// The window whose error box itself runs out of memory, as QMessageBox does
// when the fault it reports used up the last of it.
class NoBoxWindow : public TfrmMain {
public:
    // Counts attempts to show a box; each attempt throws.
    int boxes = 0;

protected:
    void showErrorBox(const QString &) override
    {
        ++boxes;
        // Throwing from inside the report is what errorBoxThatCannotBeBuilt relies on: the window
        // must then write the message to standard error and keep running.
        throw std::bad_alloc();
    }
};

// What `run` writes to standard error (file descriptor 2).
static QByteArray standardErrorOf(const std::function<void()> &run)
{
    // The capture file is removed when this object goes out of scope.
    QTemporaryFile file;
    if (!file.open())
        return "<no file>";
    // Flushing before the swap keeps text buffered earlier out of the capture.
    fflush(stderr);
    // A spare descriptor for the real standard error, so it can be put back afterwards.
    const int saved = dup(STDERR_FILENO);
    // From here until the restore, anything in the process that writes to descriptor 2 writes into
    // the temporary file.
    dup2(file.handle(), STDERR_FILENO);
    run();
    // Flushing again pushes what run left in the stdio buffer into the file before descriptor 2
    // points back.
    fflush(stderr);
    // Restore the real standard error, then close the spare copy so no descriptor leaks.
    dup2(saved, STDERR_FILENO);
    close(saved);
    // Rewind before reading, because the writes through descriptor 2 left the shared file offset
    // at the end.
    file.seek(0);
    return file.readAll();
}

// QtTest runs the private slots in the order they are declared; a slot ending in _data supplies
// the rows for the slot of the same name.
class tst_Window : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, and before every data row.
    void init();

    void startUpValues();
    void controlGeometry_data();
    void controlGeometry();
    void tabOrder();
    void drawAppendsFullOutline();
    void drawListsThePath_data();
    void drawListsThePath();
    void drawFaults_data();
    void drawFaults();
    void drawBeyondChartMemory_data();
    void drawBeyondChartMemory();
    void errorBoxThatCannotBeBuilt_data();
    void errorBoxThatCannotBeBuilt();
    void gridSwitch();
    void pointerReadout();
    void doubleClickCopiesAfterNotice();
    void copyTooTallShowsError();
    void errorBoxText_data();
    void errorBoxText();

    void lengthTypedDigitByDigit();
    void lengthClearedIsRefused();
    void lengthAboveRangeIsUsed();
    void diameterHandler();
    void ratioReadBackRounded();
    void frequencyHandler();
    void percentageUsesLengthAsShown();
    void lengthEqualToDiameterIsAccepted();
    void diameterEditErasesDrawing();
    void divisionByZeroKeepsEarlierSteps();
    void keystrokeRepaintsChartOnceWithoutItems_data();
    void keystrokeRepaintsChartOnceWithoutItems();

    void calcValues_data();
    void calcValues();
    void calcValuesTwiceIsSame();
    void calcValuesZeroLength();
    void commaLocale();
    void saveWritesMemo();
    void textTypedAfterListStartsNewLine();
    void saveKeepsNoBreakSpace();
    void saveBeforeCalcWritesEmptyFile();
    void saveCancelChangesNothing();
    void saveFailureShowsError();
    void saveDialogSettings();

private:
    // One temporary directory for the whole run; the save tests write their files here, and it is
    // removed along with the object.
    QTemporaryDir m_dir;
};

void tst_Window::keystrokeRepaintsChartOnceWithoutItems_data()
{
    // Names the field under edit: "Length" selects nioLen, anything else selects nioDia.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // after the field's text, at its end

    // The row name is the text the field holds once the key is typed: "30.0" plus "5" gives 30.05.
    QTest::newRow("Length 30.05") << "Length" << "5";
    QTest::newRow("Diameter 15.05") << "Diameter" << "5";
}

// The handler's steps each change the chart; the user sees only the last
// picture, the erased list under the new scale, painted once and at once,
// and no item is rendered for the pictures in between.
void tst_Window::keystrokeRepaintsChartOnceWithoutItems()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Draw first, so the list holds items that the keystroke must erase.
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    // Paints left over from Draw are handled now, so PaintLog sees only the paints caused by the
    // keystroke.
    QCoreApplication::processEvents();
    TNumIO2 *edited = field == "Length" ? w.nioLen : w.nioDia;
    edited->editor()->setFocus();
    // End moves the cursor past the text, so the typed digit is appended and does not replace it.
    QTest::keyClick(edited->editor(), Qt::Key_End);
    // Taken before the key, so any item rendered for the in-between pictures would raise the
    // count.
    const std::size_t rendered = w.rc->renderedItemCount();
    PaintLog log(w.rc);
    QTest::keyClicks(edited->editor(), typed);
    // The handler erases the list, so the one paint shows no items.
    QCOMPARE(w.rc->itemCount(), std::size_t(0));
    QCOMPARE(log.rects.size(), 1);
    // The single paint covers the whole rect of w.rc, not a part of it.
    QCOMPARE(log.rects.front(), w.rc->rect());
    QCOMPARE(w.rc->renderedItemCount(), rendered);
    QVERIFY(w.errors.isEmpty());
}

void tst_Window::init()
{
    // The C.UTF-8 locale gives "." as the separator; setlocale with "" makes the C library follow
    // the environment, which commaLocale changes, so every test starts from "." again.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "");
    // Emptied so the clipboard checks in the copy tests cannot be fooled by an image an earlier
    // test copied.
    QGuiApplication::clipboard()->clear();
}

void tst_Window::startUpValues()
{
    TestWindow w;
    // Before show nothing has been drawn: these are the start-up field texts, and the item count
    // below is zero.
    QCOMPARE(w.nioDia->text(), "15.0");
    QCOMPARE(w.nioLen->text(), "30.0");
    QCOMPARE(w.nioFrekvens->text(), "7.10");
    QCOMPARE(w.nioDiaLen->text(), "2.00");
    QCOMPARE(w.nioLengde->text(), "0.600");
    QCOMPARE(w.nioShort->text(), "2.84");
    // The height is the width divided by the 2.00 ratio: 1004 / 2 = 502.
    QCOMPARE(w.rc->size(), QSize(1004, 502));
    // The scales frame the default outline: X from 0 to the 30 cm length, Y from -7.5 to 7.5, half
    // the 15 cm diameter each way.
    QCOMPARE(w.rc->Scale1X().RangeLow(), 0.0);
    QCOMPARE(w.rc->Scale1X().RangeHigh(), 30.0);
    QCOMPARE(w.rc->Scale1Y().RangeLow(), -7.5);
    QCOMPARE(w.rc->Scale1Y().RangeHigh(), 7.5);
    QVERIFY(w.memo->toPlainText().isEmpty());
    QVERIFY(!w.CheckBox1->isChecked());
    QCOMPARE(w.rc->GridStyle(), gsNone);
    QCOMPARE(w.windowTitle(), "Nevik antenna shape designer");
    QCOMPARE(w.size(), QSize(1004, 612));
    QCOMPARE(w.rc->itemCount(), std::size_t(0));

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Showing the window draws the default outline once.
    QCOMPARE(w.rc->itemCount(), defaultOutlineSteps());
    QCOMPARE(w.nlX->displayText(), "0.0");
    QCOMPARE(w.nlY->displayText(), "0.0");
    QVERIFY(w.errors.isEmpty());
    // The window offers no maximize button, but it does offer minimize.
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
}

void tst_Window::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // For fields and labels the left and right texts are joined with "|"; for buttons it is their
    // text; the memo expects none.
    QTest::addColumn<QString>("caption");

    QTest::newRow("Diameter") << "nioDia" << QRect(8, 518, 120, 25) << "Diameter|cm";
    QTest::newRow("Length") << "nioLen" << QRect(140, 518, 120, 25) << "Length|cm";
    QTest::newRow("Frequency") << "nioFrekvens" << QRect(291, 519, 141, 24) << "Frequency|MHz";
    QTest::newRow("ratio") << "nioDiaLen" << QRect(6, 549, 179, 24) << "Diam/Length  ratio 1 : |";
    QTest::newRow("antenna length m") << "nioLengde" << QRect(266, 549, 160, 24) << "Antenna length|m";
    QTest::newRow("antenna length %") << "nioShort" << QRect(266, 580, 159, 24) << "Antenna length|%";
    QTest::newRow("memo") << "memo" << QRect(456, 519, 153, 85) << "";
    QTest::newRow("X label") << "nlX" << QRect(623, 520, 114, 23) << "X|cm";
    QTest::newRow("Y label") << "nlY" << QRect(623, 549, 114, 25) << "Y|cm";
    QTest::newRow("Grid on") << "CheckBox1" << QRect(656, 587, 97, 17) << "Grid on";
    QTest::newRow("Draw") << "btnDraw" << QRect(8, 579, 75, 25) << "Draw";
    QTest::newRow("Calc values") << "btn1ProCent" << QRect(89, 579, 75, 25) << "Calc values";
    QTest::newRow("Save values") << "Button2" << QRect(170, 579, 75, 25) << "Save values";
    QTest::newRow("Exit") << "btnExit" << QRect(921, 579, 75, 25) << "Exit";
}

void tst_Window::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    TestWindow w;
    const std::map<QString, QWidget *> controls = {
        {"nioDia", w.nioDia},       {"nioLen", w.nioLen},       {"nioFrekvens", w.nioFrekvens},
        {"nioDiaLen", w.nioDiaLen}, {"nioLengde", w.nioLengde}, {"nioShort", w.nioShort},
        {"memo", w.memo},           {"nlX", w.nlX},             {"nlY", w.nlY},
        {"CheckBox1", w.CheckBox1}, {"btnDraw", w.btnDraw},     {"btn1ProCent", w.btn1ProCent},
        {"Button2", w.Button2},     {"btnExit", w.btnExit}};
    // map::at throws std::out_of_range for a name missing from the table, so a mistyped row fails
    // loudly.
    QWidget *control = controls.at(name);
    QCOMPARE(control->geometry(), geometry);

    // Stays empty for a widget of none of the three kinds, such as the memo, which matches its
    // empty caption.
    QString text;
    if (auto *field = qobject_cast<TNumIO2 *>(control))
        text = field->LeftText() + '|' + field->RightText();
    else if (auto *label = qobject_cast<TNumLab *>(control))
        text = label->LeftText() + '|' + label->RightText();
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        text = button->text();
    QCOMPARE(text, caption);
}

void tst_Window::tabOrder()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Focus starts on Draw, and the twelve Tab presses below come back to Draw, closing the cycle.
    QCOMPARE(QApplication::focusWidget(), w.btnDraw);

    const QList<QWidget *> expected = {w.btn1ProCent, w.btnExit, w.nioDiaLen, w.nioShort, w.nioLengde,
                                       w.nioFrekvens, w.nioDia, w.nioLen, w.Button2, w.memo,
                                       w.CheckBox1, w.btnDraw};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // A numeric field hands focus to its inner editor, so focus on a child of the expected
        // widget counts as a match.
        QVERIFY2(focus == next || focus->parentWidget() == next,
                 qPrintable(QString("focus on %1, expected %2")
                                .arg(focus->metaObject()->className(), next->metaObject()->className())));
    }
}

void tst_Window::drawAppendsFullOutline()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const std::size_t one = defaultOutlineSteps();
    QCOMPARE(w.rc->itemCount(), one);
    // Draw appends to what is already there and clears nothing, so the count doubles: one outline
    // from show, one from the click.
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    QCOMPARE(w.rc->itemCount(), 2 * one);
    // Blue, the colour the outline leaves behind.
    QCOMPARE(w.rc->DataColor(), QColor(0, 0, 255));
    QVERIFY(w.errors.isEmpty());
}

void tst_Window::drawListsThePath_data()
{
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("length");
    // Rows cover the defaults, a rounding case, a diameter equal to and beyond twice the length,
    // zero and negative sizes, and a very long length.
    QTest::newRow("defaults") << "15" << "30";
    QTest::newRow("length 30.6") << "15" << "30.6";
    QTest::newRow("diameter 60") << "60" << "30";
    QTest::newRow("diameter beyond twice the length") << "70" << "30";
    QTest::newRow("negative diameter") << "-15" << "30";
    QTest::newRow("zero diameter") << "0" << "3";
    QTest::newRow("negative length") << "15" << "-5";
    QTest::newRow("length 1000") << "15" << "1000";
}

// What a Draw appends to the chart's list is the outline's path, step for
// step and bit for bit (the sign of a zero included), after whatever the
// list held; the chart is left in the outline's colour.
void tst_Window::drawListsThePath()
{
    QFETCH(QString, diameter);
    QFETCH(QString, length);
    TestWindow w;
    w.nioDia->setText(diameter);
    w.nioLen->setText(length);
    // Three items of its own go in first, so the test can prove that Draw appends after them and
    // leaves them as they were.
    w.rc->ClearGraf();
    w.rc->MoveTo(1, 2);
    w.rc->DrawTo(3, 4);
    w.rc->DrawTo(5, 6);
    const std::size_t before = w.rc->itemCount();
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    QVERIFY(w.errors.isEmpty());

    // The expected path comes from the same Value() the window reads, so how the field parses its
    // text does not matter here.
    const nevik::Path path = nevik::OutlinePath(w.nioDia->Value(), w.nioLen->Value());
    QCOMPARE(w.rc->itemCount(), before + path.size());
    // The last item from before Draw is still (5, 6).
    QCOMPARE(w.rc->itemPoint(before - 1), QPointF(5, 6));
    for (std::size_t i = 0; i < path.size(); ++i) {
        const nevik::PathStep step = path[i];
        const QPointF got = w.rc->itemPoint(before + i);
        const double x = got.x(), y = got.y();
        // Comparing with == would count -0.0 and 0.0 as equal, so each coordinate is compared byte
        // for byte; a line item must match a LineTo step and only that.
        QVERIFY2(w.rc->itemIsLine(before + i) == (step.kind == nevik::StepKind::LineTo)
                     && std::memcmp(&x, &step.point.x, sizeof x) == 0
                     && std::memcmp(&y, &step.point.y, sizeof y) == 0,
                 qPrintable(QString("item %1").arg(i)));
    }
    QCOMPARE(w.rc->DataColor(), QColor(0, 0, 255));
    // One past the end throws, which proves Draw appended nothing beyond the path.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, w.rc->itemPoint(before + path.size()));
}

void tst_Window::drawFaults_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // itemsAdded and lengthShown show how far Draw got before the fault.
    QTest::addColumn<int>("itemsAdded");
    QTest::addColumn<QString>("lengthShown");

    // With length 0 Draw stops after a single item and the antenna length reads 0.000.
    QTest::newRow("zero length") << "length" << "0" << "Invalid floating point operation." << 1 << "0.000";
    // With frequency 0 the whole outline goes in and the antenna length is written as 0.600 again
    // before the division fails.
    QTest::newRow("zero frequency") << "frequency" << "0" << "Floating point division by zero."
                                    << int(nevik::OutlinePath(15, 30).size()) << "0.600";
}

void tst_Window::drawFaults()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(int, itemsAdded);
    QFETCH(QString, lengthShown);

    TestWindow w;
    // Setting 0 first lets lengthShown prove whether Draw rewrote the antenna length.
    w.nioLengde->setValue(0);
    (field == "length" ? w.nioLen : w.nioFrekvens)->setText(text);
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    QCOMPARE(w.errors, QStringList{error});
    // The window is never shown, so the count is exactly what the faulty Draw added.
    QCOMPARE(w.rc->itemCount(), std::size_t(itemsAdded));
    QCOMPARE(w.nioLengde->text(), lengthShown);
}

void tst_Window::drawBeyondChartMemory_data()
{
    // A run that cannot fit is refused after the opening pen move; one that
    // fits while the whole outline does not fills the list to the brim in
    // the lower run, which is read back from the list.
    const std::size_t upper = nevik::OutlinePath(15, 30).upperRun().size();
    // room is how many items may follow the outline that show drew; added is how many Draw gets in
    // before it is refused.
    QTest::addColumn<qulonglong>("room");
    QTest::addColumn<qulonglong>("added");
    QTest::newRow("refused before the upper run") << qulonglong(1000) << qulonglong(1);
    QTest::newRow("full in the lower run") << qulonglong(2 * upper) << qulonglong(2 * upper);
}

void tst_Window::drawBeyondChartMemory()
{
    QFETCH(qulonglong, room);
    QFETCH(qulonglong, added);
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The items of the outline drawn by show, which must stay untouched.
    const std::size_t one = w.rc->itemCount();
    // The cap allows exactly room more items.
    w.rc->setItemCapacityLimit(one + room);
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    QCOMPARE(w.errors, QStringList{"Out of memory."});
    // The items that fitted stay, and are the path's; the first outline is
    // untouched, and the program goes on: a grid switch still repaints.
    QCOMPARE(w.rc->itemCount(), one + added);
    const nevik::Path path = nevik::OutlinePath(15, 30);
    for (std::size_t i = 0; i < added; ++i) {
        const QPointF got = w.rc->itemPoint(one + i);
        // Only the coordinates are checked here; the step kinds are left to drawListsThePath.
        QVERIFY2(got == QPointF(path[i].point.x, path[i].point.y), qPrintable(QString("item %1").arg(i)));
    }
    // A grid switch after the failure still works, and it raises no second error.
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QCOMPARE(w.rc->GridStyle(), gsDotLines);
    QCOMPARE(w.errors.size(), 1);
}

void tst_Window::errorBoxThatCannotBeBuilt_data()
{
    QTest::addColumn<long double>("length");
    QTest::addColumn<QByteArray>("written");
    // Length 30 with room for 1000 items is refused as in drawBeyondChartMemory; each message is
    // prefixed with the program's name.
    QTest::newRow("the list is full") << 30.0L << QByteArray("tst_window: Out of memory.\n");
    // Length 0 fails in the model itself, whatever room is left.
    QTest::newRow("a fault of the model") << 0.0L << QByteArray("tst_window: Invalid floating point operation.\n");
}

void tst_Window::errorBoxThatCannotBeBuilt()
{
    QFETCH(long double, length);
    QFETCH(QByteArray, written);
    NoBoxWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const std::size_t items = w.rc->itemCount();
    // The same 1000 items of room that drawBeyondChartMemory shows to be too few for the outline
    // at length 30.
    w.rc->setItemCapacityLimit(items + 1000);
    w.nioLen->setValue(length);
    // The box throws, so the message must turn up on standard error instead, exactly once and with
    // a line break.
    QCOMPARE(standardErrorOf([&] { QTest::mouseClick(w.btnDraw, Qt::LeftButton); }), written);
    // Exactly one box was tried: the failure inside it is not reported through another box.
    QCOMPARE(w.boxes, 1);
    // The program goes on: the next command runs and reports as before.
    w.rc->setItemCapacityLimit(w.rc->itemCount() + 1'000'000);
    w.nioLen->setValue(30);
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    // The second Draw succeeds, so no further box is tried; the window keeps handling commands
    // after the throw.
    QCOMPARE(w.boxes, 1);
}

void tst_Window::gridSwitch()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const std::size_t items = w.rc->itemCount();
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QCOMPARE(w.rc->GridStyle(), gsDotLines);
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QCOMPARE(w.rc->GridStyle(), gsNone);
    // Turning the grid on and off again leaves the items as they were.
    QCOMPARE(w.rc->itemCount(), items);
}

void tst_Window::pointerReadout()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // In w.rc the readout shows the range ends at (50, 20) and (984, 462); QTRY waits until the
    // move has been handled.
    QTest::mouseMove(w.rc, QPoint(50, 20));
    QTRY_COMPARE(w.nlX->displayText(), "0.0");
    QCOMPARE(w.nlY->displayText(), "7.5");
    QTest::mouseMove(w.rc, QPoint(984, 462));
    QTRY_COMPARE(w.nlX->displayText(), "30.0");
    QCOMPARE(w.nlY->displayText(), "-7.5");
    // A point left of (50, 20) lies before the X range, so X reads below 0.
    QTest::mouseMove(w.rc, QPoint(10, 100));
    QTRY_VERIFY(w.nlX->Value() < 0);
}

void tst_Window::doubleClickCopiesAfterNotice()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    bool clipboardEmptyAtNotice = false;
    // Runs while the notice is up, recording whether the clipboard is still empty at that moment.
    w.onNotice = [&] { clipboardEmptyAtNotice = QGuiApplication::clipboard()->image().isNull(); };
    QTest::mouseDClick(w.rc, Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(w.notices, QStringList{"Graph will be copied to clipboard!"});
    // The notice comes before the copy: at notice time the clipboard still held no image.
    QVERIFY(clipboardEmptyAtNotice);
    const QImage copy = QGuiApplication::clipboard()->image();
    // The copied image has the size of w.rc, 1004 by 502.
    QCOMPARE(copy.size(), QSize(1004, 502));
    QVERIFY(w.errors.isEmpty());
}

void tst_Window::copyTooTallShowsError()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Far taller than any image can be: the copy is refused, not a crash.
    w.rc->resize(1004, 16'000'000);
    QTest::mouseDClick(w.rc, Qt::LeftButton, {}, QPoint(300, 200));
    // The notice still comes first; the failure then shows up as one "Out of memory." box.
    QCOMPARE(w.notices.size(), 1);
    QCOMPARE(w.errors, QStringList{"Out of memory."});
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
    // The window goes on as before.
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    // A later Draw works and adds no error.
    QCOMPARE(w.errors.size(), 1);
}

void tst_Window::errorBoxText_data()
{
    // The rows fix the closing rule: a text ending in a letter, a digit or a slash gets a full
    // stop; one ending in . , ) ! a quote or a blank is left as it is; an empty text stays empty.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter gets a full stop") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("full stop kept") << "Done." << "Done.";
    QTest::newRow("comma kept") << "Odd," << "Odd,";
    QTest::newRow("closing parenthesis kept") << "(x)" << "(x)";
    QTest::newRow("exclamation kept") << "Stop!" << "Stop!";
    QTest::newRow("quote kept") << "Cannot create file \"a\"" << "Cannot create file \"a\"";
    QTest::newRow("blank kept") << "Trailing " << "Trailing ";
    QTest::newRow("slash gets a full stop") << "a/" << "a/.";
    QTest::newRow("digit gets a full stop") << "Code 5" << "Code 5.";
    QTest::newRow("empty stays empty") << "" << "";
}

void tst_Window::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // errorBoxText is static, so it is checked with no window at all.
    QCOMPARE(TfrmMain::errorBoxText(message), shown);
}

void tst_Window::lengthTypedDigitByDigit()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const std::size_t items = w.rc->itemCount();

    // "3" on the way to "30": D = 15 > 3, the handler refuses it.
    typeInto(w.nioLen, "3");
    // Not selected again before the "0" below, so the next key is appended and makes "30".
    QCOMPARE(w.nioLen->text(), "3");
    QCOMPARE(w.nioDiaLen->text(), "2.00");
    // The refused value leaves the drawing and the ratio alone.
    QCOMPARE(w.rc->itemCount(), items);

    QTest::keyClicks(w.nioLen->editor(), "0");
    QCOMPARE(w.nioLen->text(), "30");
    // 30 / 15 is 2.00, as before the edit, yet the accepted edit still erases the list below.
    QCOMPARE(w.nioDiaLen->text(), "2.00");
    QCOMPARE(w.rc->height(), 502);
    QCOMPARE(w.rc->Scale1X().RangeHigh(), 30.0);
    QCOMPARE(w.rc->itemCount(), std::size_t(0));

    typeInto(w.nioLen, "45");
    QCOMPARE(w.nioDiaLen->text(), "3.00");
    QCOMPARE(w.rc->height(), 335); // Round(1004 / 3)
    QCOMPARE(w.rc->Scale1X().RangeHigh(), 45.0);
    // A Length edit leaves the antenna length until Draw or a Frequency edit.
    QCOMPARE(w.nioLengde->text(), "0.600");
    QVERIFY(w.errors.isEmpty());
}

void tst_Window::lengthClearedIsRefused()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const std::size_t items = w.rc->itemCount();
    w.nioLen->editor()->setFocus();
    w.nioLen->editor()->selectAll();
    QTest::keyClick(w.nioLen->editor(), Qt::Key_Delete);
    // With every character deleted the field shows "0.0", and the handler refuses it like the "3"
    // above.
    QCOMPARE(w.nioLen->text(), "0.0");
    QCOMPARE(w.nioDiaLen->text(), "2.00");
    QCOMPARE(w.rc->itemCount(), items);
    QVERIFY(w.errors.isEmpty());
}

void tst_Window::lengthAboveRangeIsUsed()
{
    TestWindow w;
    typeInto(w.nioLen, "120");
    // 120 / 15 = 8.00; the value is above the field's range, so it is flagged as a warning but
    // used anyway.
    QCOMPARE(w.nioDiaLen->text(), "8.00");
    QCOMPARE(w.rc->Scale1X().RangeHigh(), 120.0);
    QVERIFY(w.nioLen->isWarning());
}

void tst_Window::diameterHandler()
{
    TestWindow w;
    typeInto(w.nioDia, "60");
    // 30 / 60 = 0.50, so the height is 1004 / 0.5 = 2008, Y spans half of 60 each way, and X keeps
    // the length 30.
    QCOMPARE(w.nioDiaLen->text(), "0.50");
    QCOMPARE(w.rc->height(), 2008);
    QCOMPARE(w.rc->Scale1Y().RangeLow(), -30.0);
    QCOMPARE(w.rc->Scale1Y().RangeHigh(), 30.0);
    QCOMPARE(w.rc->Scale1X().RangeHigh(), 30.0);
    QCOMPARE(w.rc->itemCount(), std::size_t(0));
    QVERIFY(w.errors.isEmpty());
}

void tst_Window::ratioReadBackRounded()
{
    TestWindow w;
    typeInto(w.nioLen, "10");
    typeInto(w.nioDia, "7");
    // 10 / 7 = 1.428..., shown as 1.43.
    QCOMPARE(w.nioDiaLen->text(), "1.43");
    // 1004 / 1.43 = 702.09, which rounds to 702; the exact ratio would give 1004 / 1.4286 = 702.8,
    // or 703.
    QCOMPARE(w.rc->height(), 702); // not the 703 of the unrounded ratio
}

void tst_Window::frequencyHandler()
{
    TestWindow w;
    // Zeroed, so the 0.600 below proves that the Frequency handler rewrites the antenna length.
    w.nioLengde->setValue(0);
    typeInto(w.nioFrekvens, "14.2");
    QCOMPARE(w.nioLengde->text(), "0.600");
    // Twice the start-up frequency gives twice the start-up percentage: 2.84 at 7.10 MHz, 5.68 at
    // 14.2 MHz.
    QCOMPARE(w.nioShort->text(), "5.68");
}

void tst_Window::percentageUsesLengthAsShown()
{
    // 0.6006 m is shown as 0.601; the percentage is computed from 0.601
    // (2.8467 %), not from 0.6006 (2.8448 %).
    TestWindow w;
    // The length is placed directly, and the frequency typed next runs the handler that computes
    // from it.
    w.nioLen->setText("30.03");
    typeInto(w.nioFrekvens, "7.1");
    QCOMPARE(w.nioLengde->text(), "0.601");
    QCOMPARE(w.nioShort->text(), "2.85");
}

void tst_Window::lengthEqualToDiameterIsAccepted()
{
    TestWindow w;
    typeInto(w.nioLen, "15");
    // A length equal to the diameter is accepted: 15 / 15 = 1.00, so the height is 1004 / 1 =
    // 1004.
    QCOMPARE(w.nioDiaLen->text(), "1.00");
    QCOMPARE(w.rc->height(), 1004);
    QCOMPARE(w.rc->Scale1X().RangeHigh(), 15.0);
}

void tst_Window::diameterEditErasesDrawing()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.rc->itemCount() > 0);
    typeInto(w.nioDia, "12");
    QCOMPARE(w.rc->itemCount(), std::size_t(0));
    // Y reaches half of the new diameter: 12 / 2 = 6.
    QCOMPARE(w.rc->Scale1Y().RangeHigh(), 6.0);
}

void tst_Window::divisionByZeroKeepsEarlierSteps()
{
    {
        // An empty Length reads 0: the ratio is written as 0.00, then the
        // height divides by zero and nothing after it happens.
        TestWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const std::size_t items = w.rc->itemCount();
        w.nioLen->setText(QString());
        typeInto(w.nioDia, "20");
        QCOMPARE(w.errors.value(0), "Floating point division by zero.");
        QCOMPARE(w.nioDiaLen->text(), "0.00");
        // Height and Y range keep their start-up values because the steps after the failed
        // division never run.
        QCOMPARE(w.rc->height(), 502);
        QCOMPARE(w.rc->Scale1Y().RangeHigh(), 7.5);
        QCOMPARE(w.rc->itemCount(), items);
    }
    {
        // A Length edit while the Diameter reads 0 fails on the ratio itself.
        TestWindow w;
        w.nioDia->setText("0");
        typeInto(w.nioLen, "9");
        QCOMPARE(w.errors, QStringList{"Floating point division by zero."});
        // The ratio and the X range keep their start-up values because the division comes first.
        QCOMPARE(w.nioDiaLen->text(), "2.00");
        QCOMPARE(w.rc->Scale1X().RangeHigh(), 30.0);
    }
}

void tst_Window::calcValues_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QStringList>("expectedLines"); // "index=text"

    // At length 30 the rows run from X = 0 to X = 30 in steps of 1: 31 rows plus the header make
    // 32 lines.
    QTest::newRow("defaults") << "30" << 32
                              << QStringList{"0=X-value(cm);Y-value(cm)", "1=0.0;7.5", "21=20.0;3.8",
                                             "26=25.0;2.5", "31=30.0;7.5"};
    // 30.5 rounds to the even 30, so there are still 32 lines, but the last row has Y 7.0.
    QTest::newRow("length rounding to even") << "30.5" << 32 << QStringList{"31=30.0;7.0"};
    // 30.6 rounds to 31, which adds a row: 33 lines.
    QTest::newRow("length past the rounded bound") << "30.6" << 33 << QStringList{"32=31.0;7.9"};
    // A negative length gives the header alone.
    QTest::newRow("negative length") << "-5" << 1 << QStringList{"0=X-value(cm);Y-value(cm)"};
}

void tst_Window::calcValues()
{
    QFETCH(QString, length);
    QFETCH(int, lineCount);
    QFETCH(QStringList, expectedLines);

    TestWindow w;
    w.nioLen->setText(length);
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    const QStringList lines = memoLines(w);
    QCOMPARE(lines.size(), lineCount);
    for (const QString &expected : expectedLines) {
        // The part before the first "=" is the line index; everything after it is the expected
        // text.
        const int index = expected.section('=', 0, 0).toInt();
        // value() returns an empty string past the end, so a missing line fails the comparison
        // instead of crashing.
        QCOMPARE(lines.value(index), expected.section('=', 1));
    }
    QVERIFY(w.errors.isEmpty());
}

void tst_Window::calcValuesTwiceIsSame()
{
    TestWindow w;
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    const QString first = w.memo->toPlainText();
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    // A second Calc replaces the memo and appends nothing.
    QCOMPARE(w.memo->toPlainText(), first);
}

void tst_Window::calcValuesZeroLength()
{
    TestWindow w;
    w.memo->setPlainText("old text");
    w.nioLen->setText("0");
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    // The old text is gone and the header is written before the zero length faults.
    QCOMPARE(w.memo->toPlainText(), "X-value(cm);Y-value(cm)\n");
    QCOMPARE(w.errors, QStringList{"Invalid floating point operation."});
}

void tst_Window::commaLocale()
{
    TestWindow w;
    // "." under the C.UTF-8 locale set by init.
    QCOMPARE(w.rowSeparator(), ".");
    qputenv("LC_ALL", "de_DE.UTF-8");
    // Qt on Linux never posts this itself when the settings change.
    QEvent change(QEvent::LocaleChange);
    // Sent by hand, so the window reads the new locale and picks "," as its separator.
    QCoreApplication::sendEvent(&w, &change);
    QCOMPARE(w.rowSeparator(), ",");

    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    const QStringList lines = memoLines(w);
    QCOMPARE(lines.value(1), "0,0;7,5");
    QCOMPARE(lines.value(21), "20,0;3,8");
    // The header has no numbers, so it is the same in every locale.
    QCOMPARE(lines.value(0), "X-value(cm);Y-value(cm)");
    // The fields keep their own "." whatever the region.
    QCOMPARE(w.nioDiaLen->text(), "2.00");
}

void tst_Window::saveWritesMemo()
{
    TestWindow w;
    const QString path = m_dir.filePath("outline.txt");
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    w.saveAnswer = path;
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    QVERIFY(w.errors.isEmpty());
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFX-value(cm);Y-value(cm)\r\n0.0;7.5\r\n1.0;7.5\r\n"));
    QVERIFY(bytes.endsWith("\r\n29.0;6.5\r\n30.0;7.5\r\n"));
    // Header plus 31 rows, each ending in CR LF: 32 breaks in all.
    QCOMPARE(bytes.count("\r\n"), 32);
    // The window remembers the chosen path in absolute form.
    QCOMPARE(w.saveFileName(), QFileInfo(path).absoluteFilePath());

    // What the user typed into the memo is what is saved.
    w.memo->setPlainText("typed\nby hand\n");
    // saveAnswer still holds the same path, so this save rewrites the file, and each line break of
    // the memo becomes CR LF.
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBFtyped\r\nby hand\r\n"));
}

void tst_Window::textTypedAfterListStartsNewLine()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Length 2 and diameter 1 make a short list: the header and three rows.
    w.nioLen->setText("2");
    w.nioDia->setText("1");
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    w.memo->setFocus();
    // Ctrl+End puts the cursor at the very end of the memo; the typed word must land on a line of
    // its own, after the last row.
    QTest::keyClick(w.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.memo, "note");
    QCOMPARE(memoLines(w), (QStringList{"X-value(cm);Y-value(cm)", "0.0;0.5", "1.0;0.4", "2.0;0.5", "note"}));
}

void tst_Window::saveKeepsNoBreakSpace()
{
    TestWindow w;
    const QString path = m_dir.filePath("nbsp.txt");
    w.memo->setPlainText(QString::fromUtf8("7\u00A0cm"));
    w.saveAnswer = path;
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    // The no-break space must reach the file unchanged, after the leading bytes every saved file
    // starts with, and gain a CR LF ending.
    QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBF" "7\xC2\xA0" "cm\r\n"));
}

void tst_Window::saveBeforeCalcWritesEmptyFile()
{
    TestWindow w;
    const QString path = m_dir.filePath("empty.txt");
    w.saveAnswer = path;
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    // Only the leading bytes: an empty memo adds no line ending.
    QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBF"));
}

void tst_Window::saveCancelChangesNothing()
{
    TestWindow w;
    w.saveAnswer = std::nullopt;
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    // Asked exactly once; cancelling writes nothing and keeps the remembered name.
    QCOMPARE(w.saveAsked, 1);
    QCOMPARE(w.saveFileName(), "Nevik antenna.txt");
    QVERIFY(w.errors.isEmpty());
}

void tst_Window::saveFailureShowsError()
{
    TestWindow w;
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    const QString memoText = w.memo->toPlainText();
    const QString path = m_dir.filePath("missing/outline.txt");
    w.saveAnswer = path;
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    // The message names the path in quotes and gives the system's reason.
    QCOMPARE(w.errors,
             QStringList{QString("Cannot create file \"%1\". No such file or directory.").arg(path)});
    QCOMPARE(w.memo->toPlainText(), memoText);
    // A failed save keeps the memo and the default name.
    QCOMPARE(w.saveFileName(), "Nevik antenna.txt");
}

void tst_Window::saveDialogSettings()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStringList filters;
    QString firstName;
    QString selectedFilter;
    QString pickedAfterSwitch;
    QString typedAfterSwitch;
    QStringList allFilesMasks;
    bool answered = false;
    // The dialog runs its own modal loop: answer it once it is up, and never
    // leave it open, whatever a check finds.
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            // The dialog may not be up yet; retry every 10 ms until it is.
            QTimer::singleShot(10, answer);
            return;
        }
        answered = true;
        // A backstop: the dialog is rejected after 5 s whatever happens, and the timer goes away
        // with the dialog.
        QTimer::singleShot(5000, dialog, &QDialog::reject);
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        auto *nameEdit = dialog->findChild<QLineEdit *>("fileNameEdit");
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        auto *model = dialog->findChild<QFileSystemModel *>();
        // A missing child widget rejects at once; the checks after the dialog then fail on the
        // empty values.
        if (!nameEdit || !types || !model) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        // The dialog is made active, so the key clicks below reach its widgets.
        QApplication::setActiveWindow(dialog);
        nameEdit->setFocus();
        firstName = nameEdit->text();
        // Later accepted, so the chosen name resolves inside m_dir.
        dialog->setDirectory(m_dir.path());

        // A name picked from the list, then the filters switched with the
        // keyboard as a user does: Qt alone would make it "picked.txt".
        QTest::keyClick(types, Qt::Key_Down);
        allFilesMasks = model->nameFilters();
        // Set directly, the way a name picked from the list fills the field.
        nameEdit->setText("picked.dat");
        QTest::keyClick(types, Qt::Key_Up);
        pickedAfterSwitch = nameEdit->text();

        // This time the name is typed over the selection, and then the filters are switched down
        // and back up.
        nameEdit->selectAll();
        QTest::keyClicks(nameEdit, "outline.dat");
        QTest::keyClick(types, Qt::Key_Down);
        QTest::keyClick(types, Qt::Key_Up);
        typedAfterSwitch = nameEdit->text();
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
    QTimer::singleShot(0, answer);
    // baseAskSaveFileName always opens the real dialog; realDialog makes any call through the
    // override reach it too.
    w.realDialog = true;
    const std::optional<QString> name = w.baseAskSaveFileName();
    QVERIFY(answered);
    QCOMPARE(filters, (QStringList{"Text files (*.txt)", "All files (*)"}));
    QCOMPARE(selectedFilter, "Text files (*.txt)");
    QCOMPARE(firstName, "Nevik antenna.txt");
    // "*.*" would hide every name without a dot, such as README.
    QVERIFY2(QDir::match(allFilesMasks.join(' '), "README"), qPrintable(allFilesMasks.join(' ')));
    QCOMPARE(pickedAfterSwitch, "picked.dat");
    QCOMPARE(typedAfterSwitch, "outline.dat");
    QVERIFY(name);
    // Accepting returns the typed name joined to the folder set above.
    QCOMPARE(*name, QDir(m_dir.path()).filePath("outline.dat"));
}

// The moc output is included because Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(tst_Window)
#include "tst_window.moc"
