// The sweep of a NecAnalysis that solves only part of the band: rounds of
// band frequencies chosen by AdaptiveSweep, one process each, the rest of
// the band read off the rational fit through them; then the resonance from
// the fit, confirmed by solves on either side of it.

#include "NecAnalysis.h"

#include "Deck.h"
#include "NecAnalysisState.h"
#include "NecRunner.h"
#include "SolverRange.h"

#include <algorithm>

namespace electrical {

namespace {

void insertInOrder(std::vector<NecPoint> &points, const NecPoint &p)
{
    const auto at = std::lower_bound(points.begin(), points.end(), p.frequencyMHz,
                                     [](const NecPoint &q, double f) { return q.frequencyMHz < f; });
    points.insert(at, p);
}

} // namespace

void NecAnalysis::adaptiveSweep(const std::vector<double> &solvable)
{
    d->adaptive.emplace(solvable, d->runner->limit());
    // The entered frequency was solved on this grid already: a sample of
    // the same impedance, for nothing.
    if (d->enteredOmitted.isEmpty() && d->entered.frequencyMHz >= solvable.front()
        && d->entered.frequencyMHz <= solvable.back()) {
        d->adaptive->addSample(d->entered);
        if (std::find(solvable.begin(), solvable.end(), d->entered.frequencyMHz) != solvable.end()) {
            insertInOrder(d->points, d->entered);
            emit pointReady(d->entered);
        }
    }
    adaptiveRound();
}

void NecAnalysis::adaptiveRound()
{
    const std::vector<double> next = d->adaptive->nextRound();
    if (next.empty() && d->adaptive->capped() && !d->restSolved) {
        // The fit did not settle within the cap: the rest of the band is
        // solved as the direct sweep solves it.
        d->restSolved = true;
        const std::vector<double> rest = d->adaptive->unsolved();
        if (!rest.empty())
            return adaptiveSolve(sweepChunks(rest, d->runner->limit()));
    }
    if (!d->adaptive->solvedMHz().empty())
        emit fitReady(d->adaptive->report());
    if (next.empty())
        return adaptiveDone();
    std::vector<std::vector<double>> decks;
    for (double f : next)
        decks.push_back({f});
    adaptiveSolve(decks);
}

void NecAnalysis::adaptiveSolve(const std::vector<std::vector<double>> &decks)
{
    d->roundLeft = int(decks.size());
    for (const std::vector<double> &mhz : decks) {
        trial(
            d->spacing, d->factor, mhz,
            [this](const std::vector<NecPoint> &got) {
                for (const NecPoint &p : got) {
                    if (const std::string why = brokenSolution(p); !why.empty()) {
                        d->adaptive->lost(p.frequencyMHz);
                        omit(p.frequencyMHz, QString::fromStdString(why));
                        continue;
                    }
                    d->adaptive->solved(p);
                    insertInOrder(d->points, p);
                    emit pointReady(p);
                }
                reportProgress();
                if (--d->roundLeft == 0)
                    adaptiveRound();
            },
            [this, mhz](const QString &message) {
                // The runner has run it twice already: the frequencies are left
                // out, as the direct sweep leaves them.
                d->lastLoss = message;
                for (double f : mhz) {
                    d->adaptive->lost(f);
                    omit(f, asReason(message));
                }
                reportProgress();
                if (--d->roundLeft == 0)
                    adaptiveRound();
            });
        if (!d->running)
            return;
    }
}

void NecAnalysis::adaptiveDone()
{
    for (double f : d->adaptive->unsolved()) {
        const NecPoint p = d->adaptive->estimate(f);
        insertInOrder(d->points, p);
        emit pointReady(p);
    }
    reportProgress();
    // The deck the window saves is what this grid was solved for: the
    // entered frequency, then the band frequencies solved. deck() keeps
    // the deck of the whole band, which a NEC program solves directly.
    if (const Grid *g = grid(d->spacing, d->factor)) {
        std::vector<double> all{d->fMHz};
        for (double f : d->adaptive->solvedMHz())
            if (f != d->fMHz)
                all.push_back(f);
        std::string deck = necDeck(g->cards, all, true);
        emit gridReady({std::move(deck), d->mesh.spacing, d->mesh.alongSpacing, gridNote()});
    }
    if (!d->running)
        return;
    sweepDone();
}

void NecAnalysis::resonanceFromFit()
{
    const auto crossing = principalCrossing(d->points);
    if (!crossing) {
        // Where X comes closest to 0, as a solve gives it there.
        const NecPoint closest = d->points[closestToZeroReactance(d->points)];
        if (closest.solved)
            return resonanceFound({false, closest});
        trial(
            d->spacing, d->factor, {closest.frequencyMHz},
            [this](const std::vector<NecPoint> &p) {
                resonanceFound({false, p.front()});
            },
            [this, closest](const QString &) {
                resonanceFound({false, closest});
            });
        return;
    }
    const NecPoint lo = d->points[crossing->index], hi = d->points[crossing->index + 1];
    // The fit's own crossing, then a pair of solves straddling it: the
    // figures shown there come from the solver, never from the fit.
    const double estimate = d->adaptive->crossingMHz(lo.frequencyMHz, hi.frequencyMHz);
    const double a = estimate * (1 - Straddle), b = estimate * (1 + Straddle);
    trial(
        d->spacing, d->factor, {a, b},
        [this, lo, hi, estimate](const std::vector<NecPoint> &p) {
            if (reactanceSign(p[0]) != reactanceSign(p[1]))
                return resonanceFound(crossingBetween(p[0], p[1]));
            // The fit missed by more than the pair's width: the search goes on
            // from the solved frequencies either side, as the direct sweep's.
            std::vector<NecPoint> solved{p[0], p[1]};
            for (const NecPoint &q : d->points)
                if (q.solved)
                    insertInOrder(solved, q);
            std::optional<std::pair<NecPoint, NecPoint>> nearest;
            for (std::size_t i = 0; i + 1 < solved.size(); ++i) {
                if (reactanceSign(solved[i]) == reactanceSign(solved[i + 1]))
                    continue;
                const auto distance = [estimate](const NecPoint &q) {
                    return std::abs(std::log(q.frequencyMHz / estimate));
                };
                if (!nearest
                    || std::min(distance(solved[i]), distance(solved[i + 1]))
                        < std::min(distance(nearest->first), distance(nearest->second)))
                    nearest = std::make_pair(solved[i], solved[i + 1]);
            }
            if (nearest)
                return refineResonance(nearest->first, nearest->second, 1);
            resonanceFound(crossingBetween(lo, hi));
        },
        [this, lo, hi](const QString &) { resonanceFound(crossingBetween(lo, hi)); });
}

} // namespace electrical
