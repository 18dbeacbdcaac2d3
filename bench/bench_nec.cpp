// The electrical analysis of the default element over its default sweep:
// how soon the figure at the entered frequency comes, and the whole band,
// with nec2c processes run side by side; against one nec2c process solving
// the same deck, in the same run. And how long the window's thread is held
// to stop eight running solvers, against stopping them as QProcess does
// (kill, then wait for each).
#include "Deck.h"
#include "NecAnalysis.h"
#include "OneNec2c.h"
#include "NecRunner.h"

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

DipoleShape shape(const benchmark::State &state)
{
    DipoleShape s;
    s.layout = state.range(0) ? FeedLayout::FlaredEnds : FeedLayout::WideEdges;
    return s;
}

// Seconds from the start until `stage` says the analysis has got far
// enough; the rest of the analysis is cancelled.
template <class Connect>
double timeUntil(const DipoleShape &s, Connect connectStage, benchmark::State &state)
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
            shape(state),
            [](NecAnalysis &a, QEventLoop &loop) { QObject::connect(&a, &NecAnalysis::enteredReady, &loop, &QEventLoop::quit); },
            state));
}

void BM_ParallelWholeSweep(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timeUntil(
            shape(state),
            [](NecAnalysis &a, QEventLoop &loop) {
                QObject::connect(&a, &NecAnalysis::pointReady, &loop, [&a, &loop] {
                    if (a.points().size() == std::size_t(defaultBand(DipoleShape{}, EnteredMHz).points))
                        loop.quit();
                });
            },
            state));
}

// The baseline: the sweep's own deck, as the analysis ran it, solved by
// one nec2c process.
void BM_OneProcessWholeSweep(benchmark::State &state)
{
    const DipoleShape s = shape(state);
    NecAnalysis a;
    QEventLoop loop;
    QObject::connect(&a, &NecAnalysis::resonance, &loop, &QEventLoop::quit);
    QObject::connect(&a, &NecAnalysis::failed, &loop, &QEventLoop::quit);
    a.start(s, EnteredMHz, defaultBand(s, EnteredMHz));
    loop.exec();
    a.cancel();
    const QByteArray deck = a.deck().toUtf8();
    timeOneNec2c(state, deck);
}

// Eight solvers that run for a while, on the deck of a few frequencies.
std::string slowDeck(std::vector<double> &mhz)
{
    const DipoleShape s;
    mhz = {5, 6, 7, 8, 9, 10, 11, 12};
    return necDeck(makeDipoleMesh(s, meshSpacing(s, 300e6), 0.4), mhz, true);
}
constexpr int Solvers = 8;

void BM_StopRunningSolvers(benchmark::State &state)
{
    std::vector<double> mhz;
    const std::string deck = slowDeck(mhz);
    for (auto _ : state) {
        NecRunner runner;
        runner.setLimit(Solvers);
        for (int i = 0; i < Solvers; ++i)
            runner.submit(deck, mhz, true, [](const std::vector<NecPoint> &) {});
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit); // all of them under way
        loop.exec();
        QElapsedTimer t;
        t.start();
        runner.cancel();
        state.SetIterationTime(t.nsecsElapsed() * 1e-9);
        QTimer::singleShot(300, &loop, &QEventLoop::quit); // reaped before the next round
        loop.exec();
    }
}

void BM_StopRunningSolversWaiting(benchmark::State &state)
{
    std::vector<double> mhz;
    const std::string deck = slowDeck(mhz);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("slow.nec"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(deck.data(), qint64(deck.size())) != qint64(deck.size()))
        return state.SkipWithError("no deck");
    f.close();
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> solvers;
        for (int i = 0; i < Solvers; ++i) {
            solvers.push_back(std::make_unique<QProcess>());
            solvers.back()->start(QStringLiteral("nec2c"),
                                  {QStringLiteral("-i"), in, QStringLiteral("-o"), dir.filePath(QString::number(i))});
        }
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        QElapsedTimer t;
        t.start();
        for (auto &p : solvers) {
            p->kill();
            p->waitForFinished(1000);
        }
        state.SetIterationTime(t.nsecsElapsed() * 1e-9);
    }
}

} // namespace

BENCHMARK(BM_StopRunningSolvers)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_StopRunningSolversWaiting)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_ParallelFirstFigure)->ArgName("flared")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParallelWholeSweep)->ArgName("flared")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneProcessWholeSweep)->ArgName("flared")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
