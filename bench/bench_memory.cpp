// Memory given back once the drawing list is erased: the resident size at
// start-up, after 50 Draws and after the Length keystroke that erases them,
// and the same list freed with and without asking the allocator for its
// pages (the baseline).

#include "BenchWindow.h"
#include "ChartStore.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

double residentMB() { return double(statusBytes("VmRSS:")) / (1024 * 1024); }

// Runs first, so that its start-up figure is the program's own.
void BM_ResidentAfterEraseOfFiftyDraws(benchmark::State &state)
{
    for (auto _ : state) {
        QuietWindow w;
        w.show();
        QCoreApplication::processEvents();
        const double start = residentMB();
        for (int i = 0; i < 50; ++i)
            QTest::mouseClick(w.btnDraw, Qt::LeftButton);
        QCoreApplication::processEvents();
        const double drawn = residentMB();
        const std::size_t items = w.rc->itemCount();
        w.nioLen->editor()->setFocus();
        QTest::keyClick(w.nioLen->editor(), Qt::Key_End);
        QTest::keyClick(w.nioLen->editor(), Qt::Key_Backspace);
        QCoreApplication::processEvents();
        const double erased = residentMB();
        if (w.rc->itemCount() != 0 || !w.errors.isEmpty())
            state.SkipWithError("the keystroke did not erase the list");
        state.counters["start_MB"] = start;
        state.counters["drawn_MB"] = drawn;
        state.counters["erased_MB"] = erased;
        state.counters["erased_over_start"] = erased / start;
        state.counters["items"] = double(items);
    }
}
BENCHMARK(BM_ResidentAfterEraseOfFiftyDraws)->Iterations(1)->Unit(benchmark::kMillisecond);

// The list of 50 default Draws filled and freed by the chart's own release,
// or, as the baseline, by destroying its blocks.
void freeFilledList(benchmark::State &state, bool release)
{
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0); // what an earlier row freed is not counted here
        const double start = residentMB();
        chart::ChartStore store;
        // Between Draws the window allocates a little and keeps it (its
        // repaints, its dialogs): such blocks pin the list's pages between
        // them, which freeing alone then cannot give back.
        std::vector<std::unique_ptr<char[]>> pins;
        pins.reserve(50);
        store.append(false, 0, 0, {Qt::blue, Qt::SolidLine, 4});
        for (int i = 1; i < 50 * 60'000; ++i) {
            store.append(true, i, i);
            if (i % 60'000 == 0)
                pins.push_back(std::make_unique<char[]>(4096));
        }
        const double filled = residentMB();
        chart::ChartStore::Blocks blocks = store.clear();
        state.ResumeTiming();
        if (release)
            chart::ChartStore::release(blocks);
        else
            chart::ChartStore::Blocks().swap(blocks);
        state.PauseTiming();
        const double freed = residentMB();
        state.counters["list_MB"] = filled - start;
        state.counters["kept_MB"] = freed - start;
        state.ResumeTiming();
    }
}

void BM_FreeDrawingList(benchmark::State &state) { freeFilledList(state, true); }
void BM_FreeDrawingListPlainBaseline(benchmark::State &state) { freeFilledList(state, false); }
BENCHMARK(BM_FreeDrawingList)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeDrawingListPlainBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
