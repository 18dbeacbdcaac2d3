#pragma once
// What the design window asks of a design search run, and what it is told
// back, as AnalysisRun.h is for the analysis: the window starts a search
// through a DesignStarter and hears from it only through the DesignReceiver
// it implements, so that a test stands in for the solver.

#include "DesignSearch.h"
#include "WidestBand.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DesignReceiver {
public:
    // After each round: the best design so far, with the solver calls so far.
    virtual void designProgressed(int round, int solves, const electrical::DesignOutcome &best) = 0;
    // The search's end, cancelled or not: the best design it found.
    virtual void designFinished(const electrical::DesignOutcome &outcome, int rounds, int solves) = 0;
    virtual void designFailed(const QString &message) = 0;

protected:
    virtual ~DesignReceiver() = default;
};

class DesignRunning {
public:
    virtual ~DesignRunning() = default;
    // Stops the solvers and reports the best design so far through
    // designFinished before it returns; nothing is reported after that.
    virtual void cancel() = 0;
};

// Starts a search for the request; the receiver must outlive the run.
// Throws with a message for the error box when it cannot start.
using DesignStarter =
    std::function<std::unique_ptr<DesignRunning>(const electrical::DesignRequest &, DesignReceiver &)>;

// The search over nec2c's processes (NecDesignRun.cpp).
std::unique_ptr<DesignRunning> startNecDesign(const electrical::DesignRequest &request, DesignReceiver &receiver);

// The widest band's run: a design for each of several ratios, and its band.
class WidestBandReceiver {
public:
    // After each candidate's band: how many of them have ended.
    virtual void bandProgressed(int ended, int count, int solves) = 0;
    // The candidates, widest band first (WidestBandSearch::table), cancelled
    // or not.
    virtual void bandFinished(const std::vector<electrical::BandCandidate> &table, int solves) = 0;
    virtual void bandFailed(const QString &message) = 0;

protected:
    virtual ~WidestBandReceiver() = default;
};

// Starts the candidates' designs for the request (its goal each design's);
// cancel() reports the candidates ended so far through bandFinished.
using WidestBandStarter = std::function<std::unique_ptr<DesignRunning>(const electrical::DesignRequest &,
                                                                       double swrLimit, WidestBandReceiver &)>;

std::unique_ptr<DesignRunning> startNecWidestBand(const electrical::DesignRequest &request, double swrLimit,
                                                  WidestBandReceiver &receiver);
