// The convergence check of a NecAnalysis: the figures on a grid with twice
// the cells, at the entered frequency and at the resonance (or where X
// comes closest to 0), against the sweep's.

#include "NecAnalysis.h"

#include "MeshExtrapolation.h"
#include "NecAnalysisState.h"
#include "WireRadius.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace electrical {

namespace {

// Around a resonance the fine grid is solved at these multiples of the
// coarse one's frequency, all at once, and its own crossing read from them.
constexpr double FineWindow[] = {0.97, 0.98, 0.99, 0.995, 1.0, 1.005, 1.01, 1.02, 1.03};

double relativeDifference(std::complex<double> coarse, std::complex<double> fine)
{
    return std::abs(fine - coarse) / std::abs(fine);
}

} // namespace

void NecAnalysis::fineCheckLost(const QString &message)
{
    d->fineLost = true;
    d->lastLoss = message;
    emit convergenceLost(Convergence::At::EnteredFrequency, message);
    if (d->resonance)
        emit convergenceLost(d->resonance->crossing ? Convergence::At::Resonance : Convergence::At::ClosestToZero,
                             message);
    stageDone();
    if (d->running && d->resonance)
        stageDone();
}

void NecAnalysis::convergeAtEntered(const NecPoint &fine)
{
    Convergence c;
    c.at = Convergence::At::EnteredFrequency;
    c.coarseMHz = c.fineMHz = d->calMHz;
    c.coarse = d->entered.z;
    c.fine = fine.z;
    c.fineAverageGain = fine.averageGain;
    c.difference = relativeDifference(c.coarse, c.fine);
    d->fineReady = true;
    emit convergence(c);
    stageDone();
    if (d->running && d->resonance)
        convergeAtResonance();
}

void NecAnalysis::convergeAtResonance()
{
    const Resonance r = *d->resonance;
    const double fr = r.point.frequencyMHz;
    if (!r.crossing) {
        trial(finerSpacing(d->spacing), d->fineFactor, {fr}, [this, r](const std::vector<NecPoint> &p) {
            Convergence c;
            c.at = Convergence::At::ClosestToZero;
            c.coarseMHz = c.fineMHz = r.point.frequencyMHz;
            c.coarse = r.point.z;
            c.fine = p.front().z;
            c.fineAverageGain = p.front().averageGain;
            c.difference = relativeDifference(c.coarse, c.fine);
            emit convergence(c);
            stageDone();
        }, [this](const QString &message) {
            emit convergenceLost(Convergence::At::ClosestToZero, message);
            stageDone();
        });
        return;
    }
    // One process per frequency: the fine grid is slow, and these run side
    // by side.
    auto found = std::make_shared<std::vector<NecPoint>>();
    auto lost = std::make_shared<QString>();
    const std::size_t n = std::size(FineWindow);
    // Once every one has answered or been lost; with one lost, the fine
    // grid's crossing is not read from the rest.
    auto settled = std::make_shared<std::size_t>(0);
    const auto settle = [this, r, found, lost, settled, n] {
        if (++*settled < n)
            return;
        if (!lost->isEmpty()) {
            emit convergenceLost(Convergence::At::Resonance, *lost);
            return stageDone();
        }
        std::sort(found->begin(), found->end(),
                  [](const NecPoint &a, const NecPoint &b) { return a.frequencyMHz < b.frequencyMHz; });
        Convergence c;
        c.at = Convergence::At::Resonance;
        c.coarseMHz = r.point.frequencyMHz;
        c.coarse = r.point.z;
        const NecPoint &middle = (*found)[n / 2];
        c.fine = middle.z;
        c.fineAverageGain = middle.averageGain;
        c.difference = 1;
        // The fine grid's crossing of the same kind: the coarse one's
        // resonance is not measured against an antiresonance nearby.
        const auto crossings = reactanceCrossings(*found);
        const auto same = std::find_if(crossings.begin(), crossings.end(),
                                       [&r](const ReactanceCrossing &k) { return k.kind == r.kind; });
        if (same != crossings.end()) {
            const NecPoint at = crossingPoint((*found)[same->index], (*found)[same->index + 1]);
            c.fineMHz = at.frequencyMHz;
            c.fine = at.z;
            c.fineAverageGain = at.averageGain;
            c.difference = std::abs(c.fineMHz - c.coarseMHz) / c.coarseMHz;
            const Extrapolated e = richardson(c.coarseMHz, c.fineMHz);
            c.extrapolatedMHz = e.value;
            c.extrapolationUncertainty = e.uncertainty;
        }
        emit convergence(c);
        stageDone();
    };
    for (double m : FineWindow)
        trial(
            finerSpacing(d->spacing), d->fineFactor, {fr * m},
            [found, settle](const std::vector<NecPoint> &p) {
                found->push_back(p.front());
                settle();
            },
            [lost, settle](const QString &message) {
                *lost = message;
                settle();
            });
}

} // namespace electrical
