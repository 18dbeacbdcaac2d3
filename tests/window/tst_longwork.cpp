// Long commands: progress, Cancel, Exit and close while they run, and the
// order of the faults a command meets before it starts its long part.

#include "LongWork.h"
#include "Outline.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "TextFile.h"
#include "Unit1.h"

#include <QtTest>
#include <QCheckBox>
#include <QKeySequence>
#include <QPrinter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>

#include <chrono>
#include <clocale>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Main window whose dialogs are recorded instead of shown. Error texts go into errors. Each file
// or printer question adds a tag to asked and answers as if cancelled. A test can therefore check
// that no handler opened a dialog, without blocking on a modal one.
class TestWindow : public TfrmMain {
public:
    QStringList errors;
    QStringList asked; // the dialogs a handler opened

protected:
    void showErrorBox(const QString &text) override { errors << text; }
    std::optional<QString> askSaveFileName() override
    {
        asked << "save";
        return std::nullopt;
    }
    std::optional<QString> askExportFileName(const QStringList &filters, const QString &) override
    {
        asked << filters.value(0);
        return std::nullopt;
    }
    bool askPrinter(QPrinter &) override
    {
        asked << "print";
        return false;
    }
};

// The two long commands under test; buttonFor gives the button that starts each.
enum class Command { Draw, CalcValues };
// The ways of stopping the running command, or ending its window, that the tests try while the
// progress dialog is up.
enum class Action { CancelButton, EscapeKey, EscapeInWindow, CloseDialog, ExitButton, CloseWindow, OtherButton };
// Ways into a handler that are not input to a widget.
enum class Knock { Shortcut, AnimatedClick, QueuedClick };

// Draw gets btnDraw; anything else gets btn1ProCent, which noHandlerStartsInside finds again by
// the text "Calc values".
QPushButton *buttonFor(TfrmMain &w, Command c)
{
    return c == Command::Draw ? w.btnDraw : w.btn1ProCent;
}

// The memo as separate lines, so listings can be compared row by row; a CalcValues listing starts
// with its header line.
QStringList memoLines(const TfrmMain &w)
{
    return textLines(w.memoText());
}

// Runs `act` once the command's progress dialog shows, the first time the
// work lets the event loop run; records what the dialog looked like.
struct DuringWork {
    // Snapshot of the progress dialog taken just before act runs; visible stays false when no
    // dialog was found, so checking it proves act really ran during the work.
    QString label;
    QString accessibleName;
    bool visible = false;
    bool cancelShown = false;

    // Must be called before the click that starts the command. The zero-delay timer fires only
    // when the event loop next runs, which inside a synchronous mouseClick is the first time the
    // command's work yields. If no QProgressDialog child exists then, nothing is recorded and act
    // is not called.
    void arm(TfrmMain &w, std::function<void(QProgressDialog *)> act)
    {
        // Captures this, so the DuringWork must outlive the click; act itself is captured by copy.
        QTimer::singleShot(0, &w, [this, &w, act] {
            auto *dialog = w.findChild<QProgressDialog *>();
            if (!dialog)
                return;
            label = dialog->labelText();
            accessibleName = dialog->accessibleName();
            visible = dialog->isVisible();
            const auto buttons = dialog->findChildren<QPushButton *>();
            // Only the first push-button child is looked at, and it counts only if its text is
            // exactly "Cancel".
            cancelShown = !buttons.isEmpty() && buttons.first()->text() == "Cancel";
            // act runs inside the command's own event-loop turn, so whatever input it sends
            // arrives while the command is still in progress.
            act(dialog);
        });
    }
};

} // namespace

// Declared so the enums can be QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Knock)

class tst_LongWork : public QObject {
    Q_OBJECT

private slots:
    // Sets both the environment and the C runtime to C.UTF-8, so the tests' expected texts are
    // read and written under one fixed locale.
    void init();
    void cleanup();

    void faultsComeBeforeMemoryRefusal_data();
    void faultsComeBeforeMemoryRefusal();
    void calcValuesRefusesListThatCannotFit();
    void stoppedCommandKeepsItsWork_data();
    void stoppedCommandKeepsItsWork();
    void otherInputWaitsOut_data();
    void otherInputWaitsOut();
    void noHandlerStartsInside_data();
    void noHandlerStartsInside();
    void exitAndCloseFollowTheStop_data();
    void exitAndCloseFollowTheStop();
    void stoppedListingMatchesFullListing();
};

void tst_LongWork::init()
{
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "");
}

void tst_LongWork::cleanup()
{
    // Puts back the timings every test starts from. Several tests set both to zero so the dialog
    // is there when DuringWork looks, and that must not leak into the next test.
    LongWork::setTimings(500ms, 40ms);
}

void tst_LongWork::faultsComeBeforeMemoryRefusal_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("itemsAdded");

    // One past the largest signed 64-bit integer.
    const QString huge = "9223372036854775808"; // 2^63
    const QString e300 = "1" + QString(300, '0');
    // A 1 followed by 5000 zeros, larger than the largest long double, so reading it already
    // overflows.
    const QString beyondExtended = "1" + QString(5000, '0');
    const QString invalid = "Invalid floating point operation.";
    const QString overflow = "Floating point overflow.";
    // Draw: the opening pen move, then the first sample, then the bound.
    QTest::newRow("draw, 2^63") << Command::Draw << huge << invalid << 2;
    // 1e300 is still readable but fails the same way as 2^63, after two items.
    QTest::newRow("draw, 1e300") << Command::Draw << e300 << invalid << 2;
    // Overflow happens while reading the length, before any item is drawn, hence 0.
    QTest::newRow("draw, beyond the extended range") << Command::Draw << beyondExtended << overflow << 0;
    // Zero fails after one item only.
    QTest::newRow("draw, zero") << Command::Draw << "0" << invalid << 1;
    // CalcValues adds no chart items in any row; its fault leaves only the header in the memo.
    QTest::newRow("calc values, 2^63") << Command::CalcValues << huge << invalid << 0;
    QTest::newRow("calc values, 1e300") << Command::CalcValues << e300 << invalid << 0;
    QTest::newRow("calc values, beyond the extended range")
        << Command::CalcValues << beyondExtended << overflow << 0;
    QTest::newRow("calc values, zero") << Command::CalcValues << "0" << invalid << 0;
}

void tst_LongWork::faultsComeBeforeMemoryRefusal()
{
    QFETCH(Command, command);
    QFETCH(QString, length);
    QFETCH(QString, error);
    QFETCH(int, itemsAdded);

    TestWindow w;
    // Cleared so itemCount counts only what this click adds.
    w.rc->ClearGraf();
    // Replaced by the header line in the CalcValues rows, which shows the memo is reset before the
    // fault is met.
    w.memo->setPlainText("old text");
    w.nioLen->setText(length);
    // The click runs the handler to its end; the window is not shown, since the fault comes before
    // any long part.
    QTest::mouseClick(buttonFor(w, command), Qt::LeftButton);
    QCOMPARE(w.errors, QStringList{error});
    QCOMPARE(w.rc->itemCount(), std::size_t(itemsAdded));
    if (command == Command::CalcValues)
        QCOMPARE(memoLines(w), QStringList{"X-value(cm);Y-value(cm)"});
}

void tst_LongWork::calcValuesRefusesListThatCannotFit()
{
    TestWindow w;
    // A length of 1000000000 asks for a listing that cannot be held. The command must refuse
    // before listing anything: it must finish within 2000 ms, with one "Out of memory." box, and
    // leave only the header.
    w.nioLen->setText("1000000000");
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    QVERIFY2(clock.elapsed() < 2000, "refused at once, not after listing what fits");
    QCOMPARE(w.errors, QStringList{"Out of memory."});
    QCOMPARE(memoLines(w), QStringList{"X-value(cm);Y-value(cm)"});
}

void tst_LongWork::stoppedCommandKeepsItsWork_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("label");

    const QString drawing = "Drawing the outline";
    const QString listing = "Listing the coordinates";
    QTest::newRow("draw, Cancel") << Command::Draw << Action::CancelButton << drawing;
    QTest::newRow("draw, Escape") << Command::Draw << Action::EscapeKey << drawing;
    QTest::newRow("draw, Escape in the window") << Command::Draw << Action::EscapeInWindow << drawing;
    QTest::newRow("draw, dialog closed") << Command::Draw << Action::CloseDialog << drawing;
    QTest::newRow("calc values, Cancel") << Command::CalcValues << Action::CancelButton << listing;
    QTest::newRow("calc values, Escape") << Command::CalcValues << Action::EscapeKey << listing;
}

void tst_LongWork::stoppedCommandKeepsItsWork()
{
    QFETCH(Command, command);
    QFETCH(Action, action);
    QFETCH(QString, label);

    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A whole listing at length 1000 with the default timings, kept as the reference for a stopped
    // one.
    w.nioLen->setText("1000");
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    const QStringList wholeListing = memoLines(w);
    w.rc->ClearGraf();
    // Set to 0 so a stopped Draw can be seen not to write the antenna length (still "0.000"
    // afterwards).
    w.nioLengde->setValue(0);
    // Zero timings, so the dialog is already up at the first yield.
    LongWork::setTimings(0ms, 0ms);

    DuringWork during;
    during.arm(w, [action, &w](QProgressDialog *dialog) {
        if (action == Action::CancelButton)
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        else if (action == Action::EscapeKey)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (action == Action::EscapeInWindow)
            QTest::keyClick(w.nioDia->editor(), Qt::Key_Escape);
        else
            dialog->close();
    });
    QTest::mouseClick(buttonFor(w, command), Qt::LeftButton);

    QVERIFY(during.visible);
    QCOMPARE(during.label, label);
    QCOMPARE(during.accessibleName, label);
    QVERIFY(during.cancelShown);
    // Stopping closes and removes the dialog; none is left as a child of the window.
    QVERIFY(w.findChildren<QProgressDialog *>().isEmpty());
    QCOMPARE(w.errors, QStringList());
    if (command == Command::Draw) {
        // Ended at that step: some of the outline is drawn and shown, the
        // antenna length is not written.
        QVERIFY(w.rc->itemCount() > 0);
        // Fewer items than the complete outline for this length, which otherInputWaitsOut expects
        // from a Draw that finishes.
        QVERIFY(w.rc->itemCount() < nevik::OutlinePath(15, 1000).size());
        // Just inside the top frame, where the outline starts.
        const QImage picture = w.rc->grab().toImage();
        // grab renders the chart as it is now, so a blue pixel here shows the partial outline was
        // drawn, not only stored.
        QCOMPARE(picture.pixelColor(w.rc->xMap().pixel(0.5), w.rc->yMap().pixel(7.5) + 1), QColor(0, 0, 255));
        QCOMPARE(w.nioLengde->text(), "0.000");
    } else {
        const QStringList lines = memoLines(w);
        QVERIFY(lines.size() > 1);
        // 1002 is the full listing's line count at this length (see otherInputWaitsOut); a stop
        // leaves the header and at least one row, but not all.
        QVERIFY(lines.size() < 1002);
        // The rows that are there must be exactly the first rows of the whole listing.
        QCOMPARE(lines, wholeListing.mid(0, lines.size()));
    }
}

void tst_LongWork::otherInputWaitsOut_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("draw") << Command::Draw;
    QTest::newRow("calc values") << Command::CalcValues;
}

void tst_LongWork::otherInputWaitsOut()
{
    QFETCH(Command, command);

    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.rc->ClearGraf();
    w.memo->clear();
    w.nioLen->setText("1000");
    LongWork::setTimings(0ms, 0ms);
    // Watches the button of the command that is not running.
    QSignalSpy otherCommand(command == Command::Draw ? w.btn1ProCent : w.btnDraw, &QPushButton::clicked);
    DuringWork during;
    // While the command runs, it clicks the other command, types a digit into the length and
    // clicks the checkbox. The checks below require that none of these took effect.
    during.arm(w, [&w, command](QProgressDialog *) {
        QTest::mouseClick(command == Command::Draw ? w.btn1ProCent : w.btnDraw, Qt::LeftButton);
        QTest::keyClicks(w.nioLen->editor(), "5");
        QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    });
    QTest::mouseClick(buttonFor(w, command), Qt::LeftButton);

    QVERIFY(during.visible);
    QCOMPARE(otherCommand.count(), 0);
    QCOMPARE(w.nioLen->text(), "1000");
    QVERIFY(!w.CheckBox1->isChecked());
    QCOMPARE(w.errors, QStringList());
    // The command ran to its end.
    if (command == Command::Draw)
        QCOMPARE(w.rc->itemCount(), nevik::OutlinePath(15, 1000).size());
    else
        QCOMPARE(memoLines(w).size(), 1002);
}

void tst_LongWork::noHandlerStartsInside_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Knock>("knock");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("button");

    const auto none = QKeySequence();
    // Each row reaches a handler during the run by a shortcut, by a press whose release comes from
    // a timer, or by a click queued as a method call. button names the target by its visible text
    // and is empty for shortcuts.
    QTest::newRow("draw, Ctrl+E") << Command::Draw << Knock::Shortcut << QKeySequence("Ctrl+E") << "";
    QTest::newRow("draw, Ctrl+D") << Command::Draw << Knock::Shortcut << QKeySequence("Ctrl+D") << "";
    QTest::newRow("draw, Ctrl+P") << Command::Draw << Knock::Shortcut << QKeySequence("Ctrl+P") << "";
    QTest::newRow("draw, Ctrl+Shift+P") << Command::Draw << Knock::Shortcut << QKeySequence("Ctrl+Shift+P") << "";
    QTest::newRow("calc values, Ctrl+E") << Command::CalcValues << Knock::Shortcut << QKeySequence("Ctrl+E") << "";
    QTest::newRow("draw, Draw pressed by a timer") << Command::Draw << Knock::AnimatedClick << none << "Draw";
    QTest::newRow("draw, Calc values pressed by a timer")
        << Command::Draw << Knock::AnimatedClick << none << "Calc values";
    QTest::newRow("draw, Save values by a queued click")
        << Command::Draw << Knock::QueuedClick << none << "Save values";
    QTest::newRow("calc values, Draw by a queued click")
        << Command::CalcValues << Knock::QueuedClick << none << "Draw";
    QTest::newRow("calc values, Calc values pressed by a timer")
        << Command::CalcValues << Knock::AnimatedClick << none << "Calc values";
}

void tst_LongWork::noHandlerStartsInside()
{
    QFETCH(Command, command);
    QFETCH(Knock, knock);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, button);

    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.rc->ClearGraf();
    w.memo->setPlainText("typed");
    w.nioLen->setText("1000");
    LongWork::setTimings(0ms, 0ms);
    QPushButton *knocked = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>()) {
        if (b->text() == button)
            knocked = b;
    }
    // Every non-empty button name must match a push button in the window.
    QVERIFY(button.isEmpty() || knocked);
    // With no button, the spy watches btnExit only so that it has a sender; its count is then not
    // checked.
    QSignalSpy clicks(knocked ? knocked : w.btnExit, &QPushButton::clicked);

    DuringWork during;
    during.arm(w, [&](QProgressDialog *) {
        if (knock == Knock::Shortcut) {
            // The window's own shortcuts answer only while it is the active one.
            QApplication::setActiveWindow(&w);
            QTest::keySequence(&w, keys);
        } else if (knock == Knock::AnimatedClick) {
            knocked->animateClick();
            QTest::qWait(300); // the press is released by a timer
        } else {
            QMetaObject::invokeMethod(knocked, "click", Qt::QueuedConnection);
            // Delivers the queued click now, inside the command's run.
            QCoreApplication::processEvents();
        }
    });
    QTest::mouseClick(buttonFor(w, command), Qt::LeftButton);

    QVERIFY(during.visible);
    if (knocked) // the press did arrive, besides the one that started the command
        QCOMPARE(clicks.count(), knocked == buttonFor(w, command) ? 2 : 1);
    // No save, export or print dialog was opened from inside the run.
    QCOMPARE(w.asked, QStringList());
    QCOMPARE(w.errors, QStringList());
    // Only the command that was running left its work, and all of it.
    if (command == Command::Draw) {
        QCOMPARE(w.rc->itemCount(), nevik::OutlinePath(15, 1000).size());
        QCOMPARE(w.memo->toPlainText(), "typed");
    } else {
        QCOMPARE(w.rc->itemCount(), std::size_t(0));
        QCOMPARE(memoLines(w).size(), 1002);
    }
}

void tst_LongWork::exitAndCloseFollowTheStop_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Action>("action");
    QTest::newRow("draw, Exit") << Command::Draw << Action::ExitButton;
    QTest::newRow("draw, window closed") << Command::Draw << Action::CloseWindow;
    QTest::newRow("calc values, Exit") << Command::CalcValues << Action::ExitButton;
    QTest::newRow("calc values, window closed") << Command::CalcValues << Action::CloseWindow;
}

void tst_LongWork::exitAndCloseFollowTheStop()
{
    QFETCH(Command, command);
    QFETCH(Action, action);

    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.rc->ClearGraf();
    w.nioLen->setText("1000");
    LongWork::setTimings(0ms, 0ms);
    // Counts Exit clicks, so the check after the next event-loop turn can tell the click was
    // received once.
    QSignalSpy exits(w.btnExit, &QPushButton::clicked);
    DuringWork during;
    during.arm(w, [&w, action](QProgressDialog *) {
        if (action == Action::ExitButton)
            QTest::mouseClick(w.btnExit, Qt::LeftButton);
        else
            w.close();
    });
    QTest::mouseClick(buttonFor(w, command), Qt::LeftButton);

    QVERIFY(during.visible);
    // The command stopped at once; what it did stays, and the window is
    // still there until the event loop runs again.
    QCOMPARE(w.errors, QStringList());
    QVERIFY(w.isVisible());
    if (command == Command::Draw)
        QVERIFY(w.rc->itemCount() < nevik::OutlinePath(15, 1000).size());
    else
        QVERIFY(memoLines(w).size() < 1002);
    // One more turn of the event loop lets the Exit click or the close take effect now that the
    // command has stopped.
    QCoreApplication::processEvents();
    if (action == Action::ExitButton)
        QCOMPARE(exits.count(), 1);
    else
        QVERIFY(!w.isVisible());
}

void tst_LongWork::stoppedListingMatchesFullListing()
{
    // The rows appended slice by slice are the rows of one whole listing.
    TestWindow w;
    // A longer listing, made first with the default timings as the reference.
    w.nioLen->setText("3000");
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    const QString whole = w.memoText();

    // With zero timings the listing is built in slices. The memo must end byte-for-byte equal to
    // the whole one, so the second click replaces the first listing rather than adding to it.
    LongWork::setTimings(0ms, 0ms);
    QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    QCOMPARE(w.memoText(), whole);
    // The appended slices leave the memo with no undo step.
    QVERIFY(!w.memo->document()->isUndoAvailable());
    QCOMPARE(w.errors, QStringList());
}

QTEST_MAIN(tst_LongWork)
#include "tst_longwork.moc"
