// The grids of a NecAnalysis: the sweep's and the finer one for the
// convergence check, each built once off the caller's thread; a grid at
// another wire radius, checked against NEC-2's rules; and the grid the
// sweep settles on, with its deck.

#include "NecAnalysis.h"

#include "Deck.h"
#include "Electrostatic.h"
#include "NecAnalysisState.h"
#include "SolverRange.h"
#include "WireRadius.h"

#include <QThread>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace electrical {

std::string NecAnalysis::gridNote() const { return d->level.coarser ? d->plan.coarserNote() : std::string(); }

// Builds the first of the levels whose grid really fits on a thread of its
// own; done runs on this object's thread, unless the run has moved on.
void NecAnalysis::buildMesh(const std::vector<GridLevel> &levels, double factor, int limit, bool statics,
                            std::function<void(Mesh, GridLevel, double)> done)
{
    struct Outcome {
        Mesh mesh;
        GridLevel level;
        double staticC = 0;
        bool fits = false;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    QThread *worker = QThread::create([outcome, levels, factor, limit, statics, shape = d->shape, build = d->builder] {
        try {
            for (const GridLevel &level : levels) {
                Mesh mesh = build(shape, level.spacing, factor, level.alongSpacing);
                int segments = 0;
                for (const Wire &w : mesh.wires)
                    segments += w.segments;
                outcome->level = level;
                outcome->fits = segments <= limit;
                outcome->mesh = std::move(mesh);
                if (outcome->fits) {
                    // The radius is chosen against it; it takes a fraction
                    // of a second beside the grid. A grid without cells
                    // (a stand-in's) leaves the choice to the gain.
                    if (statics && !outcome->mesh.panels.empty())
                        outcome->staticC = dipoleStatics(platePanels(outcome->mesh)).capacitance;
                    return;
                }
            }
        } catch (const std::bad_alloc &) {
            outcome->error = "not enough memory for the wire grid";
        } catch (const std::exception &e) {
            outcome->error = e.what();
        }
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, outcome, generation = d->generation, done = std::move(done)] {
        if (generation != d->generation || !d->running)
            return;
        if (!outcome->error.empty())
            return fail(tr("No wire grid for this element: %1").arg(QString::fromStdString(outcome->error)));
        if (!outcome->fits)
            return fail(QString::fromStdString(d->plan.refusal));
        done(std::move(outcome->mesh), outcome->level, outcome->staticC);
    });
    worker->start();
}

void NecAnalysis::gridBuilt(Mesh mesh, const GridLevel &level, double factor, double staticC)
{
    d->staticC = staticC;
    d->level = level;
    // Why the grid is coarser holds from now on; its spacings and deck
    // follow once its wire radius is chosen (settle).
    emit gridReady({{}, 0, 0, gridNote()});
    d->spacing = level.spacing;
    d->along = level.alongSpacing;
    const double fine = finerSpacing(d->spacing);
    d->fineAlong = level.coarser ? d->along / std::sqrt(2.0) : alongSpacing(fine, d->topHz);
    const double lowest = lowestSolvableMHz(mesh);
    d->bases.push_back(std::move(mesh));

    // The finer grid, for the convergence check, builds meanwhile.
    const std::vector<GridLevel> finer{{fine, d->fineAlong, 0, level.coarser}};
    const double fineFactor = scaledRadiusFactor(factor, d->spacing, fine);
    // It has twice the cells; what matters is that the sweep's fits.
    buildMesh(finer, fineFactor, std::numeric_limits<int>::max(), false,
              [this, fineFactor](Mesh fineMesh, GridLevel, double) {
        d->bases.push_back(std::move(fineMesh));
        d->fineBaseFactor = fineFactor;
        if (d->fineWanted)
            calibrateFiner();
    });

    calibrateSweepGrid(lowest);
}

const Grid *NecAnalysis::grid(double spacing, double factor)
{
    for (const Grid &g : d->grids)
        if (g.spacing == spacing && g.factor == factor)
            return &g;
    // Another factor on a grid already built only changes the radii; the
    // grids themselves are built off this thread.
    const auto base =
        std::find_if(d->bases.begin(), d->bases.end(), [spacing](const Mesh &m) { return m.spacing == spacing; });
    if (base == d->bases.end()) {
        fail(tr("No wire grid for this element at a spacing of %1 cm.").arg(spacing * 100));
        return nullptr;
    }
    const double from = base == d->bases.begin() ? d->baseFactor : d->fineBaseFactor;
    Mesh mesh;
    try {
        mesh = withRadiusFactor(*base, from, factor);
    } catch (const std::exception &e) {
        fail(tr("No wire grid for this element: %1").arg(QString::fromStdString(e.what())));
        return nullptr;
    }
    const auto broken = meshViolations(mesh, d->topHz);
    if (!broken.empty()) {
        QString text = tr("The wire grid breaks NEC-2's rules, so the solver was not run:");
        for (const auto &line : broken)
            text += QStringLiteral("\n- ") + QString::fromStdString(line);
        fail(text);
        return nullptr;
    }
    std::string cards = necDeckGrid(mesh);
    d->grids.push_back({spacing, factor, std::move(mesh), std::move(cards)});
    return &d->grids.back();
}

bool NecAnalysis::settle(double factor)
{
    const Grid *g = grid(d->spacing, factor);
    if (!g)
        return false;
    d->mesh = g->mesh;
    // The deck to save is the whole of what this grid was solved for: the
    // entered frequency, then the band.
    std::vector<double> all{d->fMHz};
    all.insert(all.end(), d->frequencies.begin(), d->frequencies.end());
    std::string deck = necDeck(g->cards, all, true);
    d->deck = QString::fromStdString(deck);
    emit gridReady({std::move(deck), d->mesh.spacing, d->mesh.alongSpacing, gridNote()});
    return true;
}

} // namespace electrical
