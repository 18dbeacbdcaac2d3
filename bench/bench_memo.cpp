// Pasting into the memo and showing the result, against the stock
// QPlainTextEdit with the same settings: one long line without a break
// opportunity, and a long text of ordinary lines.

#include "TMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The memo with the question before a long paste answered at once: Yes
// times the whole paste, No the time until the window is free again.
template <bool Yes>
class AnsweredMemo : public TMemo {
protected:
    bool confirmLongInsert(qsizetype) override { return Yes; }
};
using YesMemo = AnsweredMemo<true>;
using NoMemo = AnsweredMemo<false>;

template <class Memo>
std::unique_ptr<QPlainTextEdit> shownMemo()
{
    auto memo = std::make_unique<Memo>();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    memo->setFont(font);
    memo->setGeometry(0, 0, 153, 85);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    memo->show();
    QCoreApplication::processEvents();
    return memo;
}

QString oneLongLine(qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(u'a' + char16_t(i * 7 % 26));
    return text;
}

QString ordinaryLines(qsizetype length)
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog; 12.5;7.25 and more.\n");
    QString text;
    text.reserve(length + line.size());
    while (text.size() < length)
        text += line;
    text.truncate(length);
    return text;
}

// Lines of 1 to 12 characters, the most blocks a text of this size makes
// short of empty lines.
QString shortLines(qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    qsizetype untilBreak = 1;
    for (qsizetype i = 0; i < length; ++i) {
        if (--untilBreak == 0) {
            text[i] = u'\n';
            untilBreak = 2 + i % 12;
        } else {
            text[i] = QChar(u'0' + char16_t(i % 10));
        }
    }
    return text;
}

// Ordinary lines, short lines and runs of 100,000 characters without a break,
// in turn.
QString mixedText(qsizetype length)
{
    const QString parts[] = {ordinaryLines(300000), shortLines(100000), oneLongLine(100000) + u'\n'};
    QString text;
    text.reserve(length);
    for (std::size_t i = 0; text.size() < length; ++i)
        text += parts[i % std::size(parts)];
    text.truncate(length);
    return text;
}

template <class Memo>
void pasteAndShow(benchmark::State &state, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QPlainTextEdit> memo = shownMemo<Memo>();
        state.ResumeTiming();
        memo->paste();
        memo->repaint();
        state.PauseTiming();
        memo.reset();
        state.ResumeTiming();
    }
    state.counters["chars"] = double(text.size());
}

template <class Memo>
void BM_PasteOneLongLine(benchmark::State &state)
{
    pasteAndShow<Memo>(state, oneLongLine(state.range(0)));
}

template <class Memo>
void BM_PasteOrdinaryLines(benchmark::State &state)
{
    pasteAndShow<Memo>(state, ordinaryLines(state.range(0)));
}

// The stock box takes minutes beyond 200,000 characters.
BENCHMARK(BM_PasteOneLongLine<QPlainTextEdit>)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOneLongLine<TMemo>)
    ->Arg(50000)->Arg(200000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
template <class Memo>
void BM_PasteShortLines(benchmark::State &state)
{
    pasteAndShow<Memo>(state, shortLines(state.range(0)));
}

template <class Memo>
void BM_PasteMixedText(benchmark::State &state)
{
    pasteAndShow<Memo>(state, mixedText(state.range(0)));
}

BENCHMARK(BM_PasteOrdinaryLines<QPlainTextEdit>)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOrdinaryLines<TMemo>)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);
// Ten megabytes of each shape: the window is to answer within 2 s, which
// the question before the paste does where the paste itself cannot.
BENCHMARK(BM_PasteOneLongLine<NoMemo>)->Arg(10485760)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteShortLines<NoMemo>)->Arg(10485760)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteMixedText<NoMemo>)->Arg(10485760)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOneLongLine<YesMemo>)->Arg(10485760)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteShortLines<QPlainTextEdit>)->Arg(10485760)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteShortLines<YesMemo>)->Arg(10485760)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteMixedText<YesMemo>)->Arg(10485760)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
