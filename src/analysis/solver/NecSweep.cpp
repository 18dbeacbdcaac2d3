// The sweep of a NecAnalysis over the band, in chunks that run side by
// side, and then the search for its resonance: the crossing of X through
// zero, bracketed closer on the sweep's grid.

#include "NecAnalysis.h"

#include "Band.h"
#include "NecAnalysisState.h"
#include "NecRunner.h"
#include "SolverRange.h"

#include <algorithm>

namespace electrical {

void NecAnalysis::sweep()
{
    // What the grid cannot solve is left out at once, and counts as done.
    std::vector<double> solvable;
    for (double f : d->frequencies) {
        if (const std::string why = belowSolverRange(d->mesh, f); !why.empty())
            omit(f, QString::fromStdString(why));
        else
            solvable.push_back(f);
    }
    reportProgress();
    if (solvable.empty())
        return sweepDone();
    if (d->adaptiveWanted && solvable.size() >= std::size_t(AdaptiveFromPoints))
        return adaptiveSweep(solvable);
    const auto chunks = sweepChunks(solvable, d->runner->limit());
    d->sweepChunksLeft = int(chunks.size());
    for (const std::vector<double> &mhz : chunks) {
        trial(d->spacing, d->factor, mhz, [this](const std::vector<NecPoint> &got) {
            for (const NecPoint &p : got) {
                if (const std::string why = brokenSolution(p); !why.empty()) {
                    omit(p.frequencyMHz, QString::fromStdString(why));
                    continue;
                }
                const auto at = std::lower_bound(d->points.begin(), d->points.end(), p.frequencyMHz,
                                                 [](const NecPoint &q, double f) { return q.frequencyMHz < f; });
                d->points.insert(at, p);
                emit pointReady(p);
            }
            reportProgress();
            if (--d->sweepChunksLeft == 0)
                sweepDone();
        }, [this, mhz](const QString &message) { sweepChunkLost(mhz, message); });
        if (!d->running)
            return;
    }
}

void NecAnalysis::sweepChunkLost(const std::vector<double> &mhz, const QString &message)
{
    d->lastLoss = message;
    for (double f : mhz)
        omit(f, asReason(message));
    reportProgress();
    if (--d->sweepChunksLeft == 0)
        sweepDone();
}

void NecAnalysis::sweepDone()
{
    // Every frequency the grid could solve was lost with its solver.
    if (d->points.empty() && !d->lastLoss.isEmpty())
        return fail(tr("No frequency of the band could be solved. %1").arg(d->lastLoss));
    // Only now: each of its trials costs several of the sweep's
    // frequencies, and on cores that other programs share they would slow
    // the sweep's last processes. Beside the resonance's search, which
    // runs one process at a time.
    calibrateFiner();
    if (!d->running)
        return;
    if (d->points.empty()) {
        // No resonance to look for, nor to check on the finer grid.
        stageDone();
        if (d->running)
            stageDone();
        return;
    }
    if (d->adaptive)
        return resonanceFromFit();
    const auto crossing = principalCrossing(d->points);
    if (!crossing)
        return resonanceFound({false, d->points[closestToZeroReactance(d->points)]});
    refineResonance(d->points[crossing->index], d->points[crossing->index + 1], 0);
}

void NecAnalysis::refineResonance(NecPoint lo, NecPoint hi, int round)
{
    if (hi.frequencyMHz / lo.frequencyMHz - 1 <= 0.001 || round >= 8)
        return resonanceFound(crossingBetween(lo, hi));
    const double estimate = crossingPoint(lo, hi).frequencyMHz;
    const double a = std::max(estimate * (1 - Straddle), lo.frequencyMHz * (1 + 1e-6));
    const double b = std::min(estimate * (1 + Straddle), hi.frequencyMHz * (1 - 1e-6));
    trial(d->spacing, d->factor, {a, b}, [this, lo, hi, round](const std::vector<NecPoint> &p) {
        const NecPoint ordered[] = {lo, p[0], p[1], hi};
        for (int i = 0; i < 3; ++i)
            if (reactanceSign(ordered[i]) != reactanceSign(ordered[i + 1]))
                return refineResonance(ordered[i], ordered[i + 1], round + 1);
        // X touches zero without crossing between the two: the first
        // bracket stands, finer than the band's step.
        resonanceFound(crossingBetween(lo, hi));
    }, [this, lo, hi](const QString &) {
        // The bracket so far stands, as above.
        resonanceFound(crossingBetween(lo, hi));
    });
}

void NecAnalysis::resonanceFound(const Resonance &found)
{
    Resonance r = found;
    const auto principal = principalCrossing(d->points);
    for (const ReactanceCrossing &c : reactanceCrossings(d->points))
        if (!principal || c.index != principal->index)
            r.others.push_back({c.kind, crossingPoint(d->points[c.index], d->points[c.index + 1])});
    d->resonance = r;
    emit resonance(r);
    stageDone();
    if (d->running && d->fineReady)
        convergeAtResonance();
    else if (d->running && d->fineLost) {
        // The check at the resonance has no finer grid to run on.
        emit convergenceLost(r.crossing ? Convergence::At::Resonance : Convergence::At::ClosestToZero, d->lastLoss);
        stageDone();
    }
}

} // namespace electrical
