/*
 * Tests TMemo, a plain-text editor, through the ways text enters it. Paste, drop and the context
 * menu all accept only non-empty text. A text with a long run that cannot be broken switches the
 * wrap mode to WrapAnywhere, and the mode follows the document back on undo and on new text. A
 * paste whose cost exceeds a budget is asked about first through the confirmLongInsert hook.
 * OpenMemo makes the protected mime-data entry points callable from the tests, and AnsweringMemo
 * replaces the question with a preset answer so that no dialog appears.
 */
#include "TMemo.h"

#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

// Opens the paste entry points that a key, a click or a drop ends in.
class OpenMemo : public TMemo {
public:
    using TMemo::canInsertFromMimeData;
    using TMemo::insertFromMimeData;
};

// Answers the question before a long insert and counts what it was asked.
class AnsweringMemo : public OpenMemo {
public:
    // The value confirmLongInsert returns, set by the test before pasting so that both Yes and No
    // can be driven without a dialog.
    bool answer = true;
    // Each character count the memo asked about, in order. An empty list means no question was
    // asked.
    QList<qsizetype> asked;

protected:
    // Records the count and returns the preset answer. longInsertIsAskedFirst expects the recorded
    // count to equal the size of the whole pasted text.
    bool confirmLongInsert(qsizetype characters) override
    {
        asked << characters;
        return answer;
    }
};

// Concatenates line times times, reserving the final size first because some rows build more than
// ten million characters. For example, repeated("123456\n", 1'500'000) gives 10,500,000
// characters, and a times of 0 gives an empty string.
QString repeated(const QString &line, qsizetype times)
{
    QString text;
    text.reserve(line.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        text += line;
    return text;
}

enum class Source { None, Empty, EmptyText, ImageOnly, Text };

// None returns nullptr, standing for a clipboard nobody owns. Empty is a QMimeData with no format,
// EmptyText holds an empty string as text, and ImageOnly carries only a 4x4 image. Only Text holds
// a non-empty text. The unique_ptr keeps the data alive through both calls in insertsOnlyText.
std::unique_ptr<QMimeData> makeSource(Source kind)
{
    if (kind == Source::None)
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    if (kind == Source::EmptyText)
        data->setText(QString());
    if (kind == Source::ImageOnly)
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
    if (kind == Source::Text)
        data->setText(QStringLiteral("pasted"));
    return data;
}

// A narrow 153x85 box that wraps at the widget width and has no horizontal scroll bar. Long lines
// must therefore wrap instead of scroll, which the two wrap tests rely on.
void sizeLikeTheWindow(QPlainTextEdit &memo)
{
    memo.resize(153, 85);
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace

// Registers Source so that QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Source)

class TstMemo : public QObject {
    Q_OBJECT

private slots:
    void insertsOnlyText_data();
    void insertsOnlyText();
    void dropWithoutTextInsertsNothing();
    void contextMenuPasteNeedsText();
    void longUnbreakableRun_data();
    void longUnbreakableRun();
    void wrapsAnywhereOnlyWhileALongRunIsThere();
    void longLinesStillWrapAtTheWidth();
    void wordsStillWrapAtWordBoundaries();
    void insertTakesLong_data();
    void insertTakesLong();
    void longInsertIsAskedFirst_data();
    void longInsertIsAskedFirst();
};

// Every row starts from "typed" with the caret at the end, so only a real text appends anything.
void TstMemo::insertsOnlyText_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no source: nobody owns the clipboard") << Source::None << "typed";
    QTest::newRow("a source without any format") << Source::Empty << "typed";
    QTest::newRow("an empty text") << Source::EmptyText << "typed";
    QTest::newRow("an image and no text") << Source::ImageOnly << "typed";
    QTest::newRow("a text is pasted at the caret") << Source::Text << "typedpasted";
}

void TstMemo::insertsOnlyText()
{
    QFETCH(Source, source);
    QFETCH(QString, expected);

    OpenMemo memo;
    memo.setPlainText(QStringLiteral("typed"));
    memo.moveCursor(QTextCursor::End);
    const std::unique_ptr<QMimeData> data = makeSource(source);
    // canInsertFromMimeData must agree with what insertFromMimeData does and must accept a null
    // pointer.
    QCOMPARE(memo.canInsertFromMimeData(data.get()), source == Source::Text);
    // Called even when the check above says no, so that the insert itself is shown to refuse.
    memo.insertFromMimeData(data.get());
    QCOMPARE(memo.toPlainText(), expected);
}

void TstMemo::dropWithoutTextInsertsNothing()
{
    TMemo memo;
    memo.setPlainText(QStringLiteral("typed"));
    memo.show();
    // The widget must be shown and exposed before drag events sent to its viewport are handled.
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QMimeData empty;
    const QPointF at(10, 10);
    // The enter event goes first because a drop is handled only after a drag has entered. The
    // QMimeData with no format stands for a dragged object that carries no text.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo.viewport(), &drop);
    QCOMPARE(memo.toPlainText(), QStringLiteral("typed"));
}

void TstMemo::contextMenuPasteNeedsText()
{
    TMemo memo;
    // A fresh standard menu is built on each call, because the menu's Paste state is fixed when it
    // is built. The caller owns the menu, hence the unique_ptr. Paste is found by the object name
    // Qt gives it.
    const auto pasteEnabled = [&memo] {
        std::unique_ptr<QMenu> menu(memo.createStandardContextMenu());
        const auto *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
        return paste && paste->isEnabled();
    };
    QGuiApplication::clipboard()->clear();
    QVERIFY(!memo.canPaste());
    QVERIFY(!pasteEnabled());
    // An image alone must leave both canPaste and the menu's Paste disabled, the same rule as for
    // mime data.
    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    QVERIFY(!memo.canPaste());
    QVERIFY(!pasteEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    QVERIFY(memo.canPaste());
    QVERIFY(pasteEnabled());
    // Cleared again so that later tests do not find the "x".
    QGuiApplication::clipboard()->clear();
}

void TstMemo::longUnbreakableRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // limit is exactly LongRunLength characters long. The first two boundary rows show that a run
    // of that length is not long and one more character is.
    const QString limit(TMemo::LongRunLength, u'x');
    QTest::newRow("coordinate rows") << QStringLiteral("0.0;7.5\n1.0;7.5") << false;
    QTest::newRow("a run of exactly the limit") << limit << false;
    QTest::newRow("one character over the limit") << limit + u'x' << true;
    QTest::newRow("over the limit after some words") << QStringLiteral("a b ") + limit + u'x' << true;
    // The QString(...) wrap turns the concatenation into a QString that the row can take.
    QTest::newRow("long, but broken by spaces") << QString(limit + u' ' + limit) << false;
    const QString under(TMemo::LongRunLength - 1, u'x');
    // Each piece is one character under the limit, so only the two hyphens keep the whole from
    // counting as one run.
    QTest::newRow("long, but hyphens may break it") << QString(under + u'-' + under + u'-' + under) << false;
    QTest::newRow("ideographs may break anywhere") << QString(3 * TMemo::LongRunLength, QChar(0x6C34)) << false;
    // A dot between digits gives no break, so this row is one run of 2 × LongRunLength + 1
    // characters.
    QTest::newRow("digits and dots do not break") << QString(limit + u'.' + limit) << true;
}

void TstMemo::longUnbreakableRun()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(TMemo::hasLongUnbreakableRun(text), expected);
}

void TstMemo::wrapsAnywhereOnlyWhileALongRunIsThere()
{
    // The wrap mode is checked after each step: default, paste, undo, redo and setPlainText. It
    // must follow what the document holds, not only the paste call.
    OpenMemo memo;
    memo.setPlainText(QStringLiteral("head\n"));
    QCOMPARE(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    memo.moveCursor(QTextCursor::End);
    QMimeData data;
    // 5000 characters with no break point at all.
    data.setText(QString(5000, u'y'));
    memo.insertFromMimeData(&data);
    QCOMPARE(memo.wordWrapMode(), QTextOption::WrapAnywhere);

    memo.undo();
    QCOMPARE(memo.toPlainText(), QStringLiteral("head\n"));
    QCOMPARE(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    memo.redo();
    QCOMPARE(memo.wordWrapMode(), QTextOption::WrapAnywhere);
    memo.setPlainText(QStringLiteral("rows"));
    QCOMPARE(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TstMemo::longLinesStillWrapAtTheWidth()
{
    TMemo memo;
    sizeLikeTheWindow(memo);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setPlainText(QString(20000, u'z'));
    const QTextBlock block = memo.document()->firstBlock();
    QTextLayout *layout = block.layout();
    // 20,000 characters with no break must still wrap into more than 100 lines, each no wider than
    // the viewport, except the last line, which the loop skips.
    QVERIFY(layout->lineCount() > 100);
    for (int i = 0; i + 1 < layout->lineCount(); ++i)
        QVERIFY(layout->lineAt(i).naturalTextWidth() <= memo.viewport()->width());
}

void TstMemo::wordsStillWrapAtWordBoundaries()
{
    TMemo memo;
    sizeLikeTheWindow(memo);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    memo.setPlainText(words);
    QTextLayout *layout = memo.document()->firstBlock().layout();
    QVERIFY(layout->lineCount() > 1);
    // Every line after the first must start just after a space, so plain words are not wrapped
    // anywhere.
    for (int i = 1; i < layout->lineCount(); ++i)
        QCOMPARE(words.at(layout->lineAt(i).textStart() - 1), u' ');
}

void TstMemo::insertTakesLong_data()
{
    // Lines cost 13 characters' worth each; 2.6 million is the budget.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // 101 short rows are far under the budget.
    QTest::newRow("listing of Length 100") << repeated(QStringLiteral("10.0;7.5\n"), 101) << false;
    // This row is over ten million characters yet stays under budget: 159,000 lines × 13 =
    // 2,067,000. It is the number of lines that weighs, not the total size.
    QTest::newRow("10 MB of 66-character lines") << repeated(QString(65, u'x') + u'\n', 159'000) << false;
    // 1,500,000 lines × 13 = 19,500,000, far over the budget.
    QTest::newRow("10 MB of short lines") << repeated(QStringLiteral("123456\n"), 1'500'000) << true;
    QTest::newRow("one line of 10,485,760 characters") << QString(10'485'760, u'q') << true;
    // A single line is held against 2.6 million on its own. 2,000,000 is under, and the next row
    // is one character over.
    QTest::newRow("one line of 2,000,000 characters") << QString(2'000'000, u'q') << false;
    QTest::newRow("one line of 2,600,001 characters") << QString(2'600'001, u'q') << true;
    // 190,000 × 13 = 2,470,000, under the budget, while the next row's 210,000 × 13 = 2,730,000 is
    // over.
    QTest::newRow("190,000 empty lines") << QString(190'000, u'\n') << false;
    QTest::newRow("210,000 empty lines") << QString(210'000, u'\n') << true;
    // Each CR LF must count as one line end, not two. As two, the row would cost 380,000 × 13 =
    // 4,940,000 and be over.
    QTest::newRow("190,000 CR LF line ends, one line each") << repeated(QStringLiteral("\r\n"), 190'000) << false;
    // A lone CR and a paragraph separator each count as a line end, as LF does.
    QTest::newRow("210,000 lone CRs") << QString(210'000, u'\r') << true;
    QTest::newRow("210,000 paragraph separators") << QString(210'000, QChar::ParagraphSeparator) << true;
    // Neither part is over alone, but together they are: 1,400,000 + 100,000 × 13 = 2,700,000.
    QTest::newRow("a long line and many lines together")
        << QString(QString(1'400'000, u'q') + QString(100'000, u'\n')) << true;
}

// A static check on the text alone, so no widget is created.
void TstMemo::insertTakesLong()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(TMemo::insertTakesLong(text), expected);
}

void TstMemo::longInsertIsAskedFirst_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("inserted");
    // 3,000,000 characters in one line is over the 2.6 million budget, so the question is asked.
    // The short row's answer of false is never consulted.
    const QString huge(3'000'000, u'q');
    QTest::newRow("a short text is not asked about") << QStringLiteral("0.0;7.5\n") << false << false << true;
    QTest::newRow("Yes inserts a long text") << huge << true << true << true;
    QTest::newRow("No inserts nothing") << huge << false << true << false;
}

void TstMemo::longInsertIsAskedFirst()
{
    QFETCH(QString, pasted);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, inserted);
    AnsweringMemo memo;
    memo.answer = answer;
    memo.setPlainText(QStringLiteral("typed"));
    memo.moveCursor(QTextCursor::End);
    QMimeData data;
    data.setText(pasted);
    memo.insertFromMimeData(&data);
    // Exactly one question per paste, carrying the pasted text's full size.
    QCOMPARE(memo.asked, asked ? QList<qsizetype>{pasted.size()} : QList<qsizetype>{});
    // No leaves "typed" untouched, and Yes appends the text at the caret.
    QCOMPARE(memo.toPlainText(), inserted ? QStringLiteral("typed") + pasted : QStringLiteral("typed"));
}

QTEST_MAIN(TstMemo)
#include "tst_memo.moc"
