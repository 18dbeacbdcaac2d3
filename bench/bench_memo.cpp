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
BENCHMARK(BM_PasteOrdinaryLines<QPlainTextEdit>)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOrdinaryLines<TMemo>)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
