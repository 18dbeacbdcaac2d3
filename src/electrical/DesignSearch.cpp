#include "DesignSearch.h"

#include "Band.h"
#include "FigureNumbers.h"
#include "Impedance.h"
#include "ReactanceCrossings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace electrical {

namespace {

// The half-wave frequency of a straight wire as long as the dipole, MHz:
// the plates' width lowers their first resonance below it, rarely below
// half of it.
double halfWaveMHz(const DipoleShape &shape) { return 14989.6229 / (2 * shape.lengthCm + shape.gapCm); }

// Where the first round looks for the element's resonance, as shares of
// that frequency.
constexpr double LocateLow = 0.45, LocateHigh = 1.25;

// The first bracket spans this much either side of the guess in s: the gap,
// which does not scale, moves the resonance by a few per cent at most.
constexpr double FirstWidth = 0.08;
// Diameter alone moves the resonance far less than Length does.
constexpr double FirstWidthDiameter = 0.7;

// Rounds after the first guess before the best so far is taken.
constexpr int MaxRounds = 12;

// The design is settled to this much of the size that changes, cm: well
// inside the 0.1 mm a person cuts to.
constexpr double SettledCm = 0.002;

// The steps of the last round, which measure how the resonance moves.
constexpr double FrequencyStep = 0.002;
constexpr double LengthStep = 0.002;

double interpolatedZero(double s1, double x1, double s2, double x2)
{
    if (x1 == x2)
        return (s1 + s2) / 2;
    const double s = s1 - x1 * (s2 - s1) / (x2 - x1);
    return std::clamp(s, std::min(s1, s2), std::max(s1, s2));
}

} // namespace

std::optional<double> firstResonanceMHz(const std::vector<NecPoint> &points)
{
    for (const ReactanceCrossing &c : reactanceCrossings(points))
        if (c.kind == CrossingKind::Resonance)
            return interpolatedCrossingMHz(points[c.index], points[c.index + 1]);
    return std::nullopt;
}

DesignSearch::DesignSearch(DesignRequest request) : m_request(std::move(request))
{
    const DipoleShape &s = m_request.start;
    const DesignLimits &l = m_request.limits;
    if (!(m_request.targetMHz > 0) || !(s.lengthCm > 0) || !(s.diameterCm > 0))
        throw std::invalid_argument("The design needs a frequency, a Length and a Diameter above 0.");
    if (!(l.maxLengthCm >= l.minLengthCm) || !(l.maxDiameterCm >= l.minDiameterCm) || !(l.minLengthCm > 0)
        || !(l.minDiameterCm > 0))
        throw std::invalid_argument("The largest Length and Diameter must be above 0 and above the smallest.");
    m_request.solvesPerRound = std::max(m_request.solvesPerRound, 2);
    const double lengthLow = std::log(l.minLengthCm / s.lengthCm), lengthHigh = std::log(l.maxLengthCm / s.lengthCm);
    const double diameterLow = std::log(l.minDiameterCm / s.diameterCm),
                 diameterHigh = std::log(l.maxDiameterCm / s.diameterCm);
    switch (m_request.keep) {
    case DesignKeep::Ratio:
        m_sLow = std::max(lengthLow, diameterLow);
        m_sHigh = std::min(lengthHigh, diameterHigh);
        break;
    case DesignKeep::Diameter:
        m_sLow = lengthLow;
        m_sHigh = lengthHigh;
        break;
    case DesignKeep::Length:
        m_sLow = diameterLow;
        m_sHigh = diameterHigh;
        break;
    }
    if (m_sLow > m_sHigh)
        throw std::invalid_argument("The element in the fields cannot be scaled to within the limits with its "
                                    + std::string(m_request.keep == DesignKeep::Ratio ? "ratio" : "other dimension")
                                    + " kept.");
    m_width = m_request.keep == DesignKeep::Length ? FirstWidthDiameter : FirstWidth;
}

DipoleShape DesignSearch::shapeAt(double s) const
{
    DipoleShape shape = m_request.start;
    const double k = std::exp(s);
    if (m_request.keep != DesignKeep::Length)
        shape.lengthCm *= k;
    if (m_request.keep != DesignKeep::Diameter)
        shape.diameterCm *= k;
    return shape;
}

bool DesignSearch::done() const { return m_phase == Phase::Done; }

std::vector<double> DesignSearch::spread(double low, double high, int count) const
{
    low = std::clamp(low, m_sLow, m_sHigh);
    high = std::clamp(high, m_sLow, m_sHigh);
    std::vector<double> s;
    for (int i = 0; i < count; ++i)
        s.push_back(count == 1 ? (low + high) / 2 : low + (high - low) * i / (count - 1));
    return s;
}

double DesignSearch::merit(const NecPoint &p) const
{
    return m_request.goal == DesignGoal::BestMatch ? std::abs(reflection(p.z, m_request.referenceOhms))
                                                   : std::abs(p.z.imag());
}

std::vector<DesignSolve> DesignSearch::nextRound()
{
    m_asked.clear();
    m_askedScales.clear();
    const int n = m_request.solvesPerRound;
    const double f = m_request.targetMHz;
    switch (m_phase) {
    case Phase::Locate: {
        // Where the element in the fields resonates, for the first guess.
        const double top = halfWaveMHz(m_request.start);
        for (int i = 0; i < n; ++i)
            m_asked.push_back({m_request.start, top * LocateLow * std::pow(LocateHigh / LocateLow, double(i) / (n - 1))});
        break;
    }
    case Phase::Bracket:
        for (double s : spread(m_guess - m_width, m_guess + m_width, n)) {
            m_asked.push_back({shapeAt(s), f});
            m_askedScales.push_back(s);
        }
        break;
    case Phase::Refine: {
        // Spread strictly inside the bracket, so that the next is at most a
        // share of this one whatever the curve does; where X crosses, the
        // point nearest its interpolated zero moves onto it.
        std::vector<double> s;
        for (int i = 1; i <= n; ++i)
            s.push_back(m_low + (m_high - m_low) * i / (n + 1));
        if (m_bracketed) {
            const double zero = interpolatedZero(m_low, triedAt(m_low).p.z.imag(), m_high, triedAt(m_high).p.z.imag());
            *std::min_element(s.begin(), s.end(), [zero](double a, double b) {
                return std::abs(a - zero) < std::abs(b - zero);
            }) = zero;
        }
        for (double x : s) {
            m_asked.push_back({shapeAt(x), f});
            m_askedScales.push_back(x);
        }
        break;
    }
    case Phase::Measure: {
        const DipoleShape best = shapeAt(m_best);
        DipoleShape longer = best;
        longer.lengthCm *= 1 + LengthStep;
        m_asked = {{best, f}, {best, f * (1 + FrequencyStep)}, {longer, f}};
        if (m_limitMHz == std::nullopt && m_outcome.status == DesignOutcome::Status::OutsideLimits) {
            // The design at the limit: where does it resonate?
            const double top = halfWaveMHz(best);
            for (int i = 0; i < n; ++i)
                m_asked.push_back({best, top * LocateLow * std::pow(LocateHigh / LocateLow, double(i) / (n - 1))});
        }
        break;
    }
    case Phase::Done:
        break;
    }
    if (!m_asked.empty())
        ++m_rounds;
    return m_asked;
}

void DesignSearch::solved(const std::vector<std::optional<NecPoint>> &answers)
{
    if (m_phase == Phase::Done)
        return;
    if (answers.size() != m_asked.size())
        return fail("The solver gave " + std::to_string(answers.size()) + " answers to " + std::to_string(m_asked.size())
                    + " questions.");
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (!answers[i])
            return fail("The solve of Length " + fixed(m_asked[i].shape.lengthCm, 2) + " cm at "
                        + fixed(m_asked[i].frequencyMHz, 3) + " MHz was lost.");
        ++m_solves;
    }
    switch (m_phase) {
    case Phase::Locate:
        return locate(answers);
    case Phase::Bracket:
        return bracket(answers);
    case Phase::Refine:
        return refine(answers);
    case Phase::Measure:
        return measure(answers);
    case Phase::Done:
        return;
    }
}

void DesignSearch::record(const std::vector<std::optional<NecPoint>> &answers)
{
    for (std::size_t i = 0; i < m_askedScales.size(); ++i)
        m_tried.push_back({m_askedScales[i], *answers[i]});
    std::sort(m_tried.begin(), m_tried.end(), [](const Tried &a, const Tried &b) { return a.s < b.s; });
    takeBest();
}

const DesignSearch::Tried &DesignSearch::triedAt(double s) const
{
    return *std::min_element(m_tried.begin(), m_tried.end(),
                             [s](const Tried &a, const Tried &b) { return std::abs(a.s - s) < std::abs(b.s - s); });
}

void DesignSearch::takeBest()
{
    if (m_tried.empty())
        return;
    const auto best = std::min_element(m_tried.begin(), m_tried.end(),
                                       [this](const Tried &a, const Tried &b) { return merit(a.p) < merit(b.p); });
    m_best = best->s;
    m_outcome.shape = shapeAt(best->s);
    m_outcome.atTarget = best->p;
}

void DesignSearch::locate(const std::vector<std::optional<NecPoint>> &answers)
{
    std::vector<NecPoint> points;
    for (const auto &a : answers)
        points.push_back(*a);
    const double f0 = firstResonanceMHz(points).value_or(halfWaveMHz(m_request.start) * 0.8);
    m_guess = m_request.keep == DesignKeep::Length ? 0 : std::log(f0 / m_request.targetMHz);
    m_guess = std::clamp(m_guess, m_sLow, m_sHigh);
    m_phase = Phase::Bracket;
}

void DesignSearch::bracket(const std::vector<std::optional<NecPoint>> &answers)
{
    record(answers);
    // The first upward crossing of X as the element grows: its first
    // resonance at the target.
    for (std::size_t i = 0; i + 1 < m_tried.size(); ++i) {
        if (m_tried[i].p.z.imag() < 0 && m_tried[i + 1].p.z.imag() >= 0) {
            m_low = m_tried[i].s;
            m_high = m_tried[i + 1].s;
            m_bracketed = true;
            m_phase = Phase::Refine;
            return;
        }
    }
    const bool allBelow = std::all_of(m_tried.begin(), m_tried.end(), [](const Tried &t) { return t.p.z.imag() < 0; });
    const double lowest = m_tried.front().s, highest = m_tried.back().s;
    // X keeps its sign, and comes closest to zero inside the sizes tried:
    // it turns back without crossing.
    const auto closest = std::min_element(m_tried.begin(), m_tried.end(), [](const Tried &a, const Tried &b) {
        return std::abs(a.p.z.imag()) < std::abs(b.p.z.imag());
    });
    const bool turnsBack = closest != m_tried.begin() && closest != m_tried.end() - 1 && m_tried.size() >= 3;
    if (turnsBack || m_rounds > MaxRounds) {
        m_low = std::prev(closest == m_tried.begin() ? closest + 1 : closest)->s;
        m_high = std::next(closest == m_tried.end() - 1 ? closest - 1 : closest)->s;
        m_bracketed = false;
        m_outcome.status = DesignOutcome::Status::NoResonance;
        m_phase = Phase::Refine;
        return;
    }
    // Capacitive at every size tried: the element must grow; inductive:
    // shrink.
    if (allBelow && highest >= m_sHigh)
        return outside(true);
    if (!allBelow && lowest <= m_sLow)
        return outside(false);
    m_guess = allBelow ? highest + m_width : lowest - m_width;
    m_width *= 2;
}

void DesignSearch::outside(bool above)
{
    m_outcome.status = DesignOutcome::Status::OutsideLimits;
    m_limitAbove = above;
    m_best = above ? m_sHigh : m_sLow;
    const auto at = std::find_if(m_tried.begin(), m_tried.end(), [this](const Tried &t) { return t.s == m_best; });
    if (at != m_tried.end()) {
        m_outcome.shape = shapeAt(m_best);
        m_outcome.atTarget = at->p;
    }
    startMeasuring();
}

void DesignSearch::refine(const std::vector<std::optional<NecPoint>> &answers)
{
    record(answers);
    const bool resonance = m_bracketed;
    if (resonance) {
        // The tightest upward crossing inside the bracket.
        for (std::size_t i = 0; i + 1 < m_tried.size(); ++i) {
            const Tried &a = m_tried[i], &b = m_tried[i + 1];
            if (a.s >= m_low && b.s <= m_high && a.p.z.imag() < 0 && b.p.z.imag() >= 0) {
                m_low = a.s;
                m_high = b.s;
                break;
            }
        }
    } else {
        // Closing in on the least of the merit: between the best's
        // neighbours.
        const auto best = std::min_element(m_tried.begin(), m_tried.end(),
                                           [this](const Tried &a, const Tried &b) { return merit(a.p) < merit(b.p); });
        m_low = best == m_tried.begin() ? best->s : std::prev(best)->s;
        m_high = best + 1 == m_tried.end() ? best->s : std::next(best)->s;
    }
    const DipoleShape lo = shapeAt(m_low), hi = shapeAt(m_high);
    const double change = m_request.keep == DesignKeep::Length ? hi.diameterCm - lo.diameterCm
                                                               : hi.lengthCm - lo.lengthCm;
    // The least reflection is flat round its minimum: a tenth of a
    // millimetre there changes nothing a person measures.
    const double settled = resonance ? SettledCm : 10 * SettledCm;
    if (change > settled && m_rounds < MaxRounds)
        return;
    if (resonance)
        m_best = interpolatedZero(m_low, triedAt(m_low).p.z.imag(), m_high, triedAt(m_high).p.z.imag());
    startMeasuring();
}

void DesignSearch::startMeasuring()
{
    if (m_request.goal == DesignGoal::BestMatch && m_bracketed && m_outcome.status == DesignOutcome::Status::Searching) {
        // The resonance found, the match is sought round it: the least
        // reflection lies where R and X together come closest, a few per
        // cent either side.
        m_bracketed = false;
        m_low = std::max(m_sLow, m_best - FirstWidth);
        m_high = std::min(m_sHigh, m_best + FirstWidth);
        m_phase = Phase::Refine;
        return;
    }
    m_phase = Phase::Measure;
}

void DesignSearch::measure(const std::vector<std::optional<NecPoint>> &answers)
{
    const NecPoint atF = *answers[0], stepped = *answers[1], longer = *answers[2];
    m_outcome.shape = shapeAt(m_best);
    m_outcome.atTarget = atF;
    const double f = m_request.targetMHz;
    const double dXdf = (stepped.z.imag() - atF.z.imag()) / (f * FrequencyStep);
    const double dXdL = (longer.z.imag() - atF.z.imag()) / (m_outcome.shape->lengthCm * LengthStep);
    m_outcome.mhzPerCm = dXdf != 0 ? -dXdL / dXdf : 0;
    if (answers.size() > 3) {
        std::vector<NecPoint> points;
        for (std::size_t i = 3; i < answers.size(); ++i)
            points.push_back(*answers[i]);
        m_limitMHz = firstResonanceMHz(points);
    }
    switch (m_outcome.status) {
    case DesignOutcome::Status::OutsideLimits: {
        const DipoleShape &d = *m_outcome.shape;
        const bool diameter = m_request.keep == DesignKeep::Length;
        const std::string what = diameter ? "Diameter" : "Length";
        const double size = diameter ? d.diameterCm : d.lengthCm;
        std::string sentence = "Resonance at " + fixed(f, 3) + " MHz needs ";
        if (m_limitMHz) {
            // The scaling rule carries the limit's resonance to the target.
            sentence += what + " " + fixed(size * *m_limitMHz / f, 0) + " cm";
        } else {
            sentence += m_limitAbove ? "a larger element" : "a smaller element";
        }
        sentence += std::string("; the ") + (m_limitAbove ? "largest" : "smallest") + ", " + fixed(size, 0) + " cm, ";
        sentence += m_limitMHz ? "resonates at " + fixed(*m_limitMHz, 1) + " MHz." : "does not resonate in reach.";
        m_outcome.message = sentence;
        break;
    }
    case DesignOutcome::Status::NoResonance:
        m_outcome.message = "X does not cross zero at " + fixed(f, 3)
                            + " MHz for any size tried; the design is where it comes closest, X = "
                            + fixed(atF.z.imag(), 2) + " Ω. \"Best match\" may suit better.";
        break;
    default:
        m_outcome.status = DesignOutcome::Status::Found;
        break;
    }
    m_phase = Phase::Done;
}

void DesignSearch::stop()
{
    if (m_phase == Phase::Done)
        return;
    if (m_outcome.status == DesignOutcome::Status::Searching)
        m_outcome.status = m_outcome.shape ? DesignOutcome::Status::Found : DesignOutcome::Status::Failed;
    if (!m_outcome.shape)
        m_outcome.message = "Stopped before any design was solved.";
    m_phase = Phase::Done;
}

void DesignSearch::fail(const std::string &message)
{
    m_outcome.status = DesignOutcome::Status::Failed;
    m_outcome.message = message;
    m_phase = Phase::Done;
}

} // namespace electrical
