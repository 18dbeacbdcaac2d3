#pragma once
// What the analysis window asks of a solver run, and what it is told back.
// The window starts a run through an AnalysisStarter and hears from it only
// through the window's own receiving functions, so a test can stand in for
// the solver and a solver can be replaced without touching the window.

#include "Band.h"
#include "Dipole.h"

#include <QString>

#include <functional>
#include <memory>

class AnalysisWindow;

struct AnalysisRequest {
    electrical::DipoleSpec dipole;
    double frequencyMHz = 0;
    electrical::Band band;
};

// A run under way. Destroying it stops whatever still runs.
class AnalysisRun {
public:
    virtual ~AnalysisRun() = default;
    // Stops the run; nothing is reported after this returns.
    virtual void cancel() = 0;
    // The NEC-2 deck the run solves, as the file a NEC program opens.
    virtual QString deck() const = 0;
    // The grid's wire spacing, metres: across the element, and along it
    // (0 where it is the same).
    virtual double meshSpacing() const = 0;
    virtual double meshAlongSpacing() const { return 0; }
    // Why the grid is coarser than usual, if it is.
    virtual QString gridNote() const { return {}; }
};

// Starts a run for the request; reports go to the window. Throws with a
// message for the error box when the run cannot start.
using AnalysisStarter = std::function<std::unique_ptr<AnalysisRun>(const AnalysisRequest &, AnalysisWindow &)>;

// The NEC-2 solver run through nec2c (NecAnalysisRun.cpp).
std::unique_ptr<AnalysisRun> startNecAnalysis(const AnalysisRequest &request, AnalysisWindow &window);
