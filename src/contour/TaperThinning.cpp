#include "TaperThinning.h"

#include "ContourLimits.h"
#include "DouglasPeucker.h"
#include "OutlineStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Notation. u = 2^-53, a double's unit roundoff. R and L are the model's
// extended inputs, k = pi / (2L), Y(x) = R cos(k x) the exact taper and
// H(x) = x - (L - R) the exact chamfer. x_i are the samples' x, exactly the
// doubles the path steps through; y_i = taper(R, x_i, L), the double the path
// stores.
//
// The range. 1 <= L <= 5000 and 1e-6 <= D <= 2e6, so 4.9e-7 < R <= 1e6.
// Then no step of the model can fault, Round(L) >= 1, the samples run below
// Round(L) <= L + 0.5 <= 2L, so every angle k x_i lies in [0, pi], where Y
// falls, and x_i < 5001; each step adds 0.001 within 2^-40 (the rounding of
// the extended step and of the double sum), so x_{i+1} - x_i > 0.0009.
//
// (a) |y_i - Y(x_i)| <= 1.05 R u. The angle is x_i * 90 (exact: 53 bits
// times 7 fit in 64), / L and * DegToRad, two extended roundings, and
// DegToRad lies within 7e-20 of pi/180, relative: the angle, at most pi, is
// within 2e-19 relative, 7e-19 absolute, of k x_i, which moves R cos by
// 7e-19 R. The cosine (the series or cosl) is within 8 units of 2^-64, the
// product rounds once in extended precision and once to double (u
// relative): in all R (u + 7e-19 + 5e-19 + 6e-20) <= 1.05 R u.
//
// (b) The chamfer test chamfer(x_i) < y_i compares y_i exactly with H(x_i)
// computed by two extended subtractions, within 2^-63 (L + R + x_i) of
// H(x_i). With eps = 2^-50 (L + R), both errors together stay below eps,
// and eps < 2^-50 * 1.006e6 < 1e-9.
//
// (c) The run's samples are a prefix. G = Y - H falls by at least 1 per cm
// (Y' <= 0 on [0, 2L], H' = 1). If sample j is drawn, G(x_j) > -eps by (a)
// and (b), so for i < j, G(x_i) >= G(x_j) + 0.0009 (j - i) > eps and sample i
// is drawn too. So the samples before the first undrawn one are the whole
// run, and that first undrawn one can be found by bisection.
//
// (d) The drawn samples lie before L, where Y is concave. For x >= L,
// G(x) <= G(L) = -R < -eps. For x = L - s, s > 0: Y(x) = R sin(k s) <= R k s
// and H(x) = R - s, so G(x) <= s (1 + R k) - R, below -eps while
// s < (R - eps) / (1 + R k); a drawn sample has G > -eps, so it lies
// further from L than that, and R > 4.9e-7 exceeds eps.

namespace nevik {

namespace {

// A span with at most this many inner points is measured point by point.
constexpr std::size_t PlainSpan = 48;

} // namespace

bool SampledTaper::sample(Extended D, Extended L)
{
    if (!(L >= 1 && L <= 5000 && D >= 1e-6 && D <= 2e6))
        return false;
    m_L = L;
    m_R = D / 2;
    m_radius = toDouble(m_R);
    m_length = toDouble(L);
    m_bound = static_cast<Extended>(Round(L));
    if (detail::runCannotFit(m_R, L, MaxContourRunPoints) || !(taperAt(0) == m_radius) || !drawn(0))
        return false;

    // Where the taper meets the chamfer, by bisection on the exact curves:
    // only a first guess for the search, which (c) makes exact.
    Extended low = 0, high = L;
    const Extended k = 1.5707963267948966192L / L;
    for (int i = 0; i < 80; ++i) {
        const Extended mid = (low + high) / 2;
        if (m_R * std::cos(k * mid) > mid - (L - m_R))
            low = mid;
        else
            high = mid;
    }
    const std::size_t guess = std::max<std::size_t>(1, m_x.near(double(low)));

    const auto inRun = [this](std::size_t i) { return exists(i) && drawn(i); };
    std::size_t yes = 0; // a sample of the run
    std::size_t no = 0;  // a sample past it
    if (inRun(guess)) {
        yes = guess;
        for (std::size_t step = 1;; step *= 2) {
            if (!inRun(yes + step)) {
                no = yes + step;
                break;
            }
            yes += step;
        }
    } else {
        no = guess;
        for (std::size_t step = 1;; step *= 2) {
            if (step >= no) {
                yes = 0;
                break;
            }
            if (inRun(no - step)) {
                yes = no - step;
                break;
            }
            no -= step;
        }
    }
    while (no - yes > 1) {
        const std::size_t mid = yes + (no - yes) / 2;
        (inRun(mid) ? yes : no) = mid;
    }
    m_size = no;
    return m_size <= MaxContourRunPoints;
}

// Douglas-Peucker keeps about one vertex per sqrt(8 tolerance / |Y''|) cm,
// and |Y''| <= R k^2; each vertex costs a few dozen tapers here, where the
// whole path costs one per sample, a thousand per cm.
bool SampledTaper::pays(double tolerance) const
{
    const double k = 1.5707963267948966 / m_length;
    const double verticesPerCm = k * std::sqrt(m_radius / (8 * tolerance));
    return verticesPerCm * 32 < 1000;
}

// The grid reaches past every bound in range.
bool SampledTaper::exists(std::size_t i) const
{
    return i == 0 || (i < m_x.size() && m_bound > m_x[i]);
}

bool SampledTaper::drawn(std::size_t i) const
{
    return detail::chamfer(m_x[i], m_L, m_R) < taperAt(i);
}

double SampledTaper::taperAt(std::size_t i) const
{
    return detail::taper(m_R, m_x[i], m_L);
}

Point SampledTaper::at(std::size_t i) const
{
    return {m_x[i], taperAt(i)};
}

// Where the taper's slope, -R k sin(k x), is the chord's: the peak of the
// distance to the chord, or near it.
std::size_t SampledTaper::peakNear(std::size_t first, std::size_t last, double slope) const
{
    const double k = 1.5707963267948966 / m_length;
    const double s = std::clamp(-slope / (double(m_R) * k), 0.0, 1.0);
    return std::clamp(m_x.near(std::asin(s) / k), first + 1, last - 1);
}

// The inner point furthest from the chord by SegmentDistance, the first of
// equals, and its distance; -1 when there is none. As ThinRun chooses it.
//
// Why the window suffices. Let c_i be the computed distance of sample i and
// d = (dx, dy) the computed chord, a and b its ends, M = max(x_last, R) the
// largest coordinate. Take the exact line through a along d and the signed
// distance of the curve from it, g(x) = ((Y(x) - a.y) dx - (x - a.x) dy) / |d|.
// As dx > 0 and Y is concave on [a.x, b.x] by (d), g is concave there.
// - |g| at the ends is at most 1.05 R u by (a), plus at b the rounding of d,
//   3 u M: G0 <= 5 u M. A concave g is at least min(g(a.x), g(b.x)) >= -G0,
//   so where g < 0, |g| <= G0.
// - c_i is within 48 u M of |g(x_i)|: y_i moves the point by 1.05 R u; the
//   projection parameter t carries about 10 u of relative error, which moves
//   the foot along d by at most 10 u |d| <= 30 u M (moving it along d changes
//   the distance by no more than that); the clamp only moves t towards the
//   exact one, or by the foot's overshoot past an end, within G0; the three
//   roundings per coordinate of the offset add 3 u M each, hypot one unit.
// With E = 2^-44 M = 512 u M both bounds hold with room to spare. Now let the
// window [lo, hi] hold the best c_m with c_lo + 3E < c_m. Then g(x_m) >=
// c_m - E > G0, so g(x_m) = |g(x_m)| >= c_m - E > c_lo + 2E >= g(x_lo) + E,
// and g concave with g(x_lo) < g(x_m), x_lo < x_m, gives g(x) <= g(x_lo) for
// every x < x_lo. Each sample i < lo then has c_i <= max(g(x_lo), G0) + E
// < c_m: strictly below, so none is chosen, not even as the first of
// equals. The same holds mirrored beyond hi.
std::pair<std::size_t, double> SampledTaper::furthest(std::size_t first, std::size_t last) const
{
    const Point a = at(first);
    const Point b = at(last);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    std::size_t best = first;
    double worst = -1;
    if (last - first <= PlainSpan + 1) {
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = ChordDistance(at(i), a, dx, dy, len2);
            if (d > worst) {
                worst = d;
                best = i;
            }
        }
        return {best, worst};
    }

    const double E = 0x1p-44 * std::max(b.x, m_radius);
    std::size_t lo = peakNear(first, last, dy / dx);
    std::size_t hi = lo;
    best = lo;
    worst = ChordDistance(at(lo), a, dx, dy, len2);
    double atLo = worst, atHi = worst;
    for (std::size_t reach = 8;; reach *= 2) {
        const bool leftDone = lo == first + 1 || atLo + 3 * E < worst;
        const bool rightDone = hi == last - 1 || atHi + 3 * E < worst;
        if (leftDone && rightDone)
            return {best, worst};
        if (!leftDone) {
            const std::size_t to = lo - std::min(reach, lo - (first + 1));
            while (lo > to) {
                atLo = ChordDistance(at(--lo), a, dx, dy, len2);
                if (atLo >= worst) { // the earlier of equals
                    worst = atLo;
                    best = lo;
                }
            }
        }
        if (!rightDone) {
            const std::size_t to = hi + std::min(reach, (last - 1) - hi);
            while (hi < to) {
                atHi = ChordDistance(at(++hi), a, dx, dy, len2);
                if (atHi > worst) {
                    worst = atHi;
                    best = hi;
                }
            }
        }
    }
}

// ThinRun's own loop, with its spans in its order, so that its choices and
// its progress are repeated exactly.
std::vector<Point> SampledTaper::thin(double tolerance, const std::function<void(double)> &progress)
{
    const std::size_t n = m_size;
    std::vector<std::size_t> keep{0};
    if (n > 1)
        keep.push_back(n - 1);
    SplitSpans(
        n, tolerance, [this](std::size_t first, std::size_t last) { return furthest(first, last); },
        [&keep](std::size_t i) { keep.push_back(i); }, progress);
    std::sort(keep.begin(), keep.end());
    std::vector<Point> kept;
    kept.reserve(keep.size());
    for (const std::size_t i : keep)
        kept.push_back(at(i));
    return kept;
}

} // namespace nevik
