#include "RationalFit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace electrical {

namespace {

using Complex = std::complex<double>;

// Well off the real axis, where no impedance of a sampled band has a pole:
// the shift that makes the pencil of the barycentric form invertible.
const Complex PencilShift{0.137, 2.71};

} // namespace

RationalFit::RationalFit(const std::vector<double> &mhz, const std::vector<Complex> &values,
                         const RationalFitOptions &options)
{
    const std::size_t n = mhz.size();
    if (n == 0 || values.size() != n)
        throw std::invalid_argument("a rational fit needs as many values as frequencies, at least one");
    const auto [lo, hi] = std::minmax_element(mhz.begin(), mhz.end());
    m_low = *lo;
    m_high = *hi;
    // The band onto [-1, 1]: AAA does not care in exact arithmetic, the
    // Loewner matrix's conditioning does.
    m_centre = (m_low + m_high) / 2;
    m_half = m_high > m_low ? (m_high - m_low) / 2 : 1;
    std::vector<Complex> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = toX(mhz[i]);
    double largest = 0;
    for (const Complex &v : values)
        largest = std::max(largest, std::abs(v));
    // How much a misfit at each sample counts: the tolerance's measure.
    std::vector<double> weight(n, largest > 0 ? 1 / largest : 1);
    if (options.pointwise)
        for (std::size_t i = 0; i < n; ++i)
            weight[i] = std::abs(values[i]) > 0 ? 1 / std::abs(values[i]) : weight[i];

    std::vector<bool> isSupport(n, false);
    std::vector<std::size_t> support;
    std::vector<Complex> fitted(n, std::accumulate(values.begin(), values.end(), Complex{}) / double(n));

    // The weights that fit the samples best with these support points, in
    // the least-squares sense the tolerance's measure gives, and the fit's
    // values at every sample.
    const auto solveWeights = [&] {
        std::vector<std::size_t> rest;
        for (std::size_t i = 0; i < n; ++i)
            if (!isSupport[i])
                rest.push_back(i);
        const std::size_t m = support.size();
        m_support.assign(m, {});
        m_values.assign(m, {});
        m_supportMHz.assign(m, 0);
        for (std::size_t k = 0; k < m; ++k) {
            m_supportMHz[k] = mhz[support[k]];
            m_support[k] = x[support[k]];
            m_values[k] = values[support[k]];
        }
        if (rest.empty() || m == 1) {
            m_weights.assign(m, Complex{1});
        } else {
            Eigen::MatrixXcd loewner(Eigen::Index(rest.size()), Eigen::Index(m));
            for (std::size_t i = 0; i < rest.size(); ++i)
                for (std::size_t k = 0; k < m; ++k)
                    loewner(Eigen::Index(i), Eigen::Index(k)) =
                        weight[rest[i]] * (values[rest[i]] - m_values[k]) / (x[rest[i]] - m_support[k]);
            Eigen::JacobiSVD<Eigen::MatrixXcd> svd(loewner, Eigen::ComputeFullV);
            const Eigen::VectorXcd w = svd.matrixV().col(Eigen::Index(m) - 1);
            m_weights.assign(w.data(), w.data() + w.size());
        }
        m_error = 0;
        for (std::size_t i : rest) {
            fitted[i] = at(x[i]);
            m_error = std::max(m_error, weight[i] * std::abs(values[i] - fitted[i]));
        }
        for (std::size_t i : support)
            fitted[i] = values[i];
    };

    const std::size_t most = std::min<std::size_t>(std::size_t(std::max(options.maxDegree, 0)) + 1, n);
    for (;;) {
        std::size_t worst = n;
        double misfit = -1;
        for (std::size_t i = 0; i < n; ++i)
            if (!isSupport[i] && weight[i] * std::abs(values[i] - fitted[i]) > misfit) {
                misfit = weight[i] * std::abs(values[i] - fitted[i]);
                worst = i;
            }
        if (worst == n)
            break;
        isSupport[worst] = true;
        support.push_back(worst);
        solveWeights();
        if (m_error <= options.tolerance || support.size() >= most)
            break;
    }

    const double cleanup = options.cleanupTolerance < 0 ? options.tolerance : options.cleanupTolerance;
    // The cleanup: each doublet's nearest support point goes back among the
    // samples and the weights are solved again, until none is left.
    for (int pass = 0; pass < 3 && support.size() > 1; ++pass) {
        const std::vector<Complex> p = poles(), r = residues();
        std::vector<std::size_t> drop;
        for (std::size_t k = 0; k < p.size(); ++k) {
            const Complex px = (p[k] - m_centre) / m_half;
            std::size_t closest = 0;
            for (std::size_t i = 1; i < n; ++i)
                if (std::abs(x[i] - px) < std::abs(x[closest] - px))
                    closest = i;
            if (std::abs(r[k]) / m_half * weight[closest] >= cleanup)
                continue;
            std::size_t nearest = 0;
            for (std::size_t j = 1; j < support.size(); ++j)
                if (std::abs(x[support[j]] - px) < std::abs(x[support[nearest]] - px))
                    nearest = j;
            if (std::find(drop.begin(), drop.end(), nearest) == drop.end())
                drop.push_back(nearest);
        }
        if (drop.empty())
            break;
        m_doublets += int(drop.size());
        std::sort(drop.rbegin(), drop.rend());
        for (std::size_t j : drop) {
            isSupport[support[j]] = false;
            support.erase(support.begin() + std::ptrdiff_t(j));
        }
        if (support.empty())
            break;
        solveWeights();
    }
    m_converged = m_error <= options.tolerance;
}

Complex RationalFit::at(Complex x) const
{
    Complex num, den;
    for (std::size_t k = 0; k < m_support.size(); ++k) {
        const Complex d = x - m_support[k];
        if (d == Complex{})
            return m_values[k];
        num += m_weights[k] * m_values[k] / d;
        den += m_weights[k] / d;
    }
    return num / den;
}

Complex RationalFit::operator()(double mhz) const { return empty() ? Complex{} : at(toX(mhz)); }

std::vector<double> RationalFit::supportMHz() const
{
    std::vector<double> out = m_supportMHz;
    std::sort(out.begin(), out.end());
    return out;
}

// The finite eigenvalues of the pencil (E, B) of the barycentric form, E's
// first row the given numerators: for the denominator's weights, the poles;
// for the weights times the values, the zeros. Shifted and inverted, so
// that the two infinite eigenvalues fall to 0 and a plain eigensolver does.
std::vector<Complex> RationalFit::roots(const std::vector<Complex> &numerators) const
{
    const Eigen::Index m = Eigen::Index(m_support.size());
    if (m < 2)
        return {};
    Eigen::MatrixXcd e = Eigen::MatrixXcd::Zero(m + 1, m + 1), b = Eigen::MatrixXcd::Identity(m + 1, m + 1);
    b(0, 0) = 0;
    for (Eigen::Index k = 0; k < m; ++k) {
        e(0, k + 1) = numerators[std::size_t(k)];
        e(k + 1, 0) = 1;
        e(k + 1, k + 1) = m_support[std::size_t(k)];
    }
    const Eigen::MatrixXcd shifted = (e - PencilShift * b).partialPivLu().solve(b);
    Eigen::ComplexEigenSolver<Eigen::MatrixXcd> solver(shifted, false);
    std::vector<Complex> mu(solver.eigenvalues().data(), solver.eigenvalues().data() + m + 1);
    // The m - 1 largest are the finite ones; of those, one next to 0 is a
    // root at infinity (a degree lower than the form allows).
    std::sort(mu.begin(), mu.end(), [](Complex a, Complex b) { return std::abs(a) > std::abs(b); });
    std::vector<Complex> out;
    for (Eigen::Index k = 0; k < m - 1; ++k)
        if (std::abs(mu[std::size_t(k)]) > 1e-10) {
            const Complex x = PencilShift + 1.0 / mu[std::size_t(k)];
            out.push_back(m_centre + m_half * x);
        }
    return out;
}

std::vector<Complex> RationalFit::poles() const { return roots(m_weights); }

std::vector<Complex> RationalFit::zeros() const
{
    std::vector<Complex> wf(m_weights.size());
    for (std::size_t k = 0; k < wf.size(); ++k)
        wf[k] = m_weights[k] * m_values[k];
    return roots(wf);
}

std::vector<Complex> RationalFit::residues() const
{
    std::vector<Complex> out;
    for (const Complex &p : poles()) {
        const Complex x = (p - m_centre) / m_half;
        Complex num, slope;
        for (std::size_t k = 0; k < m_support.size(); ++k) {
            const Complex d = x - m_support[k];
            num += m_weights[k] * m_values[k] / d;
            slope -= m_weights[k] / (d * d);
        }
        // In MHz: r(f) ~ residue / (f - p) near the pole.
        out.push_back(num / slope * m_half);
    }
    return out;
}

std::vector<Complex> RationalFit::polesInBand(double distance) const
{
    std::vector<Complex> out;
    const double span = m_high - m_low;
    for (const Complex &p : poles())
        if (p.real() >= m_low && p.real() <= m_high && std::abs(p.imag()) < distance * span)
            out.push_back(p);
    return out;
}

} // namespace electrical
