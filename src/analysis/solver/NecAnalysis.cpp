#include "NecAnalysis.h"

#include "WireRadius.h"
#include "Deck.h"
#include "NecRunner.h"
#include "SolverRange.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <list>
#include <optional>
#include <utility>

namespace electrical {

namespace {

// Around a resonance the fine grid is solved at these multiples of the
// coarse one's frequency, all at once, and its own crossing read from them.
constexpr double FineWindow[] = {0.97, 0.98, 0.99, 0.995, 1.0, 1.005, 1.01, 1.02, 1.03};

// Half the width of the pair of trials placed round each estimate of the
// crossing: a pair that straddles it brackets it to 0.08 %.
constexpr double Straddle = 0.0004;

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

// After the sweep: the resonance and the two convergence checks.
constexpr int Stages = 3;

// A runner's message as the reason a frequency is left out: a clause.
QString asReason(QString message)
{
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    if (!message.isEmpty())
        message[0] = message[0].toLower();
    return message;
}

double relativeDifference(std::complex<double> coarse, std::complex<double> fine)
{
    return std::abs(fine - coarse) / std::abs(fine);
}

bool reactanceSign(const NecPoint &p) { return p.z.imag() >= 0; }

// The crossing between two points of opposite sign, as a point.
NecPoint crossingPoint(const NecPoint &lo, const NecPoint &hi)
{
    const double f = interpolatedCrossingMHz(lo, hi);
    const double t = std::log(f / lo.frequencyMHz) / std::log(hi.frequencyMHz / lo.frequencyMHz);
    return {f, lo.z + t * (hi.z - lo.z), lo.averageGain + t * (hi.averageGain - lo.averageGain)};
}

Resonance crossingBetween(const NecPoint &lo, const NecPoint &hi)
{
    return {true, crossingPoint(lo, hi), crossingKind(lo, hi)};
}

} // namespace

// A grid solved so far, checked against NEC-2's rules, and its cards,
// which every deck on it shares.
struct Grid {
    double spacing = 0, factor = 0;
    Mesh mesh;
    std::string cards;
};

struct NecAnalysis::State {
    NecRunner *runner = nullptr;
    NecAnalysis::MeshBuilder builder;
    DipoleSpec spec;
    double fMHz = 0;
    double topHz = 0;
    std::vector<double> frequencies;
    GridPlan plan;
    GridLevel level;
    double spacing = 0, along = 0, fineAlong = 0;
    double calMHz = 0;          // where the radius is calibrated: the entered frequency if it can be solved
    QString enteredOmitted;     // why the entered frequency is left out, if it is
    std::list<Mesh> bases;      // the grids as built, one per spacing, at baseFactor
    double baseFactor = 0, fineBaseFactor = 0;
    bool fineWanted = false;    // the finer grid's calibration waits for its grid
    int omitted = 0;
    double factor = 0, fineFactor = 0;
    Mesh mesh;
    std::list<Grid> grids; // stable, so that a grid's address outlives the next
    QString deck;
    std::vector<NecPoint> points;
    NecPoint entered;
    std::optional<Resonance> resonance;
    bool fineReady = false, fineLost = false;
    int sweepChunksLeft = 0;
    QString lastLoss; // why the last solver to be lost was
    int stagesLeft = 0;
    int stagesDone = 0;
    bool running = false;
    int generation = 0;
};

// Every band frequency, solved or left out, and each stage after the sweep.
int NecAnalysis::progressTotal() const { return int(d->frequencies.size()) + Stages; }

namespace {
int done(int points, int omitted, int stages) { return points + omitted + stages; }
} // namespace

NecAnalysis::NecAnalysis(QObject *parent) : QObject(parent), d(std::make_unique<State>())
{
    qRegisterMetaType<electrical::SweepGrid>();
    qRegisterMetaType<electrical::NecPoint>();
    qRegisterMetaType<electrical::Resonance>();
    qRegisterMetaType<electrical::Convergence>();
    d->runner = new NecRunner(this);
    d->builder = [](const DipoleSpec &spec, double spacing, double factor, double along) {
        return makeDipoleMesh(spec, spacing, factor, along);
    };
    connect(d->runner, &NecRunner::failed, this, &NecAnalysis::fail);
}

NecAnalysis::~NecAnalysis() = default;

void NecAnalysis::setProgram(const QString &program) { d->runner->setProgram(program); }
QString NecAnalysis::program() const { return d->runner->program(); }
void NecAnalysis::setProcessLimit(int limit) { d->runner->setLimit(limit); }
void NecAnalysis::setSolverPatience(double scale) { d->runner->setPatience(scale); }
void NecAnalysis::setMeshBuilder(MeshBuilder builder) { d->builder = std::move(builder); }
std::string NecAnalysis::gridNote() const { return d->level.coarser ? d->plan.coarserNote() : std::string(); }
bool NecAnalysis::isRunning() const { return d->running; }
const Mesh &NecAnalysis::mesh() const { return d->mesh; }
QString NecAnalysis::deck() const { return d->deck; }
const std::vector<NecPoint> &NecAnalysis::points() const { return d->points; }
double NecAnalysis::radiusFactor() const { return d->factor; }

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

void NecAnalysis::start(const DipoleSpec &spec, double frequencyMHz, const Band &band)
{
    cancel();
    const int generation = d->generation;
    NecRunner *runner = d->runner;
    MeshBuilder builder = std::move(d->builder);
    *d = State{};
    d->runner = runner;
    d->builder = std::move(builder);
    d->generation = generation;
    d->spec = spec;
    d->fMHz = frequencyMHz;
    if (!(frequencyMHz > 0) || !(band.startMHz > 0) || !(band.stopMHz > band.startMHz) || band.points < 2)
        return fail(tr("The band needs a start above 0, a stop above the start and at least 2 points, and "
                       "the frequency must be above 0."));
    // Judged on an estimate before anything is built: a huge band's grid
    // would take seconds and gigabytes only to be refused.
    d->plan = planGrid(spec, frequencyMHz, band.stopMHz);
    if (d->plan.levels.empty())
        return fail(QString::fromStdString(d->plan.refusal));
    d->running = true;
    d->frequencies = bandFrequencies(band);
    d->topHz = std::max(band.stopMHz, frequencyMHz) * 1e6;
    d->stagesLeft = Stages;
    emit progress(0, progressTotal());

    d->baseFactor = expectedRadiusFactor(d->plan.levels.front().spacing);
    buildMesh(d->plan.levels, d->baseFactor, MaxSweepSegments,
              [this](Mesh mesh, GridLevel level) { gridBuilt(std::move(mesh), level, d->baseFactor); });
}

// Builds the first of the levels whose grid really fits on a thread of its
// own; done runs on this object's thread, unless the run has moved on.
void NecAnalysis::buildMesh(const std::vector<GridLevel> &levels, double factor, int limit,
                            std::function<void(Mesh, GridLevel)> done)
{
    struct Outcome {
        Mesh mesh;
        GridLevel level;
        bool fits = false;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    QThread *worker = QThread::create([outcome, levels, factor, limit, spec = d->spec, build = d->builder] {
        try {
            for (const GridLevel &level : levels) {
                Mesh mesh = build(spec, level.spacing, factor, level.alongSpacing);
                int segments = 0;
                for (const Wire &w : mesh.wires)
                    segments += w.segments;
                outcome->level = level;
                outcome->fits = segments <= limit;
                outcome->mesh = std::move(mesh);
                if (outcome->fits)
                    return;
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
        done(std::move(outcome->mesh), outcome->level);
    });
    worker->start();
}

void NecAnalysis::gridBuilt(Mesh mesh, const GridLevel &level, double factor)
{
    d->level = level;
    // Said from now on, whatever comes next.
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
    buildMesh(finer, fineFactor, std::numeric_limits<int>::max(), [this, fineFactor](Mesh fineMesh, GridLevel) {
        d->bases.push_back(std::move(fineMesh));
        d->fineBaseFactor = fineFactor;
        if (d->fineWanted)
            calibrateFiner();
    });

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
    emit progress(done(int(d->points.size()), d->omitted, d->stagesDone), progressTotal());
    if (solvable.empty())
        return sweepDone();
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
            emit progress(done(int(d->points.size()), d->omitted, d->stagesDone), progressTotal());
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
    emit progress(done(int(d->points.size()), d->omitted, d->stagesDone), progressTotal());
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

void NecAnalysis::stageDone()
{
    ++d->stagesDone;
    emit progress(done(int(d->points.size()), d->omitted, d->stagesDone), progressTotal());
    if (--d->stagesLeft == 0) {
        d->running = false;
        emit finished();
    }
}

} // namespace electrical
