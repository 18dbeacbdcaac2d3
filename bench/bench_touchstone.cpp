// Reading an analyser's largest sweep, 10,001 points, as a NanoVNA saves it
// (Hz, RI, CR LF): the text alone, the file from disk, and against them in
// the same run the small reader the project's own files were read with
// (parseTouchstone), on the same text.

#include "Touchstone.h"
#include "TouchstoneReader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string analyserSweep()
{
    std::string text = "! NanoVNA sweep\r\n# HZ S RI R 50\r\n";
    char line[120];
    for (int i = 0; i < 10001; ++i) {
        const double f = 50e6 + i * 25e3;
        const double phase = i * 0.002;
        std::snprintf(line, sizeof line, "%.0f %.9e %.9e\r\n", f, 0.6 * std::cos(phase), -0.6 * std::sin(phase));
        text += line;
    }
    return text;
}

void BM_ReadText(benchmark::State &state)
{
    const std::string text = analyserSweep();
    for (auto _ : state)
        benchmark::DoNotOptimize(electrical::readTouchstone(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

void BM_ReadFile(benchmark::State &state)
{
    const std::string path = "bench_touchstone_sweep.s1p";
    std::ofstream(path, std::ios::binary) << analyserSweep();
    for (auto _ : state)
        benchmark::DoNotOptimize(electrical::readTouchstoneFile(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

void BM_BaselineParseTouchstone(benchmark::State &state)
{
    const std::string text = analyserSweep();
    for (auto _ : state)
        benchmark::DoNotOptimize(electrical::parseTouchstone(text));
}
BENCHMARK(BM_BaselineParseTouchstone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
