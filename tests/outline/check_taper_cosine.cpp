// Compares the fast scaled cosine with the full extended computation,
// toDouble(mul(R, cosine(a))), on random angles and half-widths:
//
//   check_taper_cosine [COUNT] [SEED]
//
// Half the angles are uniform over a quarter turn, half come from the taper's
// own formula for random Lengths and samples. Prints how many differ (must be
// 0), how many the fast path decided, and the largest distance, in units of
// 2^-64 relative, between the fast series and cosl. Exit 1 on any difference.

#include "Extended.h"
#include "TaperCosine.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using nevik::Extended;

int main(int argc, char **argv)
{
    const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261216;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    constexpr Extended QuarterTurn = 1.5707963267948966192313216916397514L;

    std::uint64_t differ = 0;
    std::uint64_t decided = 0;
    Extended worstUnits = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Diameters with one decimal, as the field holds them.
        const Extended D = Extended(1 + random() % 5000) / 10;
        const Extended R = nevik::div(D, 2);
        Extended a;
        if (i % 2) {
            // 64 random mantissa bits over [0, pi/2].
            a = Extended(random()) * 0x1p-64L * QuarterTurn;
        } else {
            const Extended L = Extended(1 + random() % 100000) / 10;
            const double x = std::floor(unit(random) * double(std::nearbyint(double(L))) * 1000) / 1000;
            a = nevik::mul(nevik::div(nevik::mul(x, 90), L), nevik::DegToRad);
        }
        const Extended libm = nevik::cosine(a);
        const Extended series = nevik::seriesCosine(a);
        const Extended units = std::fabs(series - libm) / std::fabs(libm) * 0x1p64L;
        if (units > worstUnits)
            worstUnits = units;
        const double full = nevik::toDouble(nevik::mul(R, libm));
        double fast;
        if (nevik::scaledCosineDecided(R, a, &fast)) {
            ++decided;
            if (std::memcmp(&fast, &full, sizeof fast) != 0) {
                if (++differ <= 10)
                    std::printf("differs: R %.21Lg a %.21Lg: %.17g, full %.17g\n", R, a, fast, full);
            }
        }
        const double checked = nevik::scaledCosine(R, a);
        if (std::memcmp(&checked, &full, sizeof checked) != 0 && ++differ <= 10)
            std::printf("scaledCosine differs: R %.21Lg a %.21Lg\n", R, a);
    }
    std::printf("%llu samples, %llu differ, %llu decided by the fast path (%.2f%%); series within "
                "%.2Lf units of 2^-64 of cosl\n",
                static_cast<unsigned long long>(count), static_cast<unsigned long long>(differ),
                static_cast<unsigned long long>(decided), 100.0 * double(decided) / double(count), worstUnits);
    return differ == 0 ? 0 : 1;
}
