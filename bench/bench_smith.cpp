// Drawing a 10,001-point measurement: in the Smith chart alone, and through
// AnalysisCharts::setMeasurement in its impedance (R, X, |Z|) and Smith
// views, each against one stock Qt Charts QLineSeries of the same points
// replaced and repainted, measured in the same run.

#include "AnalysisCharts.h"
#include "SmithChart.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QTabWidget>
#include <QValueAxis>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Points = 10001;

// A dipole measured from 1 to 30 MHz: X rises through zero near 14 MHz.
const std::vector<electrical::NecPoint> &measured()
{
    static const std::vector<electrical::NecPoint> points = [] {
        std::vector<electrical::NecPoint> p;
        for (int i = 0; i < Points; ++i) {
            const double f = 1 + 29.0 * i / (Points - 1);
            p.push_back({f, {20 + 3 * f + 0.1 * f * f, 60 * (f - 14) - 400 / f}, 1.0});
        }
        return p;
    }();
    return points;
}

template <class F>
double millisecondsOf(F &&f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

template <class F>
double medianMs(F &&f, int runs = 7)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.push_back(millisecondsOf(f));
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The baseline: one stock QLineSeries on a logarithmic frequency axis,
// replaced by the measurement's R and repainted.
double stockSeriesMs()
{
    auto *chart = new QChart;
    auto *x = new QLogValueAxis(chart);
    auto *y = new QValueAxis(chart);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    x->setRange(1, 30);
    y->setRange(0, 200);
    auto *series = new QLineSeries(chart);
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(700, 560);
    view.show();
    QCoreApplication::processEvents();
    QList<QPointF> points;
    for (const electrical::NecPoint &p : measured())
        points.append({p.frequencyMHz, p.z.real()});
    return medianMs([&] {
        series->replace(points);
        QCoreApplication::processEvents();
        view.repaint();
    });
}

double baselineMs()
{
    static const double ms = stockSeriesMs();
    return ms;
}

void report(benchmark::State &state, double totalMs)
{
    const double perIteration = totalMs / double(state.iterations());
    state.counters["ms"] = perIteration;
    state.counters["stock_series_ms"] = baselineMs();
    state.counters["ratio"] = perIteration / baselineMs();
}

std::vector<SmithSample> samples()
{
    std::vector<SmithSample> s;
    for (const electrical::NecPoint &p : measured())
        s.push_back({p.frequencyMHz, p.z});
    return s;
}

// The Smith chart alone: the curve set and painted.
void BM_SmithChartCurve(benchmark::State &state)
{
    baselineMs();
    SmithChart chart;
    chart.resize(700, 560);
    chart.show();
    QCoreApplication::processEvents();
    const std::vector<SmithSample> curve = samples();
    double total = 0;
    for (auto _ : state)
        total += millisecondsOf([&] {
            chart.setCurves({{QStringLiteral("measured"), QColor(215, 100, 0), SmithCurve::Kind::Impedance, curve}});
            chart.repaint();
        });
    report(state, total);
}

// setMeasurement as the window calls it, with the view shown repainted:
// every view's series are made (R, X, |Z|, the SWR's runs, the Smith
// curve), whichever shows.
void BM_SetMeasurement(benchmark::State &state)
{
    baselineMs();
    const auto view = AnalysisCharts::View(state.range(0));
    AnalysisCharts charts;
    charts.resize(700, 600);
    charts.reset(14, 1, 30);
    charts.setView(view);
    charts.show();
    QCoreApplication::processEvents();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        charts.setMeasurement({}, QString());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        total += millisecondsOf([&] {
            charts.setMeasurement(measured(), QStringLiteral("measured.s1p"));
            QCoreApplication::processEvents();
            charts.views()->currentWidget()->repaint();
        });
    }
    report(state, total);
}

} // namespace

BENCHMARK(BM_SmithChartCurve)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SetMeasurement)
    ->ArgName("view")
    ->Arg(int(AnalysisCharts::View::Impedance))
    ->Arg(int(AnalysisCharts::View::Smith))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
