/*
 * Times the outline model under Google Benchmark, each measure set against a baseline in the same
 * run: a stored Path built and then walked, coordinate rows, the cosine over a default Draw's
 * angles, and both runs streamed to a sink. twoPassSamples and the cosl baseline redo work the
 * model avoids: one computes each run's cosines separately, the other takes every cosine through
 * cosine() times the radius rather than scaledCosine. Counters report steps, bytes per step and
 * time per cosine.
 */
#include "Outline.h"
#include "OutlineStream.h"
#include "TaperCosine.h"

#include <benchmark/benchmark.h>

using nevik::Extended;

// Both runs with their own cosines: the cost the mirrored path avoids.
static std::size_t twoPassSamples(Extended D, Extended L)
{
    std::size_t drawn = 0;
    // Loops over +R and then -R, so the lower run computes every cosine again instead of mirroring
    // the upper one.
    const Extended R = nevik::div(D, 2);
    for (const Extended r : {R, nevik::div(nevik::mul(D, -1), 2)}) {
        double x = 0.0;
        // The do-while takes at least one sample, even when L rounds to 0.
        const std::int64_t bound = nevik::Round(L);
        do {
            const Extended a = nevik::mul(nevik::div(nevik::mul(x, 90), L), nevik::DegToRad);
            const double y = nevik::toDouble(nevik::mul(r, nevik::cosine(a)));
            // h is x minus (L - R); at D 15, L 30 that is x - 22.5, so at x = 0, h = -22.5 against
            // y = 7.5 and the sample counts.
            const Extended h = nevik::sub(x, nevik::sub(L, R));
            // The lower run's test mirrors the upper one: with r negative, y < -h is h < -y.
            if (r > 0 ? h < y : y < -h)
                ++drawn;
            // A 0.001 step kept as a double gives about 30,000 samples a run at Length 30.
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
        // Capacity rather than size, so the counter includes the vector's spare room; divided by
        // the step count below.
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
    // Built once outside the loop, so only the visit is timed.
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

// The taper's angles of a default Draw, for the cosine alone.
static std::vector<Extended> defaultAngles()
{
    std::vector<Extended> angles;
    // The same 0.001 step up to the default Length 30; x * 90 / 30 degrees goes from 0 toward a
    // right angle.
    for (double x = 0.0; 30 > x; x = nevik::toDouble(nevik::add(x, 0.001L)))
        angles.push_back(nevik::mul(nevik::div(nevik::mul(x, 90), 30), nevik::DegToRad));
    return angles;
}

static void BM_ScaledCosine(benchmark::State &state)
{
    const std::vector<Extended> angles = defaultAngles();
    for (auto _ : state) {
        double sum = 0;
        for (const Extended a : angles)
            sum += nevik::scaledCosine(7.5L, a);
        benchmark::DoNotOptimize(sum);
    }
    // The iteration-invariant rate multiplies the angle count by the iterations and divides by
    // time; kInvert turns that into time per cosine.
    state.counters["ns_per_cosine"] = benchmark::Counter(double(angles.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaledCosine)->Unit(benchmark::kMicrosecond);

// The same values through cosl: what the series replaces.
static void BM_ScaledCosineCoslBaseline(benchmark::State &state)
{
    const std::vector<Extended> angles = defaultAngles();
    for (auto _ : state) {
        double sum = 0;
        for (const Extended a : angles)
            sum += nevik::toDouble(nevik::mul(7.5L, nevik::cosine(a)));
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_cosine"] = benchmark::Counter(double(angles.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaledCosineCoslBaseline)->Unit(benchmark::kMicrosecond);

// Both runs streamed to a consumer that keeps nothing: the model's whole
// share of a Draw.
struct CountingSink {
    std::size_t steps = 0;
    // Both kinds of step just count, so the time is the model's alone.
    void moveTo(nevik::Point, bool) { ++steps; }
    void lineTo(nevik::Point) { ++steps; }
};

static void BM_StreamOutlinePath(benchmark::State &state)
{
    std::size_t steps = 0;
    for (auto _ : state) {
        CountingSink sink;
        // range(0) is the Length, 30 or 1000; Unlimited sets no cap on the steps.
        nevik::StreamOutlinePath(15, Extended(state.range(0)), nevik::Unlimited, sink);
        steps = sink.steps;
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_StreamOutlinePath)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
