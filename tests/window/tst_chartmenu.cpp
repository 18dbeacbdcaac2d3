// The chart's context menu as the window offers it: the items, the ways to
// open it, and each export through the window's save path.

#include "LongWork.h"
#include "AnalysisWindow.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "Unit1.h"

#include <QtTest>
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

#include <chrono>
#include <clocale>
#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

// One call to the export file prompt as recorded: the filters offered and the suggested name or
// path.
struct ExportAsk {
    QStringList filters;
    QString name;
};

// Swaps the window's error box, notice, file-name prompt, printer prompt and yes/no question for
// recorders and preset answers. This lets the commands run without a person at the screen, and
// lets the tests read what each one asked or reported.
class TestWindow : public TfrmMain {
public:
    QStringList errors;
    QStringList notices;
    QList<ExportAsk> asked;
    // std::nullopt stands for a cancelled file prompt. A path is returned as the chosen name.
    std::optional<QString> exportAnswer;
    // Counts every printer prompt, cancelled or not.
    int printerAsked = 0;
    QString printTo; // a PDF file the "printer" writes, or empty to cancel
    QStringList questions;
    bool realQuestionBox = false; // else every question is answered yes
    // Runs inside the prompt, after the answer is settled but before the command goes on. A test
    // can use it to look at the state at that moment or to arm a watcher for what comes next.
    std::function<void()> afterName; // runs once a name or printer is chosen

protected:
    void showErrorBox(const QString &text) override { errors << text; }
    void showNotice(const QString &text) override { notices << text; }
    std::optional<QString> askExportFileName(const QStringList &filters, const QString &name) override
    {
        asked << ExportAsk{filters, name};
        // The hook runs only when a name is given, so a cancelled prompt skips it.
        if (exportAnswer && afterName)
            afterName();
        return exportAnswer;
    }
    bool askPrinter(QPrinter &printer) override
    {
        ++printerAsked;
        if (printTo.isEmpty())
            return false;
        // The print goes to a PDF file, so its page count can be checked afterwards.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        if (afterName)
            afterName();
        return true;
    }
    bool askToGoOn(const QString &question) override
    {
        questions << question;
        // With realQuestionBox the base class shows its own modal box, and answerNextBox must be
        // armed to press a button on it.
        return realQuestionBox ? TfrmMain::askToGoOn(question) : true;
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

using Command = void (TfrmMain::*)();

// Picks the menu item whose text starts with `text`, as a click on it does.
void pick(TfrmMain &w, const QString &text)
{
    // Triggers every action whose text starts with the given text, so a prefix such as "Print" has
    // to match just one item.
    for (QAction *a : w.chartMenu()->actions())
        if (a->text().startsWith(text))
            a->trigger();
}

// Once the next modal message box shows: notes its text and default
// button, then presses `answer` on it (the default button for NoButton).
struct BoxAnswer {
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QList<QMessageBox::StandardButton> buttons;
};

void answerNextBox(BoxAnswer &seen, QMessageBox::StandardButton answer)
{
    // The command under test blocks in the box's modal loop, so the answer has to come from a
    // timer that fires inside that loop. It polls every 5 ms for an active modal QMessageBox. It
    // deletes itself after the first box, so only one box is answered.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.text = box->text();
        // standardButton maps the default button back to its enum value, such as Cancel, for the
        // test to compare.
        seen.defaultButton = box->standardButton(box->defaultButton());
        for (QAbstractButton *b : box->buttons())
            seen.buttons << box->standardButton(b);
        // NoButton presses Return, which activates whatever button the box made its default. This
        // tests what Return alone chooses.
        if (answer == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(answer)->click();
        poll->deleteLater();
    });
    poll->start();
}

// Stops the next long work as soon as its progress shows, with its Cancel
// button; notes what the progress said.
void cancelNextProgress(QString &label)
{
    auto *poll = new QTimer;
    // With interval 0 the timer fires on each pass of the event loop, so Cancel is clicked as soon
    // as a progress dialog is visible. Hidden dialogs and other top-level widgets are skipped, and
    // the polling goes on.
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &label] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            if (!progress || !progress->isVisible())
                continue;
            label = progress->labelText();
            if (auto *cancel = progress->findChild<QPushButton *>())
                cancel->click();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
}

// The controls the keyboard can reach, in the window's tab order.
QList<QWidget *> focusableControls(QWidget &w)
{
    QList<QWidget *> controls;
    // Walks the focus chain once around, starting after the window and stopping when it comes back
    // to it. It keeps widgets that take Tab focus, have no focus proxy, are enabled and are
    // visible within the window. A widget that forwards its focus is therefore listed through the
    // widget that actually takes it.
    for (QWidget *c = w.nextInFocusChain(); c && c != &w; c = c->nextInFocusChain())
        if ((c->focusPolicy() & Qt::TabFocus) && !c->focusProxy() && c->isEnabled() && c->isVisibleTo(&w))
            controls << c;
    return controls;
}

QString controlName(const QWidget *c)
{
    // The inner editor of a TNumIO2 is named by the editor's accessible name, a button by its
    // text, and anything else by its own accessible name. These names only label the data rows.
    if (const auto *field = qobject_cast<const TNumIO2 *>(c->parentWidget()))
        return field->editor()->accessibleName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(c))
        return button->text();
    return c->accessibleName();
}

// Records each shortcut that reaches its action, in place of the action's
// command: no dialog opens, whatever a command does.
class ShortcutCatcher : public QObject {
public:
    QStringList reached;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Only Shortcut events are taken. Returning true consumes them, so the action never
        // triggers its command, while all other events pass on unchanged.
        if (e->type() != QEvent::Shortcut)
            return false;
        reached << static_cast<QAction *>(watched)->shortcut().toString();
        return true;
    }
};

// Collects the actions attached directly to the window that have a non-empty shortcut.
QList<QAction *> shortcutActions(QWidget &w)
{
    QList<QAction *> actions;
    for (QAction *a : w.actions())
        if (!a->shortcut().isEmpty())
            actions << a;
    return actions;
}

} // namespace

// Command points to a TfrmMain member taking no arguments. As a metatype it lets a row carry which
// handler to run, called as (w.*command)().
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class tst_ChartMenu : public QObject {
    Q_OBJECT

private slots:
    void init();
    void items();
    void rightClickOpensTheMenu();
    void keysOpenTheMenuFromAButton_data();
    void keysOpenTheMenuFromAButton();
    void copyItemIsTheDoubleClick();
    void exports_data();
    void exports();
    void shortcutsRunTheExports_data();
    void shortcutsRunTheExports();
    void everyShortcutReachesTheWindowFromEveryControl_data();
    void everyShortcutReachesTheWindowFromEveryControl();
    void nextExportOffersTheFolderLastUsed();
    void noContourIsReportedBeforeAnyDialog_data();
    void noContourIsReportedBeforeAnyDialog();
    void failedWriteIsReported();
    void templateTooBigIsRefusedBeforeAnyDialog();
    void printsTheTemplatePages();
    void manySheetsAreAskedAbout_data();
    void manySheetsAreAskedAbout();
    void exportIsMadeAfterTheNameAndCanBeStopped_data();
    void exportIsMadeAfterTheNameAndCanBeStopped();
    void analysisOpensBesideTheWindow();
    void analysisOfNoElementIsRefusedInABox_data();
    void analysisOfNoElementIsRefusedInABox();
};

void tst_ChartMenu::init()
{
    // init runs before every test function. A locale changed by one test is therefore reset before
    // the next, and each test starts with the C library locale and a German default QLocale.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // A4
}

void tst_ChartMenu::items()
{
    TestWindow w;
    QStringList texts;
    QStringList keys;
    for (const QAction *a : w.chartMenu()->actions()) {
        if (a->isSeparator())
            continue;
        texts << a->text();
        keys << a->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(texts, (QStringList{"Copy chart to clipboard", "Export outline as SVG...", "Export outline as DXF...",
                                 "Export 1:1 template as PDF...", "Print 1:1 template...",
                                 "Electrical analysis..."}));
    // PortableText keeps the key names the same on every platform. The copy item has no shortcut,
    // which gives the empty first entry.
    QCOMPARE(keys, (QStringList{"", "Ctrl+E", "Ctrl+D", "Ctrl+Shift+P", "Ctrl+P", "Ctrl+R"}));
}

void tst_ChartMenu::rightClickOpensTheMenu()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.chartMenu()->isVisible());
    // Through the window, which turns the right click into the menu request.
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, w.rc->mapTo(&w, QPoint(500, 240)));
    QTRY_VERIFY(w.chartMenu()->isVisible());
    QVERIFY(w.notices.isEmpty());
    w.chartMenu()->close();
}

void tst_ChartMenu::keysOpenTheMenuFromAButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void tst_ChartMenu::keysOpenTheMenuFromAButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Each button in turn must pass the key on to the window. The menu is closed, and seen hidden,
    // before the next button is tried.
    for (QPushButton *button : {w.btnDraw, w.Button2}) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key(key), modifiers);
        QTRY_VERIFY(w.chartMenu()->isVisible());
        w.chartMenu()->close();
        QTRY_VERIFY(!w.chartMenu()->isVisible());
    }
    // A field keeps its own keys.
    w.nioLen->editor()->setFocus();
    QTest::keyClick(w.nioLen->editor(), Qt::Key(key), modifiers);
    QVERIFY(!w.chartMenu()->isVisible());
    // The field keeps its default text "30.0", so the key changed neither the menu nor the value.
    QCOMPARE(w.nioLen->text(), QStringLiteral("30.0"));
}

void tst_ChartMenu::copyItemIsTheDoubleClick()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // With the clipboard cleared first, a non-null image afterwards can only come from the first
    // menu action.
    QGuiApplication::clipboard()->clear();
    w.chartMenu()->actions().constFirst()->trigger();
    QCOMPARE(w.notices, QStringList{"Graph will be copied to clipboard!"});
    QVERIFY(!QGuiApplication::clipboard()->image().isNull());
}

void tst_ChartMenu::exports_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("SVG") << Command(&TfrmMain::rcExportSvgClick) << "SVG drawings (*.svg)"
                         << "Nevik antenna 15 x 30.svg" << QByteArray("<?xml");
    QTest::newRow("DXF") << Command(&TfrmMain::rcExportDxfClick) << "DXF drawings (*.dxf)"
                         << "Nevik antenna 15 x 30.dxf" << QByteArray("999\ndxflib");
    QTest::newRow("PDF") << Command(&TfrmMain::rcExportPdfClick) << "PDF documents (*.pdf)"
                         << "Nevik antenna 15 x 30.pdf" << QByteArray("%PDF-");
}

void tst_ChartMenu::exports()
{
    QFETCH(Command, command);
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    TestWindow w;

    w.exportAnswer = std::nullopt; // cancelled: nothing written, nothing said
    (w.*command)();
    // One prompt per command. Its filters are the format's own followed by "All files (*)", and
    // the suggested name carries the default 15 x 30 element.
    QCOMPARE(w.asked.size(), 1);
    QCOMPARE(w.asked[0].filters, (QStringList{filter, "All files (*)"}));
    QCOMPARE(w.asked[0].name, name);
    QVERIFY(w.errors.isEmpty());

    // Any name is taken as given, without a suffix added.
    const QString path = dir.filePath(QStringLiteral("element"));
    // The path has no suffix, so the test checks that the file is written exactly where it was
    // asked.
    w.exportAnswer = path;
    (w.*command)();
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join('\n')));
    QVERIFY(readAll(path).startsWith(start));
    // For the SVG row name.section('.', -1) is "svg", so "element.svg" must not exist next to
    // "element".
    QVERIFY(!QFile::exists(path + QLatin1Char('.') + name.section('.', -1)));
}

void tst_ChartMenu::shortcutsRunTheExports_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("Ctrl+E SVG") << QKeySequence(Qt::CTRL | Qt::Key_E) << "svg";
    QTest::newRow("Ctrl+D DXF") << QKeySequence(Qt::CTRL | Qt::Key_D) << "dxf";
    QTest::newRow("Ctrl+Shift+P PDF") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P) << "pdf";
}

void tst_ChartMenu::shortcutsRunTheExports()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, suffix);
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Focus sits on a button and the sequence goes to the window. Exactly one prompt must open,
    // and its suggested name must end in the format's suffix, such as ".pdf" for Ctrl+Shift+P.
    w.btn1ProCent->setFocus();
    QTest::keySequence(&w, keys);
    QCOMPARE(w.asked.size(), 1);
    QVERIFY(w.asked[0].name.endsWith(QLatin1Char('.') + suffix));
}

void tst_ChartMenu::everyShortcutReachesTheWindowFromEveryControl_data()
{
    QTest::addColumn<int>("control"); // index among the focusable controls
    QTest::addColumn<QKeySequence>("keys");
    TestWindow w;
    const QList<QWidget *> controls = focusableControls(w);
    // A throwaway window is built here only to list the controls. Each row stores an index because
    // these widget pointers do not belong to the window the test builds. There is one row per
    // shortcut per control.
    QVERIFY(controls.size() >= 12);
    for (QAction *a : shortcutActions(w))
        for (int i = 0; i < controls.size(); ++i)
            QTest::addRow("%s from %s", qPrintable(a->shortcut().toString()), qPrintable(controlName(controls[i])))
                << i << a->shortcut();
}

void tst_ChartMenu::everyShortcutReachesTheWindowFromEveryControl()
{
    QFETCH(int, control);
    QFETCH(QKeySequence, keys);
    TestWindow w;
    // The catcher is installed on every shortcut action, so a press is recorded instead of running
    // an export or opening the analysis.
    ShortcutCatcher catcher;
    for (QAction *a : shortcutActions(w))
        a->installEventFilter(&catcher);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget *target = focusableControls(w).at(control);
    target->setFocus(Qt::TabFocusReason);
    // TabFocusReason sets focus the way tabbing would. The compare makes sure the focus really
    // landed on the control before the keys are sent.
    QCOMPARE(QApplication::focusWidget(), target);
    const QString textBefore = w.nioDia->text() + w.nioLen->text() + w.nioFrekvens->text();

    QTest::keySequence(target, keys);
    // Exactly the pressed sequence must reach an action, and the three input fields must keep
    // their text, so no control swallowed the keys or typed them.
    QCOMPARE(catcher.reached, QStringList{keys.toString()});
    QCOMPARE(w.nioDia->text() + w.nioLen->text() + w.nioFrekvens->text(), textBefore);
}

void tst_ChartMenu::nextExportOffersTheFolderLastUsed()
{
    QTemporaryDir dir;
    TestWindow w;
    w.exportAnswer = dir.filePath(QStringLiteral("first.svg"));
    w.rcExportSvgClick();
    // The L suffix passes a long double.
    w.nioDia->setValue(12.5L);
    w.rcExportDxfClick();
    QCOMPARE(w.asked.size(), 2);
    // After an export into the temporary folder, the next suggestion is a full path in that folder
    // with the new diameter: 12.5 gives "... 12.5 x 30.dxf".
    QCOMPARE(w.asked[1].name, QDir(dir.path()).filePath(QStringLiteral("Nevik antenna 12.5 x 30.dxf")));
}

void tst_ChartMenu::noContourIsReportedBeforeAnyDialog_data()
{
    QTest::addColumn<long double>("length");
    QTest::addColumn<QString>("error");
    // Each row's message is expected from all four commands alike.
    QTest::newRow("Length 0, the model's fault") << 0.0L << "Invalid floating point operation.";
    QTest::newRow("negative Length") << -5.0L << "No outline to export for a Length of -5 cm.";
    QTest::newRow("Length beyond the longest contour, not memory")
        << 10000.0L << "The outline is too long to export: at most 5000 cm of Length.";
}

void tst_ChartMenu::noContourIsReportedBeforeAnyDialog()
{
    QFETCH(long double, length);
    QFETCH(QString, error);
    TestWindow w;
    w.nioLen->setValue(length);
    for (Command command : {&TfrmMain::rcExportSvgClick, &TfrmMain::rcExportDxfClick, &TfrmMain::rcExportPdfClick,
                            &TfrmMain::rcPrintClick}) {
        // Errors are cleared for each command, so each must report exactly the one message on its
        // own.
        w.errors.clear();
        // Through the menu's action, guarded as every handler is.
        for (QAction *a : w.chartMenu()->actions()) {
            const bool match = (command == &TfrmMain::rcExportSvgClick && a->text().contains("SVG"))
                || (command == &TfrmMain::rcExportDxfClick && a->text().contains("DXF"))
                || (command == &TfrmMain::rcExportPdfClick && a->text().contains("PDF"))
                || (command == &TfrmMain::rcPrintClick && a->text().startsWith("Print"));
            if (match)
                a->trigger();
        }
        QCOMPARE(w.errors, QStringList{error});
    }
    // The refusal comes before any prompt, so no file prompt and no printer prompt were counted.
    QVERIFY(w.asked.isEmpty());
    QCOMPARE(w.printerAsked, 0);
}

void tst_ChartMenu::failedWriteIsReported()
{
    QTemporaryDir dir;
    TestWindow w;
    // The subfolder "missing" is never created, so the file cannot be made. The error must start
    // with the quoted path and end with a period.
    const QString path = dir.filePath(QStringLiteral("missing/outline.svg"));
    w.exportAnswer = path;
    for (QAction *a : w.chartMenu()->actions())
        if (a->text().contains("SVG"))
            a->trigger();
    QCOMPARE(w.errors.size(), 1);
    QVERIFY2(w.errors[0].startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)), qPrintable(w.errors[0]));
    QVERIFY(w.errors[0].endsWith(QLatin1Char('.')));
    // The failed export does not become the folder offered next.
    w.exportAnswer = std::nullopt;
    w.rcExportSvgClick();
    // The next suggestion is still the bare default name without a folder, so the failed path was
    // not remembered.
    QCOMPARE(w.asked.last().name, QStringLiteral("Nevik antenna 15 x 30.svg"));
}

void tst_ChartMenu::templateTooBigIsRefusedBeforeAnyDialog()
{
    TestWindow w;
    w.nioDia->setValue(100000); // a kilometre wide: a drawing yes, a paper template no
    // Both template commands must be refused with an error and no prompt, while the SVG outline
    // export for the same value still opens its prompt.
    pick(w, QStringLiteral("Export 1:1"));
    pick(w, QStringLiteral("Print"));
    QCOMPARE(w.asked.size(), 0);
    QCOMPARE(w.printerAsked, 0);
    QCOMPARE(w.errors.size(), 2);
    for (const QString &e : w.errors)
        QVERIFY2(e.startsWith(QStringLiteral("The template would take ")), qPrintable(e));
    w.exportAnswer = std::nullopt;
    pick(w, QStringLiteral("Export outline as SVG"));
    QCOMPARE(w.asked.size(), 1);
}

void tst_ChartMenu::printsTheTemplatePages()
{
    QTemporaryDir dir;
    TestWindow w;
    // printTo is still empty, so the printer prompt declines. It is counted once and nothing is
    // printed.
    w.rcPrintClick(); // cancelled
    QCOMPARE(w.printerAsked, 1);
    w.printTo = dir.filePath(QStringLiteral("printed.pdf"));
    w.rcPrintClick();
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join('\n')));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {w.printTo});
    QVERIFY(info.waitForFinished());
    const QString text = QString::fromUtf8(info.readAll());
    // The default element must print on 2 pages of A4, which is the paper of the German locale set
    // in init.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("(A4)")), qPrintable(text));
}

void tst_ChartMenu::manySheetsAreAskedAbout_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question");
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString exportA4 = QStringLiteral("The 1:1 template needs 28 sheets of A4. Export it?");
    QTest::newRow("PDF, Return takes the default, Cancel")
        << Command(&TfrmMain::rcExportPdfClick) << german << QMessageBox::NoButton << exportA4;
    QTest::newRow("PDF, Yes") << Command(&TfrmMain::rcExportPdfClick) << german << QMessageBox::Yes << exportA4;
    QTest::newRow("PDF where the locale uses Letter")
        << Command(&TfrmMain::rcExportPdfClick) << us << QMessageBox::Yes
        << QStringLiteral("The 1:1 template needs 30 sheets of Letter. Export it?");
    QTest::newRow("print, Cancel") << Command(&TfrmMain::rcPrintClick) << german << QMessageBox::Cancel
                                   << QStringLiteral("The 1:1 template needs 28 sheets of A4. Print it?");
    QTest::newRow("print, Yes") << Command(&TfrmMain::rcPrintClick) << german << QMessageBox::Yes
                                << QStringLiteral("The 1:1 template needs 28 sheets of A4. Print it?");
}

// A diameter and length of 100 make the template large enough to ask about. The question's text
// carries the sheet count: 28 of A4, or 30 of Letter under the US locale.
void tst_ChartMenu::manySheetsAreAskedAbout()
{
    QFETCH(Command, command);
    QFETCH(QLocale, locale);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QLocale::setDefault(locale);
    QTemporaryDir dir;
    TestWindow w;
    // The real box is used so that answerNextBox presses a real button. The same path serves as
    // export name and printer output, so either command writes it.
    w.realQuestionBox = true;
    w.nioDia->setValue(100);
    w.nioLen->setValue(100);
    w.exportAnswer = dir.filePath(QStringLiteral("template.pdf"));
    w.printTo = w.exportAnswer.value();
    BoxAnswer seen;
    // This is armed before the command runs, because the modal box blocks inside the call.
    answerNextBox(seen, answer);
    (w.*command)();
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join('\n')));
    QCOMPARE(seen.text, question);
    // Cancel has to be the default, so the Return row must end as a cancel.
    QCOMPARE(seen.defaultButton, QMessageBox::Cancel);
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains(QMessageBox::Yes));
    const bool yes = answer == QMessageBox::Yes;
    // The question comes before the file or printer prompt. Yes leads to exactly one prompt and a
    // file, and any other answer to none.
    QCOMPARE(w.asked.size() + w.printerAsked, yes ? 1 : 0);
    QCOMPARE(QFile::exists(w.exportAnswer.value()), yes);
    if (yes) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {w.exportAnswer.value()});
        QVERIFY(info.waitForFinished());
        const QString text = QString::fromUtf8(info.readAll());
        // Splitting the question at spaces gives "The", "1:1", "template", "needs", "28". Section
        // 4 is "28", which must equal the PDF page count.
        const QString sheets = question.section(QLatin1Char(' '), 4, 4);
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(sheets))), qPrintable(text));
    }

    // Up to 20 sheets nobody is asked.
    w.questions.clear();
    // Back at 15 x 30, which printsTheTemplatePages shows takes 2 pages, no question may be
    // recorded.
    w.nioDia->setValue(15);
    w.nioLen->setValue(30);
    w.realQuestionBox = false;
    (w.*command)();
    QCOMPARE(w.questions, QStringList());
}

void tst_ChartMenu::exportIsMadeAfterTheNameAndCanBeStopped_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("progress");
    QTest::newRow("SVG") << Command(&TfrmMain::rcExportSvgClick) << "Exporting the outline";
    QTest::newRow("DXF") << Command(&TfrmMain::rcExportDxfClick) << "Exporting the outline";
    QTest::newRow("PDF") << Command(&TfrmMain::rcExportPdfClick) << "Exporting the outline";
    QTest::newRow("print") << Command(&TfrmMain::rcPrintClick) << "Printing the 1:1 template";
}

// With the progress shown at once, it appears only after the name is
// chosen, and Cancel on it leaves no file and no error.
void tst_ChartMenu::exportIsMadeAfterTheNameAndCanBeStopped()
{
    QFETCH(Command, command);
    QFETCH(QString, progress);
    QTemporaryDir dir;
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.exportAnswer = dir.filePath(QStringLiteral("stopped"));
    w.printTo = w.exportAnswer.value();
    // Zero timings make the progress show at once. They are set to 500 ms and 40 ms again right
    // after the command, before any check can return early.
    LongWork::setTimings(0ms, 0ms);
    QString label;
    bool runningAtName = true;
    // Runs inside the prompt. It records whether LongWork was already running, which must be
    // false, and then arms the cancel for the first visible progress dialog, keeping its label.
    w.afterName = [&] {
        runningAtName = LongWork::running();
        cancelNextProgress(label);
    };
    (w.*command)();
    LongWork::setTimings(500ms, 40ms);
    QCOMPARE(w.asked.size() + w.printerAsked, 1);
    QVERIFY(!runningAtName);
    QCOMPARE(label, progress);
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join('\n')));
    // A stopped export may leave no file or an empty one, and either is accepted.
    QVERIFY(!QFile::exists(w.exportAnswer.value()) || QFileInfo(w.exportAnswer.value()).size() == 0);
}

void tst_ChartMenu::analysisOpensBesideTheWindow()
{
    TestWindow w;
    QList<AnalysisRequest> asked;
    // The starter records each request and returns nullptr. The analysis windows are still
    // expected to open.
    w.setAnalysisStarter([&](const AnalysisRequest &r, AnalysisReceiver &) -> std::unique_ptr<AnalysisRun> {
        asked << r;
        return nullptr;
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.nioLen->setValue(25);
    w.nioFrekvens->setValue(14.2);
    const QString fields = w.nioDiaLen->text() + w.nioLengde->text() + w.nioShort->text();
    w.btnDraw->setFocus();
    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_R));
    // Changing the length between the two Ctrl+R presses gives two windows titled 25.0 and 30.0.
    // The titles are sorted so the order of findChildren does not matter.
    w.nioLen->setValue(30); // the window keeps the fields of the moment it opened
    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_R));
    const QList<AnalysisWindow *> windows = w.findChildren<AnalysisWindow *>();
    QCOMPARE(windows.size(), 2);
    QStringList titles;
    for (AnalysisWindow *a : windows) {
        QVERIFY(a->isWindow());
        QVERIFY(a->isVisible());
        QVERIFY(!a->isModal());
        titles << a->windowTitle();
    }
    titles.sort();
    QCOMPARE(titles, (QStringList{"Electrical analysis - 15.0 x 25.0 cm", "Electrical analysis - 15.0 x 30.0 cm"}));
    // QTRY_COMPARE lets the starter be called after event processing. The first request must carry
    // 14.2 MHz and 25 cm.
    QTRY_COMPARE(asked.size(), 2);
    QCOMPARE(asked[0].frequencyMHz, 14.2);
    QCOMPARE(asked[0].dipole.lengthCm, 25.0);
    // The main window is as it was and still takes its commands.
    QCOMPARE(w.nioDiaLen->text() + w.nioLengde->text() + w.nioShort->text(), fields);
    QVERIFY(w.errors.isEmpty());
    w.btnDraw->click();
    // Draw still works after both windows opened, and the antenna length field reads "0.600".
    QCOMPARE(w.nioLengde->text(), QStringLiteral("0.600"));
}

void tst_ChartMenu::analysisOfNoElementIsRefusedInABox_data()
{
    QTest::addColumn<long double>("length");
    QTest::addColumn<long double>("frequency");
    QTest::addColumn<QString>("error");
    QTest::newRow("Length 0") << 0.0L << 7.1L
                              << "There is no element to analyse with a Diameter of 15 cm and a Length of 0 cm.";
    QTest::newRow("Frequency 0") << 30.0L << 0.0L << "There is no analysis at a Frequency of 0 MHz.";
}

void tst_ChartMenu::analysisOfNoElementIsRefusedInABox()
{
    QFETCH(long double, length);
    QFETCH(long double, frequency);
    QFETCH(QString, error);
    TestWindow w;
    int started = 0;
    w.setAnalysisStarter([&](const AnalysisRequest &, AnalysisReceiver &) -> std::unique_ptr<AnalysisRun> {
        ++started;
        return nullptr;
    });
    w.nioLen->setValue(length);
    w.nioFrekvens->setValue(frequency);
    pick(w, QStringLiteral("Electrical analysis"));
    QCOMPARE(w.errors, QStringList{error});
    QVERIFY(w.findChildren<AnalysisWindow *>().isEmpty());
    // Pending events are processed before counting, so zero starts means the request was refused
    // and not just delayed.
    QCoreApplication::processEvents();
    QCOMPARE(started, 0);
}

QTEST_MAIN(tst_ChartMenu)
#include "tst_chartmenu.moc"
