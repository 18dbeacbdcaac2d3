// The wire radius of a NecAnalysis's grids: the radius factor that gives
// an average gain of 1 at the calibration frequency, chosen from trials
// that run side by side, first on the sweep's grid and later on the finer.

#include "NecAnalysis.h"

#include "NecAnalysisState.h"
#include "NecRunner.h"
#include "SolverRange.h"
#include "WireRadius.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace electrical {

namespace {

// Trials after the first round before the closest so far is taken.
constexpr std::size_t ExtraCalibrationTrials = 3;

// The first round on the grid of the sweep fills every core: the figure at
// the entered frequency waits for it. On fewer than four a close round
// would take several turns, so a wide pair brackets the factor instead.
// The finer grid's starts from the factor found on the coarse one and runs
// behind the sweep, on fewer.
int firstRoundTrials(int processes) { return processes < 4 ? 2 : std::min(processes, 8); }
double firstRoundRatio(int processes) { return processes < 4 ? PairRatio : TrialRatio; }
constexpr int FineRoundTrials = 4;

} // namespace

void NecAnalysis::calibrateSweepGrid(double lowest)
{
    // The radius is calibrated at the entered frequency, or where it cannot
    // be solved, at the lowest band frequency that can.
    d->calMHz = d->fMHz;
    if (const std::string why = belowSolverRange(d->bases.front(), d->fMHz); !why.empty()) {
        d->enteredOmitted = QString::fromStdString(why);
        const auto solvable = std::find_if(d->frequencies.begin(), d->frequencies.end(),
                                           [lowest](double f) { return f >= lowest; });
        if (solvable == d->frequencies.end())
            return nothingSolvable();
        d->calMHz = *solvable;
    }
    const int processes = d->runner->limit();
    calibrate(d->spacing, expectedRadiusFactor(d->spacing), firstRoundTrials(processes), firstRoundRatio(processes),
              [this](double factor, const NecPoint &atF) {
        d->factor = factor;
        d->entered = atF;
        // The grid and deck first: the figure's readers take them with it.
        if (!settle(factor))
            return;
        if (d->enteredOmitted.isEmpty())
            d->enteredOmitted = QString::fromStdString(brokenSolution(atF));
        if (d->enteredOmitted.isEmpty())
            emit enteredReady(atF);
        else
            emit pointOmitted(d->fMHz, d->enteredOmitted);
        sweep();
    }, [this](const QString &message) { fail(message); });
}

void NecAnalysis::calibrateFiner()
{
    const double fine = finerSpacing(d->spacing);
    if (d->bases.size() < 2) {
        d->fineWanted = true;
        return;
    }
    d->fineWanted = false;
    calibrate(fine, scaledRadiusFactor(d->factor, d->spacing, fine), FineRoundTrials, TrialRatio,
              [this](double fineFactor, const NecPoint &fineAtF) {
                  d->fineFactor = fineFactor;
                  convergeAtEntered(fineAtF);
              },
              [this](const QString &message) { fineCheckLost(message); });
}

void NecAnalysis::calibrate(double spacing, double centre, int count, double ratio, Calibrated done, Lost allLost)
{
    auto tried = std::make_shared<std::vector<std::pair<double, NecPoint>>>();
    // Trials whose solver was lost; once one after the first round is, the
    // closest so far is taken.
    auto lost = std::make_shared<std::size_t>(0);
    auto stopHere = std::make_shared<bool>(false);
    auto next = std::make_shared<std::function<void()>>();
    auto firstRound = std::make_shared<std::vector<int>>();
    const std::size_t most = std::size_t(count) + ExtraCalibrationTrials;
    // After the first round, which runs side by side: the trial closest to
    // 1 if it lies within the tolerance, else one more factor from all the
    // trials so far, until one does or too many have been run.
    *next = [this, spacing, tried, next, done, most, firstRound, stopHere] {
        const auto best = std::min_element(tried->begin(), tried->end(), [](const auto &a, const auto &b) {
            return std::abs(a.second.averageGain - 1) < std::abs(b.second.averageGain - 1);
        });
        std::vector<std::pair<double, double>> gains;
        for (const auto &[k, p] : *tried)
            gains.emplace_back(k, p.averageGain);
        const double k = interpolatedRadiusFactor(gains);
        const bool repeats = std::any_of(tried->begin(), tried->end(),
                                         [k](const auto &t) { return std::abs(t.first - k) < 1e-3; });
        if (std::abs(best->second.averageGain - 1) <= CalibrationTolerance || tried->size() >= most || repeats
            || *stopHere) {
            const auto chosen = *best;
            const Calibrated finish = done;
            // The first round's trials still running only hold cores the
            // sweep wants.
            for (int job : *firstRound)
                d->runner->withdraw(job);
            // Breaks the cycle of the shared pointers; this lambda's own
            // captures are gone after it.
            *next = nullptr;
            return finish(chosen.first, chosen.second);
        }
        trial(
            spacing, k, {d->calMHz},
            [tried, next, k](const std::vector<NecPoint> &p) {
                tried->emplace_back(k, p.front());
                (*next)();
            },
            [next, stopHere](const QString &) {
                *stopHere = true;
                (*next)();
            });
    };
    // The first round's trials end one by one: the first within the
    // tolerance is taken at once rather than after the slowest, which is
    // withdrawn.
    // Nearest the guess first, for when there are fewer cores than trials.
    std::vector<double> first = radiusFactorTrials(centre, count, ratio);
    std::stable_sort(first.begin(), first.end(), [centre](double a, double b) {
        return std::abs(std::log(a / centre)) < std::abs(std::log(b / centre));
    });
    for (double k : first) {
        const auto landed = [tried, next, k, lost, n = first.size()](const std::vector<NecPoint> &p) {
            if (!*next)
                return;
            tried->emplace_back(k, p.front());
            if (tried->size() + *lost == n || std::abs(p.front().averageGain - 1) <= CalibrationTolerance)
                (*next)();
        };
        // A trial lost leaves the others to choose from; with every one of
        // them lost there is no figure at all.
        const auto gone = [tried, next, lost, allLost, n = first.size()](const QString &message) {
            if (!*next)
                return;
            ++*lost;
            if (tried->size() + *lost < n)
                return;
            if (!tried->empty())
                return (*next)();
            *next = nullptr;
            allLost(message);
        };
        firstRound->push_back(trial(spacing, k, {d->calMHz}, landed, gone));
        if (!d->running)
            return;
    }
}

} // namespace electrical
