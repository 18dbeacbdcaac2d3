// The whole window's commands as a user runs them, from the click to the
// painted picture, at the default element and at extreme Lengths.

#include "TNumIO2.h"
#include "TRChart.h"
#include "Unit1.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// The window with its error box answered, so a fault cannot block the run.
class QuietWindow : public TfrmMain {
public:
    QStringList errors;

protected:
    void showErrorBox(const QString &text) override { errors << text; }
};

void BM_DrawAtLength(benchmark::State &state)
{
    QuietWindow w;
    w.nioLen->setValue(double(state.range(0)));
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.rc->ClearGraf();
        QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    }
    state.counters["items"] = double(w.rc->itemCount());
    state.counters["errors"] = double(w.errors.size());
}
// 100000 cm is the longest Length measured: 2e8 items, about 5 GB.
BENCHMARK(BM_DrawAtLength)->Arg(30)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
