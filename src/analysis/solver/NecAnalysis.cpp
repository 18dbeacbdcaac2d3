// The run's bookkeeping: starting and stopping, the solver jobs it
// submits, what is left out, and the progress over the band and the stages
// after it. The grids, the wire radius, the sweep and the convergence check
// are in files of their own beside this one.

#include "NecAnalysis.h"

#include "Deck.h"
#include "NecAnalysisState.h"
#include "NecRunner.h"
#include "SolverRange.h"
#include "WireRadius.h"

#include <algorithm>

namespace electrical {

// Every band frequency, solved or left out, and each stage after the sweep.
int NecAnalysis::progressTotal() const { return int(d->frequencies.size()) + Stages; }

void NecAnalysis::reportProgress()
{
    emit progress(int(d->points.size()) + d->omitted + d->stagesDone, progressTotal());
}

NecAnalysis::NecAnalysis(QObject *parent) : QObject(parent), d(std::make_unique<NecAnalysisState>())
{
    qRegisterMetaType<electrical::SweepGrid>();
    qRegisterMetaType<electrical::NecPoint>();
    qRegisterMetaType<electrical::Resonance>();
    qRegisterMetaType<electrical::Convergence>();
    qRegisterMetaType<electrical::SweepFit>();
    d->runner = new NecRunner(this);
    d->builder = [](const DipoleShape &shape, double spacing, double factor, double along) {
        return makeDipoleMesh(shape, spacing, factor, along);
    };
    connect(d->runner, &NecRunner::failed, this, &NecAnalysis::fail);
}

NecAnalysis::~NecAnalysis() = default;

void NecAnalysis::setProgram(const QString &program) { d->runner->setProgram(program); }
QString NecAnalysis::program() const { return d->runner->program(); }
void NecAnalysis::setProcessLimit(int limit) { d->runner->setLimit(limit); }
void NecAnalysis::setSolverPatience(double scale) { d->runner->setPatience(scale); }
void NecAnalysis::setMeshBuilder(MeshBuilder builder) { d->builder = std::move(builder); }
void NecAnalysis::setSweepMode(SweepMode mode) { d->adaptiveWanted = mode == SweepMode::Adaptive; }
NecAnalysis::SweepMode NecAnalysis::sweepMode() const
{
    return d->adaptiveWanted ? SweepMode::Adaptive : SweepMode::Direct;
}
bool NecAnalysis::isRunning() const { return d->running; }
const Mesh &NecAnalysis::mesh() const { return d->mesh; }
QString NecAnalysis::deck() const { return d->deck; }
const std::vector<NecPoint> &NecAnalysis::points() const { return d->points; }

void NecAnalysis::cancel()
{
    d->runner->cancel();
    ++d->generation;
    d->running = false;
}

void NecAnalysis::fail(const QString &message)
{
    cancel();
    emit failed(message);
}

void NecAnalysis::start(const DipoleShape &shape, double frequencyMHz, const Band &band)
{
    cancel();
    const int generation = d->generation;
    NecRunner *runner = d->runner;
    MeshBuilder builder = std::move(d->builder);
    const bool adaptive = d->adaptiveWanted;
    *d = NecAnalysisState{};
    d->runner = runner;
    d->builder = std::move(builder);
    d->adaptiveWanted = adaptive;
    d->generation = generation;
    d->shape = shape;
    d->fMHz = frequencyMHz;
    if (!(frequencyMHz > 0) || !(band.startMHz > 0) || !(band.stopMHz > band.startMHz) || band.points < 2)
        return fail(tr("The band needs a start above 0, a stop above the start and at least 2 points, and "
                       "the frequency must be above 0."));
    // Judged on an estimate before anything is built: a huge band's grid
    // would take seconds and gigabytes only to be refused.
    d->plan = planGrid(shape, frequencyMHz, band.stopMHz);
    if (d->plan.levels.empty())
        return fail(QString::fromStdString(d->plan.refusal));
    d->running = true;
    d->frequencies = bandFrequencies(band);
    d->topHz = std::max(band.stopMHz, frequencyMHz) * 1e6;
    d->stagesLeft = Stages;
    emit progress(0, progressTotal());

    d->baseFactor = expectedRadiusFactor(d->plan.levels.front().spacing);
    buildMesh(d->plan.levels, d->baseFactor, MaxSweepSegments, true,
              [this](Mesh mesh, GridLevel level, double staticC) {
                  gridBuilt(std::move(mesh), level, d->baseFactor, staticC);
              });
}

int NecAnalysis::trial(double spacing, double factor, const std::vector<double> &mhz,
                       std::function<void(const std::vector<NecPoint> &)> done, Lost lost)
{
    if (!d->running)
        return 0; // a trial before this one failed
    const Grid *g = grid(spacing, factor);
    if (!g)
        return 0;
    const int generation = d->generation;
    return d->runner->submit(
        necDeck(g->cards, mhz, true), mhz, true,
        [this, generation, done = std::move(done)](const std::vector<NecPoint> &p) {
            if (generation == d->generation)
                done(p);
        },
        [this, generation, lost = std::move(lost)](const QString &message) {
            if (generation == d->generation)
                lost(message);
        });
}

// Not one frequency can be solved on this grid: each is left out, and the
// entered one's grid settled all the same, for its static figures.
void NecAnalysis::nothingSolvable()
{
    d->factor = d->baseFactor;
    if (!settle(d->factor))
        return;
    emit pointOmitted(d->fMHz, d->enteredOmitted);
    for (double f : d->frequencies)
        omit(f, QString::fromStdString(belowSolverRange(d->mesh, f)));
    d->stagesDone = Stages;
    d->stagesLeft = 0;
    d->running = false;
    emit progress(progressTotal(), progressTotal());
    emit finished();
}

void NecAnalysis::omit(double frequencyMHz, const QString &reason)
{
    ++d->omitted;
    emit pointOmitted(frequencyMHz, reason);
}

void NecAnalysis::stageDone()
{
    ++d->stagesDone;
    reportProgress();
    if (--d->stagesLeft == 0) {
        d->running = false;
        emit finished();
    }
}

} // namespace electrical
