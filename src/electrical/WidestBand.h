#pragma once
// The search for the widest band: the element's Diam/Length ratio is not
// kept but tried at several values spread over the fields' range, each a
// design of its own (a DesignSearch with that ratio kept, for resonance or
// best match at f), and each design's band read off solves round f. The
// candidate whose band, with f inside it, is widest is the answer.
//
// Like DesignSearch it runs no solver: whoever drives it runs each
// candidate's design and band solves and hands the answers back, in any
// order of candidates.

#include "DesignFigures.h"
#include "DesignSearch.h"

#include <optional>
#include <string>
#include <vector>

namespace electrical {

struct BandCandidate {
    double ratio = 0; // L / D, as the main window's ratio field shows it
    std::optional<DesignOutcome> design;
    std::optional<SwrBand> band; // none: the SWR at f is not below the limit
    bool bandSolved = false;
    std::string failure; // why this candidate has no design or no band
    double widthMHz() const { return band ? band->widthMHz() : 0; }
};

class WidestBandSearch {
public:
    // The request's goal is each candidate's (Resonance or BestMatch); its
    // start element gives the Length each candidate starts from.
    WidestBandSearch(DesignRequest request, double swrLimit, int count = 8, double lowRatio = 0.1,
                     double highRatio = 10);

    int count() const { return int(m_candidates.size()); }
    // Candidate i's design: the start element at its ratio, that ratio kept.
    DesignRequest designRequest(int i) const;
    // Its design has ended; the solves that read its band follow, at f and
    // round it (none when the design has no shape).
    std::vector<DesignSolve> designed(int i, const DesignOutcome &outcome);
    // The answers to candidate i's band solves, in their order.
    void bandSolved(int i, const std::vector<std::optional<NecPoint>> &answers);
    // Candidate i is lost, and why.
    void failed(int i, const std::string &why);
    // Every candidate has its band or its failure.
    bool done() const;

    const std::vector<BandCandidate> &candidates() const { return m_candidates; }
    // The candidates widest band first, those without a band after them in
    // order of ratio; the first is the best when it has a band.
    std::vector<BandCandidate> table() const;
    std::optional<BandCandidate> best() const;

    // The band solves' frequencies round f: a step in log f, count either side.
    static constexpr double BandStep = 0.015;
    static constexpr int BandSteps = 8;

private:
    DesignRequest m_request;
    double m_swrLimit;
    std::vector<BandCandidate> m_candidates;
    std::vector<bool> m_ended;
};

} // namespace electrical
