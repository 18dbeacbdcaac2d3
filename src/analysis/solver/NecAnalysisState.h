#pragma once
// What the parts of a NecAnalysis share (NecAnalysis.cpp and the files it
// is split into): the run's state, and the grids solved so far.

#include "AdaptiveSweep.h"
#include "Band.h"
#include "Dipole.h"
#include "GridPlan.h"
#include "Mesh.h"
#include "NecOutput.h"
#include "ReactanceCrossings.h"
#include "SweepReport.h"

#include <QString>

#include <cmath>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace electrical {

class NecRunner;

// After the sweep: the resonance and the two convergence checks.
inline constexpr int Stages = 3;

// A grid solved so far, checked against NEC-2's rules, and its cards,
// which every deck on it shares.
struct Grid {
    double spacing = 0, factor = 0;
    Mesh mesh;
    std::string cards;
};

struct NecAnalysisState {
    NecRunner *runner = nullptr;
    MeshBuilder builder;
    DipoleShape shape;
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
    double staticC = 0; // the static capacitance of the sweep's grid's cells, F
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
    bool adaptiveWanted = true;           // the sweep mode, kept from run to run
    std::optional<AdaptiveSweep> adaptive; // while and after a sweep that solves part of the band
    int roundLeft = 0;                    // the adaptive round's decks still running
    bool restSolved = false;              // the cap reached, the rest of the band was solved directly
    QString lastLoss; // why the last solver to be lost was
    int stagesLeft = 0;
    int stagesDone = 0;
    bool running = false;
    int generation = 0;
};

// The crossing between two points of opposite sign, as a point.
inline NecPoint crossingPoint(const NecPoint &lo, const NecPoint &hi)
{
    const double f = interpolatedCrossingMHz(lo, hi);
    const double t = std::log(f / lo.frequencyMHz) / std::log(hi.frequencyMHz / lo.frequencyMHz);
    return {f, lo.z + t * (hi.z - lo.z), lo.averageGain + t * (hi.averageGain - lo.averageGain)};
}

// Half the width of the pair of trials placed round each estimate of the
// crossing: a pair that straddles it brackets it to 0.08 %.
inline constexpr double Straddle = 0.0004;

inline bool reactanceSign(const NecPoint &p) { return p.z.imag() >= 0; }

inline Resonance crossingBetween(const NecPoint &lo, const NecPoint &hi)
{
    return {true, crossingPoint(lo, hi), crossingKind(lo, hi)};
}

// A runner's message as the reason a frequency is left out: a clause.
inline QString asReason(QString message)
{
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    if (!message.isEmpty())
        message[0] = message[0].toLower();
    return message;
}

} // namespace electrical
