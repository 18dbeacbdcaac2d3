// Random edit sequences on a real numeric field: whatever the keys, the text
// stays one the field accepts and its value parses.

#include "FieldText.h"
#include "TNumIO2.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

static void check(const TNumIO2 &field)
{
    const QString text = field.text();
    // Aborting makes the fuzzer record the input that led to this text.
    if (!nevik::IsValidFieldText(text)) {
        std::fprintf(stderr, "invalid text after an edit: \"%s\"\n", qPrintable(text));
        std::abort();
    }
    if (std::isnan(nevik::ParseFieldNumber(text))) {
        std::fprintf(stderr, "text \"%s\" does not parse\n", qPrintable(text));
        std::abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_field_edit";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char starts[][8] = {"15.0", "", "-", "0,5", "7.10", "+12"};
    static const char keys[] = "0123456789.,+-ae /";
    // An empty input has no byte to choose the start from.
    if (size == 0)
        return 0;
    TNumIO2 field;
    // data[0] picks the decimal places (0 to 3) and, through data[0] / 4, one of the six start
    // texts.
    field.setFixPointDecPlaces(data[0] % 4);
    field.setText(QString::fromLatin1(starts[data[0] / 4 % std::size(starts)]));
    QLineEdit *edit = field.editor();

    // Each later byte is one edit: its low four bits pick the edit, its high bits the key or
    // modifiers.
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint8_t op = data[i];
        switch (op % 16) {
        case 0: case 1: case 2: case 3: case 4: case 5:
            // op / 16 is 0 to 15, so only the first 16 of the 18 key characters are typed here; op
            // 0x35 types '3'.
            QTest::keyClicks(edit, QString(QLatin1Char(keys[op / 16 % (sizeof keys - 1)])));
            break;
        case 6: QTest::keyClick(edit, Qt::Key_Backspace); break;
        case 7: QTest::keyClick(edit, Qt::Key_Delete); break;
        case 8: QTest::keyClick(edit, op & 16 ? Qt::Key_Home : Qt::Key_End); break;
        case 9: QTest::keyClick(edit, op & 16 ? Qt::Key_Left : Qt::Key_Right, op & 32 ? Qt::ShiftModifier : Qt::NoModifier); break;
        case 10: edit->selectAll(); break;
        case 11: QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier); break;
        case 12: QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier); break;
        case 13: {
            // Paste the next few bytes as text.
            const std::size_t n = std::min<std::size_t>(op / 16, size - i - 1);
            QString clip;
            for (std::size_t k = 1; k <= n; ++k)
                clip += QLatin1Char(keys[data[i + k] % (sizeof keys - 1)]);
            // The pasted bytes are consumed and not read again as edits.
            i += n;
            QGuiApplication::clipboard()->setText(clip);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            break;
        }
        // The keypad's period, a different key from the main one.
        case 14: QTest::keyClick(edit, Qt::Key_Period, Qt::KeypadModifier); break;
        // With bit 32 set this is Ctrl+Return or Ctrl+Z, the undo shortcut.
        case 15: QTest::keyClick(edit, op & 16 ? Qt::Key_Return : Qt::Key_Z, op & 32 ? Qt::ControlModifier : Qt::NoModifier); break;
        }
        // Checked after every edit, so the first bad step is the one reported.
        check(field);
    }
    return 0;
}
