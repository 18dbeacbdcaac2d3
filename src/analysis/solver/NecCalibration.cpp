// The wire radius of a NecAnalysis's grids: the radius factor at which
// NEC-2's capacitance, where the dipole is electrically small, is the
// static solve's, as long as the average gain at the calibration frequency
// stays within its margin; chosen from trials that run side by side, first
// on the sweep's grid and later on the finer.

#include "NecAnalysis.h"

#include "DipoleStatics.h"
#include "NecAnalysisState.h"
#include "NecRunner.h"
#include "SolverRange.h"
#include "WireRadius.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace electrical {

namespace {

// Trials after the first round before the closest so far is taken.
constexpr std::size_t ExtraCalibrationTrials = 3;

// The first round on the grid of the sweep fills every core: the figure at
// the entered frequency waits for it. On fewer than four a close round
// would take several turns, so a wide pair brackets the factor instead.
int firstRoundTrials(int processes) { return processes < 4 ? 2 : std::min(processes, 8); }
double firstRoundRatio(int processes) { return processes < 4 ? 2 * CapacitanceTrialRatio : CapacitanceTrialRatio; }

double capacitance(const NecPoint &p) { return -1 / (2 * std::numbers::pi * p.frequencyMHz * 1e6 * p.z.imag()); }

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
    calibrate(d->spacing, d->staticC, expectedRadiusFactor(d->spacing), firstRoundTrials(processes),
              firstRoundRatio(processes), [this](double factor, const NecPoint &atF) {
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
    // The finer grid takes the sweep's factor carried by the law the factor
    // follows with the spacing, in one trial: chosen again for its own
    // capacitance, the factor moved the wide edges' resonance by 1.5 %
    // between the densities, carried it moved 0.1 %, its capacitance 2.6 %
    // from the static one.
    const double k = scaledRadiusFactor(d->factor, d->spacing, fine);
    trial(
        fine, k, {d->calMHz},
        [this, k](const std::vector<NecPoint> &p) {
            d->fineFactor = k;
            convergeAtEntered(p.front());
        },
        [this](const QString &message) { fineCheckLost(message); });
}

// The frequency whose reactance gives the capacitance: the calibration
// frequency itself where the dipole is that small there, else the one
// where it is (within what NEC-2 can solve on the grid), solved in the same
// deck.
double NecAnalysis::capacitanceMHz(double spacing) const
{
    if (d->calMHz <= quasiStaticMHz(d->shape))
        return d->calMHz;
    double lowest = 0;
    for (const Mesh &m : d->bases)
        if (m.spacing == spacing)
            lowest = 2 * lowestSolvableMHz(m);
    return std::max(quasiStaticMHz(d->shape), lowest);
}

void NecAnalysis::calibrate(double spacing, double staticC, double centre, int count, double ratio, Calibrated done,
                            Lost allLost)
{
    auto tried = std::make_shared<std::vector<std::pair<RadiusTrial, NecPoint>>>();
    const double cMHz = capacitanceMHz(spacing);
    std::vector<double> mhz{d->calMHz};
    if (cMHz != d->calMHz)
        mhz.push_back(cMHz);
    // A trial's capacitance against the static one, and its figure at the
    // calibration frequency. Without a static capacitance the gain stands in
    // for the ratio, and the factor is the one that gives a gain of 1.
    const auto judged = [staticC](double k, const std::vector<NecPoint> &p) {
        const double g = p.front().averageGain;
        const double ratio = staticC > 0 ? capacitance(p.back()) / staticC : g;
        return std::pair{RadiusTrial{k, std::isfinite(ratio) ? ratio : 0.0, g}, p.front()};
    };
    // Trials whose solver was lost; once one after the first round is, the
    // closest so far is taken.
    auto lost = std::make_shared<std::size_t>(0);
    auto stopHere = std::make_shared<bool>(false);
    auto next = std::make_shared<std::function<void()>>();
    auto firstRound = std::make_shared<std::vector<int>>();
    const std::size_t most = std::size_t(count) + ExtraCalibrationTrials;
    // After the first round, which runs side by side: the best trial if it
    // settles, else one more factor from all the trials so far, until one
    // does or too many have been run.
    *next = [this, spacing, mhz, judged, tried, next, done, most, firstRound, stopHere] {
        std::vector<RadiusTrial> trials;
        for (const auto &t : *tried)
            trials.push_back(t.first);
        const RadiusTrial best = bestRadiusTrial(trials);
        const double k = capacitanceRadiusFactor(trials);
        const bool repeats = std::any_of(trials.begin(), trials.end(),
                                         [k](const RadiusTrial &t) { return std::abs(t.factor - k) < 1e-3; });
        if (radiusTrialSettles(best) || tried->size() >= most || repeats || *stopHere) {
            const auto chosen = *std::find_if(tried->begin(), tried->end(),
                                              [&best](const auto &t) { return t.first.factor == best.factor; });
            const Calibrated finish = done;
            // The first round's trials still running only hold cores the
            // sweep wants.
            for (int job : *firstRound)
                d->runner->withdraw(job);
            // Breaks the cycle of the shared pointers; this lambda's own
            // captures are gone after it.
            *next = nullptr;
            return finish(chosen.first.factor, chosen.second);
        }
        trial(
            spacing, k, mhz,
            [tried, next, judged, k](const std::vector<NecPoint> &p) {
                tried->push_back(judged(k, p));
                (*next)();
            },
            [next, stopHere](const QString &) {
                *stopHere = true;
                (*next)();
            });
    };
    // The first round's trials end one by one: the first that settles is
    // taken at once rather than after the slowest, which is withdrawn.
    // Nearest the guess first, for when there are fewer cores than trials.
    std::vector<double> first = radiusFactorTrials(centre, count, ratio);
    std::stable_sort(first.begin(), first.end(), [centre](double a, double b) {
        return std::abs(std::log(a / centre)) < std::abs(std::log(b / centre));
    });
    for (double k : first) {
        const auto landed = [tried, next, judged, k, lost, n = first.size()](const std::vector<NecPoint> &p) {
            if (!*next)
                return;
            tried->push_back(judged(k, p));
            if (tried->size() + *lost == n || radiusTrialSettles(tried->back().first))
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
        firstRound->push_back(trial(spacing, k, mhz, landed, gone));
        if (!d->running)
            return;
    }
}

} // namespace electrical
