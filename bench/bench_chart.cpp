// The chart's paint costs as Draws accumulate, each against the reference
// painter that issues one drawLine per item, measured in the same run.

#include "Outline.h"
#include "TRChart.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const nevik::Path &outline()
{
    static const nevik::Path path = nevik::OutlinePath(15, 30);
    return path;
}

// What the Draw button does to the chart.
void draw(TRChart &c)
{
    outline().forEachStep([&](const nevik::PathStep &s) {
        if (s.kind == nevik::StepKind::MoveTo)
            c.MoveTo(s.point.x, s.point.y);
        else
            c.DrawTo(s.point.x, s.point.y);
        if (s.startsRun)
            c.setDataColor(QColor(0, 0, 255));
    });
    c.ShowGraf();
}

std::unique_ptr<TRChart> shownChart(int draws)
{
    auto c = std::make_unique<TRChart>();
    c->resize(1004, 502);
    c->Scale1X().setRangeHigh(30);
    c->Scale1Y().setRangeLow(-7.5);
    c->Scale1Y().setRangeHigh(7.5);
    c->show();
    QCoreApplication::processEvents();
    for (int i = 0; i < draws; ++i)
        draw(*c);
    c->repaint();
    return c;
}

template <class F> double millisecondsOf(F &&f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Median of a few runs: the reference is slow, so a handful is enough.
template <class F> double referenceMs(F &&f, int runs = 5)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.push_back(millisecondsOf(f));
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void report(benchmark::State &state, double totalMs, double naiveMs)
{
    const double perIteration = totalMs / double(state.iterations());
    state.counters["ms"] = perIteration;
    state.counters["naive_ms"] = naiveMs;
    state.counters["ratio"] = perIteration / naiveMs;
}

QImage renderedImage(const TRChart &c)
{
    QImage image(c.size(), QImage::Format_RGB32);
    QPainter p(&image);
    c.render(p, c.rect());
    return image;
}

// ShowGraf with nothing new: the cached picture is put on screen.
void BM_RepaintUnchanged(benchmark::State &state)
{
    auto c = shownChart(int(state.range(0)));
    c->setNaiveRendering(true);
    const double naive = referenceMs([&] { c->repaint(c->dataArea()); });
    c->setNaiveRendering(false);
    c->repaint();
    double total = 0;
    for (auto _ : state)
        total += millisecondsOf([&] { c->repaint(c->dataArea()); });
    report(state, total, naive);
    state.counters["items"] = double(c->itemCount());
    state.counters["bytes_per_item"] = double(c->listMemoryBytes()) / double(c->itemCount());
}

// The whole control painted from the whole list, as when the cache is invalid.
void BM_FullRedraw(benchmark::State &state)
{
    auto c = shownChart(int(state.range(0)));
    c->setNaiveRendering(true);
    const double naive = referenceMs([&] { benchmark::DoNotOptimize(renderedImage(*c)); });
    c->setNaiveRendering(false);
    double total = 0;
    for (auto _ : state)
        total += millisecondsOf([&] { benchmark::DoNotOptimize(renderedImage(*c)); });
    report(state, total, naive);
}

QImage renderedImageAt(const TRChart &c, qreal ratio)
{
    QImage image((QSizeF(c.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    c.render(p, c.rect());
    return image;
}

// The whole control painted from the whole list on a denser screen, its
// points on device pixels, against the same paint at one device pixel per
// pixel.
void BM_FullRedrawAtRatio(benchmark::State &state)
{
    auto c = shownChart(int(state.range(0)));
    const qreal ratio = qreal(state.range(1)) / 100;
    const double atOne = referenceMs([&] { benchmark::DoNotOptimize(renderedImageAt(*c, 1)); });
    double total = 0;
    for (auto _ : state)
        total += millisecondsOf([&] { benchmark::DoNotOptimize(renderedImageAt(*c, ratio)); });
    const double perIteration = total / double(state.iterations());
    state.counters["ms"] = perIteration;
    state.counters["at_1x_ms"] = atOne;
    state.counters["ratio"] = perIteration / atOne;
}

// One press of Draw: append a whole outline and show it.
void BM_Draw(benchmark::State &state)
{
    const int earlier = int(state.range(0)) - 1;
    auto c = shownChart(earlier);
    c->setNaiveRendering(true);
    const double naive = millisecondsOf([&] { draw(*c); });
    c->setNaiveRendering(false);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c->ClearGraf();
        for (int i = 0; i < earlier; ++i)
            draw(*c);
        c->repaint();
        state.ResumeTiming();
        total += millisecondsOf([&] { draw(*c); });
    }
    report(state, total, naive);
}

} // namespace

BENCHMARK(BM_RepaintUnchanged)->ArgName("draws")->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->ArgName("draws")->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawAtRatio)->ArgNames({"draws", "percent"})->ArgsProduct({{1, 10}, {150, 200}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw)->ArgName("press")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(10);
