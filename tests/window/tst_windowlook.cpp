// The window as it looks and answers keys under any theme: the check box
// over a tall chart, Return on the buttons, dark palettes.

#include "TNumIO2.h"
#include "TNumLab.h"
#include "TRChart.h"
#include "TextContrast.h"
#include "Unit1.h"

#include <QtTest>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <clocale>
#include <optional>

namespace {

// The window with its dialogs answered by the test.
class TestWindow : public TfrmMain {
public:
    // Collects every text the window would show in an error box, so a test can require none or one
    // exact message.
    QStringList errors;
    // Counts save prompts, so a test can tell that Button2's handler ran once per press.
    int saveAsked = 0;

protected:
    void showErrorBox(const QString &text) override { errors << text; }
    void showNotice(const QString &) override {}
    std::optional<QString> askSaveFileName() override
    {
        // Returning no name behaves like a cancelled save dialog.
        ++saveAsked;
        return std::nullopt;
    }
};

QPushButton *buttonNamed(TfrmMain &w, const QString &name)
{
    // Maps the names used in data rows to the window's buttons; at() throws std::out_of_range for
    // any other name.
    const std::map<QString, QPushButton *> buttons = {
        {"btnDraw", w.btnDraw}, {"btn1ProCent", w.btn1ProCent}, {"Button2", w.Button2}, {"btnExit", w.btnExit}};
    return buttons.at(name);
}

// Every text the window draws straight on the button face, in window pixels.
QList<QPair<QString, QRect>> faceTexts(TfrmMain &w)
{
    QList<QPair<QString, QRect>> out;
    for (TNumIO2 *f : w.findChildren<TNumIO2 *>()) {
        const QRect g = f->geometry();
        // unit is the x offset of the right-hand text: the left caption space, the text box, then
        // 2 and 5 pixel gaps. With LeftSpace 80 and TextBoxWidth 60 it is 147.
        const int unit = f->LeftSpace() + f->TextBoxWidth() + 2 + 5;
        if (!f->LeftText().isEmpty())
            out.append({f->LeftText(), QRect(g.x(), g.y(), f->LeftSpace() - 5, g.height())});
        if (!f->RightText().isEmpty())
            out.append({f->RightText(), QRect(g.x() + unit, g.y(), g.width() - unit, g.height())});
    }
    // Labels add their caption, number and unit even when empty, unlike the fields above.
    for (TNumLab *l : w.findChildren<TNumLab *>()) {
        const QRect g = l->geometry();
        const int unit = l->LeftSpace() + l->LabelWidth() + 2 + 5;
        out.append({l->LeftText(), QRect(g.x(), g.y(), l->LeftSpace() - 5, g.height())});
        // The number sits inside the label box, inset 2 pixels on every side.
        out.append({l->LeftText() + " number", QRect(g.x() + l->LeftSpace() + 2, g.y() + 2, l->LabelWidth() - 2,
                                                     g.height() - 4)});
        out.append({l->RightText(), QRect(g.x() + unit, g.y(), g.width() - unit, g.height())});
    }
    const QRect box = w.CheckBox1->geometry();
    // Drops the check box's leftmost 16 pixels, measuring only the caption part.
    out.append({"Grid on", box.adjusted(16, 0, 0, 0)});
    const QRect area = w.rc->dataArea();
    // A 20-pixel strip below the data area, widened by 10 pixels on each side.
    out.append({"horizontal scale", QRect(area.left() - 10, area.bottom() + 1, area.width() + 20, 20)});
    // From the window's left edge to the data area, reaching 6 pixels above and below it.
    out.append({"vertical scale", QRect(0, area.top() - 6, area.left(), area.height() + 12)});
    return out;
}

} // namespace

class tst_WindowLook : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gridOnPaintsFaceOverTallChart();
    void returnPressesFocusedButton_data();
    void returnPressesFocusedButton();
    void returnOnButtonIsGuarded();
    void returnKeepsItsMeaningElsewhere();
    void readableUnderDarkTheme_data();
    void readableUnderDarkTheme();

private:
    QPalette m_light;
};

void tst_WindowLook::init()
{
    // Each test runs under the C locale with UTF-8, so setlocale(LC_ALL, "") picks that up from
    // the environment and C-library number text uses a decimal point.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "");
    // Saved so that cleanup can restore the palette after rows that switch to a dark one.
    m_light = QApplication::palette();
}

void tst_WindowLook::cleanup() { QApplication::setPalette(m_light); }

// With Diameter 60 the chart runs 2008 pixels down, under every control.
void tst_WindowLook::gridOnPaintsFaceOverTallChart()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.nioDia->editor()->setFocus();
    w.nioDia->editor()->selectAll();
    QTest::keyClicks(w.nioDia->editor(), "60");
    // The chart's height follows the typed diameter before anything is drawn.
    QCOMPARE(w.rc->height(), 2008);
    QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    QCOMPARE(w.rc->GridStyle(), gsDotLines);

    // Only the check box's rectangle is grabbed, so x and y below are relative to it.
    const QImage img = w.grab(w.CheckBox1->geometry()).toImage();
    const QRgb face = w.palette().color(QPalette::Button).rgb();
    // Beside the caption nothing but the face, as under every control.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 70; x < img.width(); ++x)
            QCOMPARE(QColor(img.pixel(x, y)).name(), QColor(face).name());
    // Behind the caption too: no chart white, no grid dots.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 16; x < 70; ++x)
            QVERIFY2(img.pixel(x, y) != qRgb(255, 255, 255), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    // The caption strip from x = 16, 54 pixels wide, must read at 4.5 : 1 or better.
    QVERIFY(textContrast(img, QRect(16, 0, 54, img.height())) >= 4.5);
}

void tst_WindowLook::returnPressesFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    // Keypad Enter rows carry KeypadModifier, so each button is tested with both keys.
    for (const char *name : {"btnDraw", "btn1ProCent", "Button2", "btnExit"}) {
        QTest::addRow("%s, Return", name) << name << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::addRow("%s, keypad Enter", name) << name << int(Qt::Key_Enter)
                                                << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
}

// One click per press, as a mouse click does; a held key repeats nothing.
void tst_WindowLook::returnPressesFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QPushButton *b = buttonNamed(w, button);
    b->setFocus();
    QVERIFY(b->hasFocus());
    QSignalSpy clicks(b, &QPushButton::clicked);
    // This baseline lets the draw check below see that each press ran the handler.
    const std::size_t items = w.rc->itemCount();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(clicks.count(), 1);
    // An auto-repeat press sent straight to the button must not click again.
    QKeyEvent held(QEvent::KeyPress, key, modifiers, QString(), true);
    QApplication::sendEvent(b, &held);
    QCOMPARE(clicks.count(), 1);
    // A fresh press still clicks, so only repeats are ignored.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(clicks.count(), 2);

    // The handler ran each time.
    if (b == w.btnDraw)
        QCOMPARE(w.rc->itemCount(), 3 * items);
    if (b == w.btn1ProCent)
        QVERIFY(w.memoText().startsWith(QStringLiteral("X-value(cm);Y-value(cm)\n0.0;7.5\n")));
    if (b == w.Button2)
        QCOMPARE(w.saveAsked, 2);
    QCOMPARE(w.errors, QStringList());
}

// A fault in the command a key started is shown like one a click started.
void tst_WindowLook::returnOnButtonIsGuarded()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A length of 0 is expected to fail when drawing. The failure must reach showErrorBox through
    // the key path exactly as through a click.
    w.nioLen->setText(QStringLiteral("0"));
    w.btnDraw->setFocus();
    QTest::keyClick(w.btnDraw, Qt::Key_Return);
    QCOMPARE(w.errors, QStringList{"Invalid floating point operation."});
}

// In the fields Return does nothing; in the memo it starts a new line.
void tst_WindowLook::returnKeepsItsMeaningElsewhere()
{
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QList<QSignalSpy *> spies;
    for (QPushButton *b : {w.btnDraw, w.btn1ProCent, w.Button2, w.btnExit})
        spies << new QSignalSpy(b, &QPushButton::clicked);
    const auto noClicks = [&] {
        return std::all_of(spies.begin(), spies.end(), [](QSignalSpy *s) { return s->isEmpty(); });
    };

    // Both a field the user types into and the ratio field are checked.
    for (TNumIO2 *field : {w.nioLen, w.nioDiaLen}) {
        const QString before = field->text();
        field->editor()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(field->text(), before);
        // Focus staying in the field shows that Return did not move to a default button.
        QVERIFY(field->editor()->hasFocus());
    }
    w.memo->setFocus();
    QTest::keyClicks(w.memo, "a");
    QTest::keyClick(w.memo, Qt::Key_Return);
    QTest::keyClicks(w.memo, "b");
    // Return in the memo is expected to insert a newline rather than press a button.
    QCOMPARE(w.memoText(), QStringLiteral("a\nb"));
    QVERIFY(noClicks());
    qDeleteAll(spies);
}

void tst_WindowLook::readableUnderDarkTheme_data()
{
    QTest::addColumn<bool>("darkAtStart");
    QTest::addColumn<bool>("backToLight");

    QTest::newRow("dark theme from the start") << true << false;
    QTest::newRow("theme turns dark while open") << false << false;
    QTest::newRow("theme turns light again") << true << true;
}

// Every text on the face reads at WCAG's 4.5 : 1 or better; the boxes and
// the data area keep their own colours.
void tst_WindowLook::readableUnderDarkTheme()
{
    QFETCH(bool, darkAtStart);
    QFETCH(bool, backToLight);
    // A dark palette built from a grey background of 0x35 and light text of 0xee.
    const QPalette dark = darkPalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xee));

    if (darkAtStart)
        QApplication::setPalette(dark);
    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (!darkAtStart)
        QApplication::setPalette(dark);
    if (backToLight)
        QApplication::setPalette(m_light);
    // Lets the palette-change events reach every widget before the window is grabbed.
    QCoreApplication::processEvents();

    const QPalette now = backToLight ? m_light : dark;
    const QImage img = w.grab().toImage();
    const QRgb face = now.color(QPalette::Button).rgb();
    // Fixed window points outside the controls must show the current face colour.
    QCOMPARE(QColor(img.pixel(2, 610)).name(), QColor(face).name());
    QCOMPARE(QColor(img.pixel(10, 480)).name(), QColor(face).name()); // the chart's margin
    QCOMPARE(QColor(img.pixel(750, 600)).name(), QColor(face).name()); // beside "Grid on"
    // Each face text, including the scales and "Grid on", is measured against its own rectangle.
    for (const auto &[name, area] : faceTexts(w)) {
        const double contrast = textContrast(img, area);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(name).arg(contrast)));
    }
    if (backToLight) {
        // After the return to light, the scale colour and the check box text must follow the light
        // palette and not keep dark-theme overrides.
        QCOMPARE(w.rc->ColorScale(), QColor(Qt::black));
        QCOMPARE(w.CheckBox1->palette().color(QPalette::WindowText), m_light.color(QPalette::WindowText));
    }

    // Inside the boxes and the data area the colours stay.
    QCOMPARE(img.pixel(w.nioDia->x() + 53, w.nioDia->y() + 4), qRgb(255, 255, 255));
    // These points in the chart must keep white and black, not take on the theme.
    QCOMPARE(img.pixel(500, 241), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(50, 241), qRgb(0, 0, 0)); // the frame
    QCOMPARE(img.pixel(500, 20), qRgb(0, 0, 0));
}

// QTEST_MAIN creates the application object and runs the slots; init and cleanup wrap every test
// function.
QTEST_MAIN(tst_WindowLook)
#include "tst_windowlook.moc"
