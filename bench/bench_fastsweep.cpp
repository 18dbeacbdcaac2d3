// The default element's whole analysis, start to finished, with the sweep
// that solves only where the rational fit needs it against the sweep that
// solves every band frequency, in the same run; on 8 processes and on 2;
// with the time to the first figure, to the sweep's last point and to the
// resonance, and the band frequencies solved, as counters (the rest of the
// whole is the check on the finer grid).
// And one nec2c process on the direct sweep's saved deck.
#include "NecAnalysis.h"
#include "OneNec2c.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace electrical;

namespace {

constexpr double EnteredMHz = 7.1;

struct Timed {
    double firstFigure = 0, sweep = 0, resonance = 0, whole = 0;
    int solved = 0;
    QString deck;
    bool failed = false;
};

Timed analyse(const DipoleShape &s, NecAnalysis::SweepMode mode, int processes)
{
    NecAnalysis a;
    a.setSweepMode(mode);
    a.setProcessLimit(processes);
    QEventLoop loop;
    Timed t;
    QElapsedTimer clock;
    QObject::connect(&a, &NecAnalysis::failed, &loop, [&] {
        t.failed = true;
        loop.quit();
    });
    QObject::connect(&a, &NecAnalysis::finished, &loop, &QEventLoop::quit);
    QObject::connect(&a, &NecAnalysis::enteredReady, [&] { t.firstFigure = clock.nsecsElapsed() * 1e-9; });
    const Band band = defaultBand(s, EnteredMHz);
    QObject::connect(&a, &NecAnalysis::pointReady, [&](const NecPoint &p) {
        t.solved += p.solved ? 1 : 0;
        if (a.points().size() == std::size_t(band.points))
            t.sweep = clock.nsecsElapsed() * 1e-9;
    });
    QObject::connect(&a, &NecAnalysis::resonance, [&] { t.resonance = clock.nsecsElapsed() * 1e-9; });
    clock.start();
    a.start(s, EnteredMHz, band);
    loop.exec();
    t.whole = clock.nsecsElapsed() * 1e-9;
    t.deck = a.deck();
    return t;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

DipoleShape shape(const benchmark::State &state)
{
    DipoleShape s;
    s.layout = state.range(2) ? FeedLayout::FlaredEnds : FeedLayout::WideEdges;
    return s;
}

// Arguments: adaptive (1) or direct (0), the process limit, flared ends (1)
// or wide edges (0).
void BM_WholeAnalysis(benchmark::State &state)
{
    const auto mode = state.range(0) ? NecAnalysis::SweepMode::Adaptive : NecAnalysis::SweepMode::Direct;
    std::vector<double> first, sweep, resonance;
    int solved = 0;
    for (auto _ : state) {
        const Timed t = analyse(shape(state), mode, int(state.range(1)));
        if (t.failed)
            return state.SkipWithError("the analysis failed");
        state.SetIterationTime(t.whole);
        first.push_back(t.firstFigure);
        sweep.push_back(t.sweep);
        resonance.push_back(t.resonance);
        solved = t.solved;
    }
    // Medians: the wall time on a shared machine swings by half either way.
    state.counters["first_figure_s"] = median(first);
    state.counters["sweep_s"] = median(sweep);
    state.counters["resonance_s"] = median(resonance);
    state.counters["solves"] = solved;
}

// The baseline: the direct sweep's deck, as the analysis saves it, solved
// by one nec2c process.
void BM_OneProcessDirectDeck(benchmark::State &state)
{
    const Timed run = analyse(shape(state), NecAnalysis::SweepMode::Direct, 8);
    const QByteArray deck = run.deck.toUtf8();
    timeOneNec2c(state, deck);
}

} // namespace

BENCHMARK(BM_WholeAnalysis)
    ->ArgNames({"adaptive", "processes", "flared"})
    ->ArgsProduct({{1, 0}, {8, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OneProcessDirectDeck)
    ->ArgNames({"", "", "flared"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
