// What one replot of the analysis's plots costs (the window replots at most
// every 100 ms while a sweep runs): a sweep read partly off its rational
// fit, drawn from the fit's 1,201-point curve with 20 solves marked, against
// the baseline of today's sweep of 100 solved points joined by lines,
// measured in the same run. Each replot sets the points and paints both
// plots into an image.

#include "AnalysisCharts.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A series resonance near 100 MHz.
std::complex<double> model(double f) { return {40 + f / 5, 2 * (f - 100)}; }

std::vector<electrical::NecPoint> logPoints(int count, int solvedEvery)
{
    std::vector<electrical::NecPoint> points;
    for (int i = 0; i < count; ++i) {
        const double f = 50 * std::pow(4.0, i / double(count - 1));
        electrical::NecPoint p{f, model(f), 1.0};
        p.solved = solvedEvery > 0 && i % solvedEvery == 0;
        points.push_back(p);
    }
    return points;
}

void replots(benchmark::State &state, const std::vector<electrical::NecPoint> &points,
             const std::vector<electrical::NecPoint> &curve)
{
    AnalysisCharts charts;
    charts.resize(700, 600);
    charts.reset(100, 50, 200);
    charts.show();
    QImage picture(charts.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        charts.setPoints(points, 50, curve);
        QPainter painter(&picture);
        charts.render(&painter);
    }
}

void BM_ReplotSolvedPoints(benchmark::State &state) { replots(state, logPoints(100, 1), {}); }

void BM_ReplotFitCurve(benchmark::State &state) { replots(state, logPoints(100, 5), logPoints(1201, 0)); }

} // namespace

BENCHMARK(BM_ReplotSolvedPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplotFitCurve)->Unit(benchmark::kMillisecond);
