// The whole window's commands as a user runs them, from the click to the
// painted picture, at the default element and at extreme Lengths.

#include "BenchWindow.h"
#include "LongWork.h"
#include "Outline.h"
#include "OutlineSinks.h"
#include "OutlineStream.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "Unit1.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>

#include <malloc.h>
#include <string>
#include <vector>

namespace {

// One Draw as the user makes it, by a click on the button.
void clickDraw(TfrmMain &w) { QTest::mouseClick(w.btnDraw, Qt::LeftButton); }

// A Draw, repeated on an emptied chart at the given Length. Emptying the
// chart (and giving the last Draw's memory back) is a Length edit's work,
// not the Draw's, and is left out of the time.
template <void (*draw)(TfrmMain &)>
void drawRepeatedly(benchmark::State &state)
{
    QuietWindow w;
    w.nioLen->setValue(double(state.range(0)));
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        w.rc->ClearGraf();
        state.ResumeTiming();
        draw(w);
    }
    state.counters["items"] = double(w.rc->itemCount());
    state.counters["errors"] = double(w.errors.size());
}

void BM_DrawAtLength(benchmark::State &state) { drawRepeatedly<clickDraw>(state); }
// 100000 cm is the longest Length measured: 2e8 items, about 5 GB.
BENCHMARK(BM_DrawAtLength)->Arg(30)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reference a streamed Draw replaces: the whole path computed and kept
// first, then copied into the chart step by step, then shown.
void drawStoredPath(TfrmMain &w)
{
    const nevik::Extended L = w.nioLen->Value();
    const std::size_t room = w.rc->itemCapacityLimit() - std::min(w.rc->itemCount(), w.rc->itemCapacityLimit());
    const nevik::Path path = nevik::OutlinePath(w.nioDia->Value(), L, room / 2);
    path.forEachStep([&w](const nevik::PathStep &step) {
        if (step.kind == nevik::StepKind::MoveTo) {
            w.rc->MoveTo(step.point.x, step.point.y);
            if (step.startsRun)
                w.rc->setDataColor(QColor(0, 0, 255));
        } else {
            w.rc->DrawTo(step.point.x, step.point.y);
        }
    });
    w.rc->ShowGraf();
}

void BM_DrawStoredPathBaseline(benchmark::State &state) { drawRepeatedly<drawStoredPath>(state); }
BENCHMARK(BM_DrawStoredPathBaseline)->Arg(30)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The gain of mirroring alone: the Draw's own chart sink, once as it is,
// reading the upper run back from the chart, once hiding its mirrorLines so
// that the lower run's cosines are computed again; nothing else differs.
struct Recomputing {
    ChartOutline &sink;
    void moveTo(nevik::Point p, bool startsRun) { sink.moveTo(p, startsRun); }
    void lineTo(nevik::Point p) { sink.lineTo(p); }
    void progress(double done) { sink.progress(done); }
};

template <bool mirrored>
void drawStreamed(TfrmMain &w)
{
    const std::size_t room = w.rc->itemCapacityLimit() - std::min(w.rc->itemCount(), w.rc->itemCapacityLimit());
    LongWork work(&w, QStringLiteral("Drawing the outline"));
    ChartOutline sink(w.rc, QColor(0, 0, 255), &work);
    if constexpr (mirrored)
        nevik::StreamOutlinePath(w.nioDia->Value(), w.nioLen->Value(), room / 2, sink);
    else
        nevik::StreamOutlinePath(w.nioDia->Value(), w.nioLen->Value(), room / 2, Recomputing{sink});
    w.rc->ShowGraf();
}

void BM_DrawStreamMirrored(benchmark::State &state) { drawRepeatedly<drawStreamed<true>>(state); }
void BM_DrawStreamRecomputedBaseline(benchmark::State &state) { drawRepeatedly<drawStreamed<false>>(state); }
BENCHMARK(BM_DrawStreamMirrored)->Arg(30)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawStreamRecomputedBaseline)->Arg(30)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The Draw as it was before streaming and the series cosine: every cosine
// through cosl, the upper run kept whole, both runs then copied into the
// chart, then shown. The same items as a Draw.
void drawWithCosl(TfrmMain &w)
{
    using nevik::Extended;
    const Extended D = w.nioDia->Value();
    const Extended L = w.nioLen->Value();
    const Extended R = nevik::div(D, 2);
    std::vector<nevik::Point> upper;
    double x = 0.0;
    const std::int64_t bound = nevik::Round(L);
    bool drawn = false;
    do {
        const Extended a = nevik::mul(nevik::div(nevik::mul(x, 90), L), nevik::DegToRad);
        const double y = nevik::toDouble(nevik::mul(R, nevik::cosine(a)));
        if (nevik::sub(x, nevik::sub(L, R)) < y) {
            upper.push_back({x, y});
            drawn = true;
        } else if (drawn) {
            break;
        }
        x = nevik::toDouble(nevik::add(x, 0.001L));
    } while (Extended(bound) > x);
    const double r = nevik::toDouble(R);
    for (const double sign : {1.0, -1.0}) {
        w.rc->MoveTo(0, sign * r);
        w.rc->setDataColor(QColor(0, 0, 255));
        for (const nevik::Point &p : upper)
            w.rc->DrawTo(p.x, sign * p.y);
    }
    w.rc->MoveTo(upper.back().x, upper.back().y);
    w.rc->DrawTo(double(L), r);
    w.rc->DrawTo(double(L), -r);
    w.rc->DrawTo(upper.back().x, -upper.back().y);
    w.rc->ShowGraf();
}

void BM_DrawCoslStoredPathBaseline(benchmark::State &state) { drawRepeatedly<drawWithCosl>(state); }
BENCHMARK(BM_DrawCoslStoredPathBaseline)->Arg(30)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Writing 5 to clear_refs starts a new peak of the resident set from its
// current size.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Peak memory of one Draw over what the chart's list grew by, streamed and
// with the stored path (the baseline), at Length 10000.
void peakOfDraw(benchmark::State &state, bool streamed)
{
    QuietWindow w;
    w.nioLen->setValue(10000);
    w.show();
    QCoreApplication::processEvents();
    double peakOverGrowth = 0;
    double growthMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.rc->ClearGraf();
        QCoreApplication::processEvents();
        // What the last Draw freed goes back to the system, so that the
        // peak counts this Draw's memory from nothing.
        malloc_trim(0);
        const std::size_t listBefore = w.rc->listMemoryBytes();
        resetPeak();
        const long long before = statusBytes("VmRSS:");
        state.ResumeTiming();
        if (streamed)
            QTest::mouseClick(w.btnDraw, Qt::LeftButton);
        else
            drawStoredPath(w);
        state.PauseTiming();
        const long long peak = statusBytes("VmHWM:");
        const double growth = double(w.rc->listMemoryBytes() - listBefore);
        peakOverGrowth = double(peak - before) / growth;
        growthMB = growth / 1e6;
        state.ResumeTiming();
    }
    state.counters["peak_over_list_growth"] = peakOverGrowth;
    state.counters["list_growth_MB"] = growthMB;
    state.counters["bytes_per_item"] = growthMB * 1e6 / double(w.rc->itemCount());
}

void BM_DrawPeakMemory(benchmark::State &state) { peakOfDraw(state, true); }
void BM_DrawPeakMemoryStoredPathBaseline(benchmark::State &state) { peakOfDraw(state, false); }
BENCHMARK(BM_DrawPeakMemory)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPeakMemoryStoredPathBaseline)->Iterations(2)->Unit(benchmark::kMillisecond);

// The fiftieth press, with the 49 outlines before it still in the chart.
void BM_DrawFiftiethPress(benchmark::State &state)
{
    QuietWindow w;
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        w.rc->ClearGraf();
        for (int i = 0; i < 49; ++i)
            QTest::mouseClick(w.btnDraw, Qt::LeftButton);
        state.ResumeTiming();
        QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    }
    state.counters["items"] = double(w.rc->itemCount());
}
BENCHMARK(BM_DrawFiftiethPress)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CalcValuesAtLength(benchmark::State &state)
{
    QuietWindow w;
    w.nioLen->setValue(double(state.range(0)));
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        QTest::mouseClick(w.btn1ProCent, Qt::LeftButton);
    state.counters["errors"] = double(w.errors.size());
}
BENCHMARK(BM_CalcValuesAtLength)->Arg(30)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
