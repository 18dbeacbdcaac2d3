// The static solution of the default element's dipole on the analysis's
// grid (through one half's charges, the halves being mirror images),
// against, in the same run, the solution for both halves' charges with the
// dense system solved by plain Gaussian elimination (partial pivoting, no
// blocking) and, between the two, by Eigen's LU.

#include "Band.h"
#include "Electrostatic.h"
#include "Mesh.h"
#include "PanelRefinement.h"
#include "PotentialMatrix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<electrical::Panel> defaultPanels(electrical::FeedLayout layout)
{
    electrical::DipoleShape shape;
    shape.layout = layout;
    // The spacing the analysis takes for the default band at 7.1 MHz.
    const electrical::Band band = electrical::defaultBand(shape, 7.1);
    const double spacing = electrical::meshSpacing(shape, std::max(band.stopMHz, 7.1) * 1e6);
    return electrical::platePanels(electrical::makeDipoleMesh(shape, spacing, 0.3));
}

// The textbook elimination: row swaps to the largest pivot, then back
// substitution, on a copy of the system.
Eigen::MatrixXd gaussianSolve(Eigen::MatrixXd a, Eigen::MatrixXd b)
{
    const Eigen::Index n = a.rows();
    for (Eigen::Index k = 0; k < n; ++k) {
        Eigen::Index pivot = k;
        for (Eigen::Index i = k + 1; i < n; ++i)
            if (std::abs(a(i, k)) > std::abs(a(pivot, k)))
                pivot = i;
        if (pivot != k) {
            a.row(k).swap(a.row(pivot));
            b.row(k).swap(b.row(pivot));
        }
        for (Eigen::Index i = k + 1; i < n; ++i) {
            const double f = a(i, k) / a(k, k);
            for (Eigen::Index j = k; j < n; ++j)
                a(i, j) -= f * a(k, j);
            for (Eigen::Index j = 0; j < b.cols(); ++j)
                b(i, j) -= f * b(k, j);
        }
    }
    for (Eigen::Index k = n - 1; k >= 0; --k) {
        for (Eigen::Index j = 0; j < b.cols(); ++j) {
            double s = b(k, j);
            for (Eigen::Index i = k + 1; i < n; ++i)
                s -= a(k, i) * b(i, j);
            b(k, j) = s / a(k, k);
        }
    }
    return b;
}

// dipoleStatics' work with the solve done by hand: split the edge cells,
// fill the matrix, solve for each element at one volt.
double baselineMs(const std::vector<electrical::Panel> &panels)
{
    const auto t0 = Clock::now();
    const auto refined = electrical::refinedTowardsEdges(panels);
    const Eigen::MatrixXd P = electrical::potentialMatrix(refined);
    Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(P.rows(), 2);
    for (std::size_t i = 0; i < refined.size(); ++i)
        rhs(Eigen::Index(i), refined[i].conductor) = 1;
    benchmark::DoNotOptimize(gaussianSolve(P, rhs));
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_DipoleStatics(benchmark::State &state)
{
    const auto panels =
        defaultPanels(state.range(0) == 0 ? electrical::FeedLayout::WideEdges : electrical::FeedLayout::FlaredEnds);
    const double gauss = baselineMs(panels);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(electrical::dipoleStatics(panels));
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    const double ms = total / double(state.iterations());
    const auto g0 = Clock::now();
    benchmark::DoNotOptimize(electrical::dipoleStaticsWithoutSymmetry(panels));
    state.counters["both_halves_lu_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - g0).count();
    const auto refined = electrical::refinedTowardsEdges(panels);
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(electrical::potentialMatrix(refined));
    state.counters["both_halves_fill_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    state.counters["ms"] = ms;
    state.counters["gauss_ms"] = gauss;
    state.counters["ratio"] = ms / gauss;
    state.counters["cells"] = double(panels.size());
    state.counters["panels"] = double(refined.size());
}

} // namespace

// 0 = wide edges at the gap, 1 = flared ends.
BENCHMARK(BM_DipoleStatics)->ArgName("layout")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
