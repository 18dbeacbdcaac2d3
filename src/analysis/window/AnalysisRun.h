#pragma once
// What the analysis window asks of a solver run, and what it is told back.
// The window starts a run through an AnalysisStarter and hears from it only
// through the AnalysisReceiver it implements; every value comes with its
// report, so the window never asks the run again. A test can stand in for
// the solver, and a solver can be replaced, without touching the window.

#include "Band.h"
#include "Dipole.h"
#include "FigureTexts.h"
#include "NecOutput.h"
#include "SweepMetaTypes.h"
#include "SweepReport.h"

#include <QString>

#include <functional>
#include <memory>

struct AnalysisRequest {
    electrical::DipoleShape dipole;
    double frequencyMHz = 0;
    electrical::Band band;
};

// Where a run's reports go, in any order of frequency.
class AnalysisReceiver {
public:
    // The grid as far as it is settled: once it is built, and again once
    // its wire radius is chosen, before the entered frequency's figure.
    virtual void gridReady(const electrical::SweepGrid &grid) = 0;
    virtual void enteredReady(const electrical::NecPoint &point) = 0;
    virtual void pointReady(const electrical::NecPoint &point) = 0;
    // The rational fit through the frequencies solved so far, when the run
    // solves only some of the band; a receiver that draws only the band's
    // points may ignore it.
    virtual void fitReady(const electrical::SweepFit &) {}
    // A frequency whose figures are not to be trusted, and why.
    virtual void pointOmitted(double frequencyMHz, const QString &reason) = 0;
    virtual void progressed(int done, int total) = 0;
    virtual void resonanceFound(const electrical::Resonance &resonance) = 0;
    // At the entered frequency, or at the resonance.
    virtual void convergenceFound(const electrical::Convergence &convergence) = 0;
    // A convergence check that could not be solved, and why.
    virtual void convergenceLost(electrical::Convergence::At at, const QString &message) = 0;
    // The static figures of an electrically small element.
    virtual void smallAntennaFound(const electrical::SmallAntennaFigures &figures) = 0;
    virtual void runFinished() = 0;
    virtual void runFailed(const QString &message) = 0;

protected:
    virtual ~AnalysisReceiver() = default;
};

// A run under way. Destroying it stops whatever still runs.
class AnalysisRun {
public:
    virtual ~AnalysisRun() = default;
    // Stops the run; nothing is reported after this returns.
    virtual void cancel() = 0;
};

// Starts a run for the request; reports go to the receiver, which must
// outlive the run (the window owns its run). Throws with a message for the
// error box when the run cannot start.
using AnalysisStarter = std::function<std::unique_ptr<AnalysisRun>(const AnalysisRequest &, AnalysisReceiver &)>;

// The NEC-2 solver run through nec2c (NecAnalysisRun.cpp).
std::unique_ptr<AnalysisRun> startNecAnalysis(const AnalysisRequest &request, AnalysisReceiver &receiver);
