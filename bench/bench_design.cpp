// The design search over the real nec2c: "resonance" with the ratio kept,
// for the default element at 145 MHz, at 8 and at 2 solvers side by side,
// against a plain search in the same run: a k-section on the Length (the
// Diameter following the ratio) between the lengths a straight half wave's
// rule allows (a scan of 16 from 0.45 to 1 times its Length, then the
// bracket of X's first upward crossing), k solves at a time, k = 1 (bisection, one solve at a time)
// or k = the solvers' limit. Both grid every candidate by DesignRun's rule
// and settle to the same 0.002 cm. And "widest band" over 8 ratios.
//
// Counters: rounds, solves and the design's Length, per search.
#include "Deck.h"
#include "DesignRun.h"
#include "NecRunner.h"
#include "PhysicalConstants.h"
#include "WidestBandRun.h"
#include "WireRadius.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace electrical;

namespace {

constexpr double TargetMHz = 145;
constexpr double SettledCm = 0.002;

DesignRequest request(DesignGoal goal = DesignGoal::Resonance)
{
    DesignRequest r;
    r.targetMHz = TargetMHz;
    r.goal = goal;
    r.keep = DesignKeep::Ratio;
    return r;
}

// As DesignRun::candidateMesh grids a candidate.
Mesh candidateMesh(const DipoleShape &shape)
{
    const double topHz = TargetMHz * 1e6 * 1.5;
    const double spacing = meshSpacing(shape, topHz);
    return makeDipoleMesh(shape, spacing, expectedRadiusFactor(spacing), alongSpacing(spacing, topHz));
}

void BM_DesignResonance(benchmark::State &state)
{
    const int limit = int(state.range(0));
    for (auto _ : state) {
        DesignRun run;
        run.setProcessLimit(limit);
        QEventLoop loop;
        DesignOutcome outcome;
        QString failure;
        QObject::connect(&run, &DesignRun::finished, &loop, [&](const DesignOutcome &o) {
            outcome = o;
            loop.quit();
        });
        QObject::connect(&run, &DesignRun::failed, &loop, [&](const QString &m) {
            failure = m;
            loop.quit();
        });
        QElapsedTimer t;
        t.start();
        run.start(request());
        if (run.isRunning())
            loop.exec();
        state.SetIterationTime(t.nsecsElapsed() * 1e-9);
        if (!failure.isEmpty() || !outcome.shape) {
            state.SkipWithError(qPrintable(failure.isEmpty() ? QStringLiteral("no design") : failure));
            return;
        }
        state.counters["rounds"] = run.rounds();
        state.counters["solves"] = run.solves();
        state.counters["lengthCm"] = outcome.shape->lengthCm;
    }
}

// X at the target for Length `l` (the ratio kept), k of them at a time.
std::vector<double> reactances(NecRunner &runner, const std::vector<double> &lengths, bool &lost)
{
    std::vector<double> x(lengths.size());
    int waiting = int(lengths.size());
    QEventLoop loop;
    const DipoleShape start;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        DipoleShape s = start;
        s.lengthCm = lengths[i];
        s.diameterCm = start.diameterCm * lengths[i] / start.lengthCm;
        runner.submit(
            necDeck(candidateMesh(s), {TargetMHz}, false), {TargetMHz}, false,
            [&, i](const std::vector<NecPoint> &p) {
                x[i] = p.front().z.imag();
                if (--waiting == 0)
                    loop.quit();
            },
            [&](const QString &) {
                lost = true;
                loop.quit();
            });
    }
    loop.exec();
    return x;
}

void BM_KSectionBaseline(benchmark::State &state)
{
    const int k = int(state.range(0));
    for (auto _ : state) {
        NecRunner runner;
        runner.setLimit(std::max(1, k));
        QElapsedTimer t;
        t.start();
        // The plates' first resonance lies below the frequency at which 2L + g
        // is half a wave, rarely below half of it: its Length between 0.45
        // and 1 times that half wave's. (The default element's X rises just
        // above 0 between 48.6 and about 50 cm and falls below it again: a
        // scan coarser than 2 cm steps over it.)
        const double halfWaveCm = (SpeedOfLight / (TargetMHz * 1e6) * 100 / 2 - 1) / 2;
        double low = 0.45 * halfWaveCm, high = halfWaveCm;
        bool lost = false;
        // A scan of 16 lengths over that span (k at a time) finds the
        // first upward crossing of X; the k-section closes on it.
        std::vector<double> scan;
        for (int i = 0; i < 16; ++i)
            scan.push_back(low + (high - low) * i / 15);
        std::vector<double> xs;
        int rounds = 0, solves = 0;
        for (std::size_t i = 0; i < scan.size(); i += std::size_t(k)) {
            const std::vector<double> part(scan.begin() + long(i), scan.begin() + long(std::min(scan.size(), i + k)));
            const std::vector<double> x = reactances(runner, part, lost);
            xs.insert(xs.end(), x.begin(), x.end());
            ++rounds;
            solves += int(part.size());
        }
        std::size_t up = 0;
        while (up + 1 < xs.size() && !(xs[up] < 0 && xs[up + 1] >= 0))
            ++up;
        if (up + 1 >= xs.size()) {
            state.SkipWithError("X does not cross zero upwards over the scan");
            return;
        }
        low = scan[up];
        high = scan[up + 1];
        while (high - low > SettledCm && !lost) {
            std::vector<double> inside;
            for (int i = 1; i <= k; ++i)
                inside.push_back(low + (high - low) * i / (k + 1));
            const std::vector<double> x = reactances(runner, inside, lost);
            ++rounds;
            solves += k;
            double newLow = low, newHigh = high;
            for (int i = 0; i < k; ++i) {
                if (x[std::size_t(i)] < 0)
                    newLow = inside[std::size_t(i)];
                else {
                    newHigh = inside[std::size_t(i)];
                    break;
                }
            }
            low = newLow;
            high = newHigh;
        }
        state.SetIterationTime(t.nsecsElapsed() * 1e-9);
        if (lost) {
            state.SkipWithError("a solve was lost");
            return;
        }
        state.counters["rounds"] = rounds;
        state.counters["solves"] = solves;
        state.counters["lengthCm"] = (low + high) / 2;
    }
}

void BM_WidestBand(benchmark::State &state)
{
    for (auto _ : state) {
        WidestBandRun run;
        run.setProcessLimit(int(state.range(0)));
        QEventLoop loop;
        std::vector<BandCandidate> table;
        QString failure;
        QObject::connect(&run, &WidestBandRun::finished, &loop, [&](const std::vector<BandCandidate> &t) {
            table = t;
            loop.quit();
        });
        QObject::connect(&run, &WidestBandRun::failed, &loop, [&](const QString &m) {
            failure = m;
            loop.quit();
        });
        QElapsedTimer t;
        t.start();
        run.start(request(DesignGoal::BestMatch), 2);
        if (run.isRunning())
            loop.exec();
        state.SetIterationTime(t.nsecsElapsed() * 1e-9);
        if (!failure.isEmpty() || table.empty()) {
            state.SkipWithError(qPrintable(failure.isEmpty() ? QStringLiteral("no table") : failure));
            return;
        }
        state.counters["solves"] = run.solves();
        state.counters["withBand"] =
            double(std::count_if(table.begin(), table.end(), [](const BandCandidate &c) { return bool(c.band); }));
        state.counters["bestRatio"] = table.front().ratio;
        state.counters["bestWidthMHz"] = table.front().widthMHz();
    }
}

} // namespace

BENCHMARK(BM_DesignResonance)->Arg(8)->Arg(2)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_KSectionBaseline)->Arg(1)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WidestBand)->Arg(8)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
