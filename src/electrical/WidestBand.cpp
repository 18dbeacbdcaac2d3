/*
 * Tries a geometric spread of Diam/Length ratios, each as a design of its own that keeps its
 * ratio, and ranks them by the SWR band each design gives round f. The driver asks
 * designRequest(i), runs it and passes the outcome to designed(i), runs the solves that returns
 * and passes their answers to bandSolved(i), or calls failed(i) when candidate i is lost. m_ended
 * marks each finished candidate, and done() is true once all are. table() and best() rank the
 * candidates by band width.
 */
#include "WidestBand.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace electrical {

// Ratios spread evenly in log: count 3 from 0.1 to 10 gives 0.1, 1 and 10; count 1 gives the
// geometric mean, here 1. The "!(x > 0)" forms also refuse NaN.
WidestBandSearch::WidestBandSearch(DesignRequest request, double swrLimit, int count, double lowRatio, double highRatio)
    : m_request(std::move(request)), m_swrLimit(swrLimit)
{
    if (count < 1 || !(lowRatio > 0) || !(highRatio >= lowRatio))
        throw std::invalid_argument("The widest band needs at least one ratio above 0 to try.");
    if (!(swrLimit > 1))
        throw std::invalid_argument("The SWR limit must be above 1.");
    m_request.keep = DesignKeep::Ratio;
    for (int i = 0; i < count; ++i) {
        BandCandidate c;
        c.ratio = count == 1 ? std::sqrt(lowRatio * highRatio)
                             : lowRatio * std::pow(highRatio / lowRatio, double(i) / (count - 1));
        m_candidates.push_back(c);
    }
    m_ended.assign(m_candidates.size(), false);
}

DesignRequest WidestBandSearch::designRequest(int i) const
{
    DesignRequest r = m_request;
    // Diameter is the start length over the ratio: 20 cm at ratio 10 gives 2 cm.
    r.start.diameterCm = r.start.lengthCm / m_candidates.at(std::size_t(i)).ratio;
    return r;
}

std::vector<DesignSolve> WidestBandSearch::designed(int i, const DesignOutcome &outcome)
{
    BandCandidate &c = m_candidates.at(std::size_t(i));
    c.design = outcome;
    if (!outcome.shape || outcome.status == DesignOutcome::Status::Failed) {
        c.failure = outcome.message.empty() ? "No design" : outcome.message;
        m_ended[std::size_t(i)] = true;
        return {};
    }
    std::vector<DesignSolve> solves;
    // 17 frequencies, f times e^(k * 0.015) for k from -8 to 8, about 0.887 f to 1.127 f.
    for (int k = -BandSteps; k <= BandSteps; ++k)
        solves.push_back({*outcome.shape, m_request.targetMHz * std::exp(k * BandStep)});
    return solves;
}

void WidestBandSearch::bandSolved(int i, const std::vector<std::optional<NecPoint>> &answers)
{
    BandCandidate &c = m_candidates.at(std::size_t(i));
    std::vector<NecPoint> points;
    // Solves without an answer are left out; the band is read from the rest.
    for (const auto &a : answers)
        if (a)
            points.push_back(*a);
    c.band = swrBandAround(points, m_request.targetMHz, m_request.referenceOhms, m_swrLimit);
    c.bandSolved = true;
    m_ended[std::size_t(i)] = true;
}

void WidestBandSearch::failed(int i, const std::string &why)
{
    m_candidates.at(std::size_t(i)).failure = why;
    m_ended[std::size_t(i)] = true;
}

bool WidestBandSearch::done() const
{
    return std::all_of(m_ended.begin(), m_ended.end(), [](bool e) { return e; });
}

std::vector<BandCandidate> WidestBandSearch::table() const
{
    std::vector<BandCandidate> rows = m_candidates;
    // Candidates with a band first, widest first; the rest by rising ratio. stable_sort keeps
    // equal widths in the ratio order the constructor made.
    std::stable_sort(rows.begin(), rows.end(), [](const BandCandidate &a, const BandCandidate &b) {
        if (bool(a.band) != bool(b.band))
            return bool(a.band);
        if (a.band)
            return a.widthMHz() > b.widthMHz();
        return a.ratio < b.ratio;
    });
    return rows;
}

std::optional<BandCandidate> WidestBandSearch::best() const
{
    const std::vector<BandCandidate> rows = table();
    // Empty when no candidate has a band.
    if (rows.empty() || !rows.front().band)
        return std::nullopt;
    return rows.front();
}

} // namespace electrical
