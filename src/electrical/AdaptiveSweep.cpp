/*
 * Picks which band frequencies to solve, round by round, and reads the rest off a rational fit of
 * the solved samples. The caller alternates nextRound with solved or lost for each frequency
 * handed out, and addSample feeds in points solved outside the rounds. Each later nextRound
 * refits, comparing an ImpedanceFit of every sample with a candidate fit. It stops once their
 * disagreement over the curve and the band is within tolerance, or once the cap leaves no room.
 * estimate and report then read the fit.
 */
#include "AdaptiveSweep.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace electrical {

namespace {

// Just above what five printed digits allow (half a unit of the fifth,
// relative to each of R and X).
constexpr double FitTolerance = 1e-4;

// Band indices apart that two frequencies of one round must stand: the
// worst spots of a disagreement come in runs, and one solve in a run
// settles its neighbours too.
constexpr std::size_t RoundSpacing = 2;

RationalFit fitOf(const std::vector<double> &mhz, const std::vector<std::complex<double>> &values, int maxDegree)
{
    RationalFitOptions options;
    options.tolerance = FitTolerance;
    options.pointwise = true;
    options.maxDegree = maxDegree;
    return RationalFit(mhz, values, options);
}

} // namespace

ImpedanceFit::ImpedanceFit(const std::vector<NecPoint> &samples, int maxDegree)
{
    if (samples.empty())
        return;
    // Past half the samples the weights are no longer fixed by the ones
    // left over: at most the degree that interpolates them all.
    const int most = int(samples.size() - 1) / 2;
    // For 9 samples most is 4: a maxDegree of -1 or 6 gives 4, and one of 2 stays 2.
    const int degree = maxDegree < 0 ? most : std::min(maxDegree, most);
    std::vector<double> mhz;
    std::vector<std::complex<double>> zf, r;
    // m_top starts at 1, so it ends at the highest sample frequency or 1 MHz, whichever is
    // greater; Z is fitted scaled by f / m_top.
    for (const NecPoint &p : samples)
        m_top = std::max(m_top, p.frequencyMHz);
    for (const NecPoint &p : samples) {
        mhz.push_back(p.frequencyMHz);
        zf.push_back(p.z * (p.frequencyMHz / m_top));
        r.push_back(p.z.real());
    }
    m_z = fitOf(mhz, zf, degree);
    m_r = fitOf(mhz, r, degree);
}

std::complex<double> ImpedanceFit::operator()(double mhz) const
{
    if (empty())
        return {};
    // R comes from its own fit, and X from the Z·f fit divided back by f / m_top: with m_top at 50
    // MHz, the value fitted at 10 MHz is divided by 0.2.
    return {m_r(mhz).real(), (m_z(mhz) / (mhz / m_top)).imag()};
}

AdaptiveSweep::AdaptiveSweep(std::vector<double> bandMHz, int processes, AdaptiveSweepOptions options)
    : m_band(std::move(bandMHz)), m_processes(std::max(processes, 1)), m_options(options),
      m_state(m_band.size(), State::Open)
{
    // The cap is the largest of the first round, one round of processes and capShare of the band:
    // 100 points and 4 processes with the default options give max(8, 4, 40) = 40.
    m_cap = std::max(std::max(m_options.firstRound, m_processes),
                     int(std::ceil(m_options.capShare * double(m_band.size()))));
}

void AdaptiveSweep::addSample(const NecPoint &point)
{
    // Side samples are tagged round 0, so every candidate keeps them; they mark only an Open band
    // point as Solved, by exact equality, and never count towards the cap.
    m_samples.push_back(point);
    m_sampleRound.push_back(0);
    for (std::size_t i = 0; i < m_band.size(); ++i)
        if (m_band[i] == point.frequencyMHz && m_state[i] == State::Open)
            m_state[i] = State::Solved;
}

void AdaptiveSweep::solved(const NecPoint &point)
{
    const auto at = std::lower_bound(m_band.begin(), m_band.end(), point.frequencyMHz);
    if (at != m_band.end() && *at == point.frequencyMHz)
        m_state[std::size_t(at - m_band.begin())] = State::Solved;
    m_samples.push_back(point);
    // m_rounds was advanced when this round was handed out, so the first round's points carry 1,
    // and the next refit's candidate leaves them out.
    m_sampleRound.push_back(m_rounds);
    ++m_solves;
}

void AdaptiveSweep::lost(double mhz)
{
    const auto at = std::lower_bound(m_band.begin(), m_band.end(), mhz);
    if (at != m_band.end() && *at == mhz)
        m_state[std::size_t(at - m_band.begin())] = State::Lost;
}

std::vector<double> AdaptiveSweep::unsolved() const
{
    std::vector<double> out;
    for (std::size_t i = 0; i < m_band.size(); ++i)
        if (m_state[i] == State::Open || m_state[i] == State::Asked)
            out.push_back(m_band[i]);
    return out;
}

std::vector<double> AdaptiveSweep::solvedMHz() const
{
    std::vector<double> out;
    for (std::size_t i = 0; i < m_band.size(); ++i)
        if (m_state[i] == State::Solved)
            out.push_back(m_band[i]);
    return out;
}

void AdaptiveSweep::refit()
{
    m_fit = impedanceFit(m_samples);
    // The candidate it is judged against: the fit without the last round,
    // or after the first, the fit of the same samples a degree lower.
    std::vector<NecPoint> before;
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        if (m_sampleRound[i] < m_rounds)
            before.push_back(m_samples[i]);
    // before must hold at least 3 samples and fewer than all of them. After a first round with
    // fewer than three side samples, or when the last round added none, the same samples fitted a
    // degree lower stand in.
    if (before.size() >= 3 && before.size() < m_samples.size())
        m_candidate = impedanceFit(before);
    else
        m_candidate = ImpedanceFit(m_samples, std::max(m_fit.degree() - 1, 0));
    m_difference = 0;
    for (double f : curveMHz())
        m_difference = std::max(m_difference, difference(f));
    for (std::size_t i = 0; i < m_band.size(); ++i)
        if (m_state[i] != State::Lost)
            m_difference = std::max(m_difference, difference(m_band[i]));
    m_disagreement = 0;
    for (double f : curveMHz())
        m_disagreement = std::max(m_disagreement, disagreement(f));
    for (std::size_t i = 0; i < m_band.size(); ++i)
        if (m_state[i] != State::Lost)
            m_disagreement = std::max(m_disagreement, disagreement(m_band[i]));
}

std::vector<double> AdaptiveSweep::nextRound()
{
    if (m_settled || m_band.empty())
        return {};
    std::vector<std::size_t> pick;
    if (m_rounds == 0) {
        // Spread evenly in log f, as the band's frequencies are, the ends included.
        const std::size_t n =
            std::min<std::size_t>(std::size_t(std::max(m_options.firstRound, m_processes)), m_band.size());
        for (std::size_t k = 0; k < n; ++k) {
            // Index k of n lands at round(k (size - 1) / (n - 1)): 100 band points and n = 8 give
            // 0, 14, 28 ... 99. Points already solved beside the sweep, and repeated indices, are
            // skipped.
            const std::size_t i =
                n == 1 ? 0 : std::size_t(std::lround(double(k) * double(m_band.size() - 1) / double(n - 1)));
            if (m_state[i] == State::Open && std::find(pick.begin(), pick.end(), i) == pick.end())
                pick.push_back(i);
        }
    } else {
        refit();
        if (m_capped)
            return {};
        if (m_disagreement <= m_options.tolerance) {
            m_settled = true;
            return {};
        }
        std::vector<std::pair<double, std::size_t>> open;
        for (std::size_t i = 0; i < m_band.size(); ++i)
            if (m_state[i] == State::Open)
                if (const double dz = disagreement(m_band[i]); dz > m_options.tolerance)
                    open.emplace_back(dz, i);
        std::sort(open.rbegin(), open.rend());
        // room is the number of solves left under the cap; together with processes it bounds how
        // many this round takes.
        const std::size_t room = std::size_t(std::max(m_cap - m_solves, 0));
        for (const auto &[dz, i] : open) {
            if (pick.size() >= std::min(std::size_t(m_processes), room))
                break;
            // A point within RoundSpacing of one already picked is passed over for this round:
            // after 40, index 41 is skipped but 42 may join.
            const bool apart = std::all_of(pick.begin(), pick.end(),
                                           [i = i](std::size_t j) { return (i > j ? i - j : j - i) >= RoundSpacing; });
            if (apart)
                pick.push_back(i);
        }
        if (open.empty()) {
            // Nowhere on the band's own frequencies would a solve help: the
            // fit is as good as the band can make it.
            m_settled = true;
            return {};
        }
        // Open points still over the tolerance with none picked means room is 0: the cap is
        // reached.
        if (pick.empty()) {
            m_capped = true;
            return {};
        }
    }
    ++m_rounds;
    std::sort(pick.begin(), pick.end());
    std::vector<double> out;
    for (std::size_t i : pick) {
        m_state[i] = State::Asked;
        out.push_back(m_band[i]);
    }
    return out;
}

double AdaptiveSweep::difference(double mhz) const
{
    if (m_fit.empty() || m_candidate.empty())
        return 1;
    const std::complex<double> a = m_fit(mhz), b = m_candidate(mhz);
    // The difference is relative to the full fit's |Z|; a zero there gives infinity or NaN, which
    // counts as 1.
    const double d = std::abs(a - b) / std::abs(a);
    return std::isfinite(d) ? d : 1;
}

double AdaptiveSweep::disagreement(double mhz) const
{
    if (m_fit.empty() || m_candidate.empty())
        return 1;
    const double ra = m_fit(mhz).real(), rb = m_candidate(mhz).real();
    // The factor tolerance / resistanceTolerance, 0.15 by default, makes a 1 % R difference score
    // 0.0015, exactly the tolerance.
    const double dr = std::abs(ra - rb) / std::abs(ra) * (m_options.tolerance / m_options.resistanceTolerance);
    return std::max(difference(mhz), std::isfinite(dr) ? dr : 1);
}

double AdaptiveSweep::gainAt(double mhz) const
{
    std::vector<const NecPoint *> known;
    for (const NecPoint &p : m_samples)
        if (p.averageGain != 0)
            known.push_back(&p);
    if (known.empty())
        return 0;
    std::sort(known.begin(), known.end(),
              [](const NecPoint *a, const NecPoint *b) { return a->frequencyMHz < b->frequencyMHz; });
    if (mhz <= known.front()->frequencyMHz)
        return known.front()->averageGain;
    if (mhz >= known.back()->frequencyMHz)
        return known.back()->averageGain;
    const auto hi = std::lower_bound(known.begin(), known.end(), mhz,
                                     [](const NecPoint *p, double f) { return p->frequencyMHz < f; });
    const NecPoint &b = **hi, &a = **(hi - 1);
    // a lies strictly below mhz and b at or above it, so the divisor is never zero: 0.9 at 10 MHz
    // and 1.0 at 100 MHz give 0.95 at about 31.6 MHz.
    const double t = std::log(mhz / a.frequencyMHz) / std::log(b.frequencyMHz / a.frequencyMHz);
    return a.averageGain + t * (b.averageGain - a.averageGain);
}

NecPoint AdaptiveSweep::estimate(double mhz) const
{
    NecPoint p{mhz, m_fit(mhz), gainAt(mhz)};
    p.solved = false;
    p.fitDifference = difference(mhz);
    return p;
}

std::vector<double> AdaptiveSweep::curveMHz() const
{
    std::vector<double> f;
    if (m_band.empty())
        return f;
    const int n = std::max(m_options.curvePoints, 2);
    const double lo = m_band.front(), hi = m_band.back();
    for (int i = 0; i < n; ++i)
        f.push_back(lo * std::pow(hi / lo, double(i) / (n - 1)));
    f.back() = hi;
    return f;
}

SweepFit AdaptiveSweep::report() const
{
    SweepFit fit;
    for (double f : curveMHz())
        fit.curve.push_back(estimate(f));
    fit.solvedMHz = solvedMHz();
    fit.difference = m_difference;
    fit.settled = m_settled || m_capped;
    return fit;
}

double AdaptiveSweep::crossingMHz(double lo, double hi) const
{
    double a = std::log(lo), b = std::log(hi);
    const double xa = m_fit(lo).imag();
    // Sixty halvings shrink the log interval to 2^-60 of its width; a zero X counts as
    // non-negative, and the geometric midpoint of what remains is returned.
    for (int i = 0; i < 60; ++i) {
        const double m = (a + b) / 2;
        if ((m_fit(std::exp(m)).imag() >= 0) == (xa >= 0))
            a = m;
        else
            b = m;
    }
    return std::exp((a + b) / 2);
}

} // namespace electrical
