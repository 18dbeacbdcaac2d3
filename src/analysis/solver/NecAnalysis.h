#pragma once
// The electrical analysis of one dipole: the sweep over the band, the figure
// at the entered frequency, the resonance and the convergence check, each
// solved by nec2c processes that run beside the window. The grid is built
// on a thread of its own, so that a big one never holds up the caller's;
// everything else happens on the caller's thread, the processes being
// asynchronous.

#include "Band.h"
#include "Dipole.h"
#include "GridPlan.h"
#include "Mesh.h"
#include "NecOutput.h"
#include "SweepMetaTypes.h"
#include "SweepReport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace electrical {

class NecRunner;
struct Grid;
struct NecAnalysisState;

class NecAnalysis : public QObject {
    Q_OBJECT
public:
    explicit NecAnalysis(QObject *parent = nullptr);
    ~NecAnalysis() override;

    // The solver to run: "nec2c" from PATH unless set.
    void setProgram(const QString &program);
    QString program() const;
    // How many processes run at once: one per core unless set, and never
    // more than the program's pool of solvers allows over every analysis.
    void setProcessLimit(int limit);
    // Scales how long a solver may run before it counts as hung (see
    // NecRunner::hangSeconds); 1 unless set.
    void setSolverPatience(double scale);
    // What builds a grid (makeDipoleMesh unless set); it runs on a thread
    // of its own.
    using MeshBuilder = electrical::MeshBuilder;
    void setMeshBuilder(MeshBuilder builder);
    // How the band is solved: Adaptive (unless set) solves a band of more
    // than AdaptiveFromPoints frequencies only where a rational fit through
    // the solved ones needs it (AdaptiveSweep) and reads the rest off the
    // fit; a smaller band, or every band in Direct, is solved whole.
    enum class SweepMode { Direct, Adaptive };
    static constexpr int AdaptiveFromPoints = 25;
    void setSweepMode(SweepMode mode);
    SweepMode sweepMode() const;

    // Starts over for this dipole; a run in progress is cancelled first.
    // A band too big to solve on any grid is refused through failed()
    // before this returns, from an estimate, without building anything.
    // The grid wire radius is first chosen so that NEC-2's capacitance where
    // the dipole is electrically small is the static solve's, the average
    // gain at the entered frequency kept near 1; a grid that breaks NEC-2's rules is refused
    // through failed() before any solver runs. A frequency NEC-2 cannot
    // solve on the grid, or whose solution has broken down, is reported
    // through pointOmitted() instead of its figures.
    void start(const DipoleShape &shape, double frequencyMHz, const Band &band);
    void cancel();
    bool isRunning() const;

    // The grid and its deck (the entered frequency, then every band
    // frequency), once the wire radius has been chosen: from enteredReady
    // on; the sweep's figures so far, in order of frequency. A sweep that
    // solves only part of the band reports the deck of what it solved
    // through gridReady at its end.
    const Mesh &mesh() const;
    QString deck() const;
    const std::vector<NecPoint> &points() const;

signals:
    // The grid as far as it is settled: once it is built, with why it is
    // coarser than usual if it is (its figures are then less exact), and
    // again with its spacings and deck once its wire radius is chosen,
    // before the entered frequency's figure; after a sweep that solved
    // only part of the band, once more with the deck of the frequencies
    // it solved.
    void gridReady(const electrical::SweepGrid &grid);
    void enteredReady(const electrical::NecPoint &point); // at the entered frequency
    void pointReady(const electrical::NecPoint &point);   // one band frequency
    // The rational fit through the frequencies solved so far, after each
    // round of a sweep that solves only some of the band.
    void fitReady(const electrical::SweepFit &fit);
    // A frequency left out, not to be plotted or saved: beyond NEC-2's
    // valid range, or its solver lost twice (killed, hung). The entered
    // frequency's, if it is, comes instead of enteredReady.
    void pointOmitted(double frequencyMHz, const QString &reason);
    void progress(int done, int total);
    void resonance(const electrical::Resonance &resonance);
    void convergence(const electrical::Convergence &convergence);
    // A convergence check whose solver runs were lost.
    void convergenceLost(electrical::Convergence::At at, const QString &message);
    void finished();
    void failed(const QString &message);

private:
    using Calibrated = std::function<void(double factor, const NecPoint &atF)>;
    using Lost = std::function<void(const QString &message)>;
    // The grids (NecAnalysisGrid.cpp).
    // done takes the grid, its level and, with statics, the static
    // capacitance of its cells, solved on the same thread (else 0).
    void buildMesh(const std::vector<GridLevel> &levels, double factor, int limit, bool statics,
                   std::function<void(Mesh, GridLevel, double)> done);
    void gridBuilt(Mesh mesh, const GridLevel &level, double factor, double staticC);
    const Grid *grid(double spacing, double factor);
    bool settle(double factor);
    std::string gridNote() const;
    // The wire radius (NecCalibration.cpp).
    void calibrateSweepGrid(double lowestMHz);
    void calibrate(double spacing, double staticC, double centre, int count, double ratio, Calibrated done,
                   Lost allLost);
    double capacitanceMHz(double spacing) const;
    void calibrateFiner();
    // The sweep and its resonance (NecSweep.cpp).
    void sweep();
    void sweepChunkLost(const std::vector<double> &mhz, const QString &message);
    void sweepDone();
    void refineResonance(NecPoint below, NecPoint above, int round);
    // The adaptive sweep (NecAdaptiveSweep.cpp).
    void adaptiveSweep(const std::vector<double> &solvable);
    void adaptiveRound();
    void adaptiveSolve(const std::vector<std::vector<double>> &decks);
    void adaptiveDone();
    void resonanceFromFit();
    void resonanceFound(const Resonance &r);
    // The check on the finer grid (NecConvergence.cpp).
    void fineCheckLost(const QString &message);
    void convergeAtEntered(const NecPoint &fine);
    void convergeAtResonance();
    // The run's bookkeeping (NecAnalysis.cpp).
    int trial(double spacing, double factor, const std::vector<double> &mhz,
              std::function<void(const std::vector<NecPoint> &)> done, Lost lost);
    void omit(double frequencyMHz, const QString &reason);
    void nothingSolvable();
    void stageDone();
    void reportProgress();
    int progressTotal() const;
    void fail(const QString &message);

    std::unique_ptr<NecAnalysisState> d;
};

} // namespace electrical
