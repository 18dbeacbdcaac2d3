#include "SampleGrid.h"

#include "OutlineStream.h"

#include <algorithm>
#include <cmath>

// Why the samples repeat two by two. Within one binade B = [2^e, 2^(e+1))
// the doubles lie q = 2^(e-52) apart, the extended values q / 2^11. A step
// is x -> round53(round64(x + c)), c the extended 0.001. Shifting x by 2q,
// an even number of both spacings, shifts the exact sum and both rounding
// grids alike and keeps every tie's even neighbour even: while the sums stay
// inside B, the step from x + 2q j is the step from x, shifted. So a step
// depends only on whether x / q is even, and two steps, T, likewise; when T
// is an even number of q, two steps keep that parity, and every later pair
// of steps is T again: y_{m+2} = y_m + T for the samples y_m from the
// stretch's start while they stay 0.0025 below the binade's top (a step is
// 0.001 and some 2^-40). Each y_m + k T is a double of B, so the sum that
// forms it is exact. The sequence is the same for every element, and the
// tests check it against stepping, sample by sample, over the whole reach.

namespace nevik {

namespace {

double step(double x) { return detail::nextSample(x); }

} // namespace

SampleGrid::SampleGrid()
{
    std::size_t i = 0;
    double x = 0;
    const auto single = [&] {
        m_stretches.push_back({i, x, x, 0});
        ++i;
        x = step(x);
    };
    while (x < Reach) {
        // Below 2^-6 a binade holds a few samples: each is taken on its
        // own, as is the first of every binade, whose parity may differ.
        if (x < 0x1p-6) {
            single();
            continue;
        }
        const double top = std::ldexp(1.0, std::ilogb(x) + 1);
        single();
        const double limit = top - 0.0025;
        const double q = std::ldexp(1.0, std::ilogb(x) - 52);
        const double y0 = x, y1 = step(y0), y2 = step(y1);
        const double T = y2 - y0;
        if (!(y0 >= top / 2 && y2 <= limit) || std::fmod(T, 2 * q) != 0)
            continue;
        // The samples y_m with m < count all lie at or below limit.
        const double pairs = std::floor((limit - y0) / T); // y_{2k} <= limit for k <= pairs
        auto k = static_cast<std::size_t>(pairs);
        while (k > 0 && y0 + double(k) * T > limit)
            --k;
        std::size_t count = 2 * k + 1;
        if (y1 + double(k) * T <= limit)
            ++count;
        m_stretches.push_back({i, y0, y1, T});
        const std::size_t m = count - 1;
        const double last = (m % 2 ? y1 : y0) + double(m / 2) * T;
        i += count;
        x = step(last);
    }
    m_size = i;
}

double SampleGrid::operator[](std::size_t i) const
{
    const auto it = std::upper_bound(m_stretches.begin(), m_stretches.end(), i,
                                     [](std::size_t n, const Stretch &s) { return n < s.first; });
    const Stretch &s = *(it - 1);
    const std::size_t m = i - s.first;
    return (m % 2 ? s.odd : s.even) + double(m / 2) * s.twoSteps;
}

std::size_t SampleGrid::near(double x) const
{
    const double i = std::round(x * 1000);
    if (!(i > 0))
        return 0;
    return std::min(m_size - 1, static_cast<std::size_t>(i));
}

} // namespace nevik
