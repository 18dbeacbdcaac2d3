#include "Outline.h"

#include <benchmark/benchmark.h>

using nevik::Extended;

// Both runs with their own cosines: the cost the mirrored path avoids.
static std::size_t twoPassSamples(Extended D, Extended L)
{
    std::size_t drawn = 0;
    const Extended R = nevik::div(D, 2);
    for (const Extended r : {R, nevik::div(nevik::mul(D, -1), 2)}) {
        double x = 0.0;
        const std::int64_t bound = nevik::Round(L);
        do {
            const Extended a = nevik::mul(nevik::div(nevik::mul(x, 90), L), nevik::DegToRad);
            const double y = nevik::toDouble(nevik::mul(r, nevik::cosine(a)));
            const Extended h = nevik::sub(x, nevik::sub(L, R));
            if (r > 0 ? h < y : y < -h)
                ++drawn;
            x = nevik::toDouble(nevik::add(x, 0.001L));
        } while (Extended(bound) > x);
    }
    return drawn;
}

static void BM_OutlinePath(benchmark::State &state)
{
    std::size_t steps = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const nevik::Path path = nevik::OutlinePath(15, 30);
        steps = path.size();
        bytes = path.upperRun().capacity() * sizeof(nevik::Point);
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = double(steps);
    state.counters["bytes_per_step"] = double(bytes) / double(steps);
}
BENCHMARK(BM_OutlinePath)->Unit(benchmark::kMillisecond);

static void BM_OutlinePathTwoPassBaseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(twoPassSamples(15, 30));
}
BENCHMARK(BM_OutlinePathTwoPassBaseline)->Unit(benchmark::kMillisecond);

static void BM_OutlinePathVisitSteps(benchmark::State &state)
{
    const nevik::Path path = nevik::OutlinePath(15, 30);
    for (auto _ : state) {
        double sum = 0;
        path.forEachStep([&](const nevik::PathStep &s) { sum += s.point.y; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OutlinePathVisitSteps)->Unit(benchmark::kMicrosecond);

// A wide element meets its chamfer after 900 cm of a 100,000 cm length: the
// samples past the meeting point cannot be drawn and are not computed.
static void BM_OutlinePathEarlyMeeting(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nevik::OutlinePath(2e9L, 1e5L).size());
}
BENCHMARK(BM_OutlinePathEarlyMeeting)->Unit(benchmark::kMillisecond);

static void BM_CoordinateRows(benchmark::State &state)
{
    for (auto _ : state) {
        const nevik::RowList rows = nevik::CoordinateRows(15, 30);
        benchmark::DoNotOptimize(rows.rows.data());
    }
}
BENCHMARK(BM_CoordinateRows)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
