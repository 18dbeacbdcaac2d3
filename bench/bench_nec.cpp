// The electrical analysis of the default element over its default sweep:
// how soon the figure at the entered frequency comes, and the whole band,
// with nec2c processes run side by side; against one nec2c process solving
// the same deck, in the same run.
#include "Deck.h"
#include "NecAnalysis.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace electrical;

namespace {

constexpr double EnteredMHz = 7.1;

DipoleSpec spec(const benchmark::State &state)
{
    DipoleSpec s;
    s.layout = state.range(0) ? FeedLayout::FlaredEnds : FeedLayout::WideEdges;
    return s;
}

// Seconds from the start until `stage` says the analysis has got far
// enough; the rest of the analysis is cancelled.
template <class Connect>
double timeUntil(const DipoleSpec &s, Connect connectStage, benchmark::State &state)
{
    NecAnalysis a;
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&a, &NecAnalysis::failed, &loop, [&] { failed = true; loop.quit(); });
    connectStage(a, loop);
    QElapsedTimer t;
    t.start();
    a.start(s, EnteredMHz, defaultBand(s, EnteredMHz));
    loop.exec();
    const double seconds = t.nsecsElapsed() * 1e-9;
    a.cancel();
    if (failed)
        state.SkipWithError("the analysis failed");
    return seconds;
}

void BM_ParallelFirstFigure(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timeUntil(
            spec(state),
            [](NecAnalysis &a, QEventLoop &loop) { QObject::connect(&a, &NecAnalysis::enteredReady, &loop, &QEventLoop::quit); },
            state));
}

void BM_ParallelWholeSweep(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timeUntil(
            spec(state),
            [](NecAnalysis &a, QEventLoop &loop) {
                QObject::connect(&a, &NecAnalysis::pointReady, &loop, [&a, &loop] {
                    if (a.points().size() == std::size_t(defaultBand(DipoleSpec{}, EnteredMHz).points))
                        loop.quit();
                });
            },
            state));
}

// The baseline: the sweep's own deck, as the analysis ran it, solved by
// one nec2c process.
void BM_OneProcessWholeSweep(benchmark::State &state)
{
    const DipoleSpec s = spec(state);
    NecAnalysis a;
    QEventLoop loop;
    QObject::connect(&a, &NecAnalysis::resonance, &loop, &QEventLoop::quit);
    QObject::connect(&a, &NecAnalysis::failed, &loop, &QEventLoop::quit);
    a.start(s, EnteredMHz, defaultBand(s, EnteredMHz));
    loop.exec();
    a.cancel();
    const QByteArray deck = a.deck().toUtf8();
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("sweep.nec")), out = dir.filePath(QStringLiteral("sweep.out"));
    QFile f(in);
    if (deck.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(deck) != deck.size())
        return state.SkipWithError("no deck");
    f.close();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("nec2c"), {QStringLiteral("-i"), in, QStringLiteral("-o"), out});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            return state.SkipWithError("nec2c failed");
        state.SetIterationTime(t.nsecsElapsed() * 1e-9);
    }
}

} // namespace

BENCHMARK(BM_ParallelFirstFigure)->ArgName("flared")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParallelWholeSweep)->ArgName("flared")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneProcessWholeSweep)->ArgName("flared")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
