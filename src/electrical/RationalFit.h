#pragma once
// A rational function through complex samples at real frequencies, by the
// AAA algorithm (Nakatsukasa, Sète and Trefethen, SIAM J. Sci. Comput.
// 2018): support points chosen one at a time where the fit is worst, the
// weights of the barycentric form from the smallest singular vector of the
// Loewner matrix, and Froissart doublets (poles whose residues are next to
// nothing, which the data's own noise makes) cleaned up at the end. A feed
// impedance over a band is meromorphic in f: a dozen or two support points
// reproduce it to a fraction of a percent.

#include <complex>
#include <vector>

namespace electrical {

struct RationalFitOptions {
    // Where the fit stops: every sample within tolerance of its value,
    // relative to the largest |value|, or with `pointwise` to each value's
    // own magnitude (an impedance from kilo-ohms down to tens of ohms).
    double tolerance = 1e-13;
    bool pointwise = false;
    int maxDegree = 100;
    // A pole whose residue is below this, relative to the values' size
    // measured as the tolerance measures it (the largest, or the nearest
    // sample's), is taken for a doublet and removed; below 0, the
    // tolerance itself, as Chebfun's aaa does. Noise of 5e-5 made one of
    // residue 4e-6 next to the real axis: a bump of 0.3 % in the band.
    double cleanupTolerance = -1;
};

class RationalFit {
public:
    RationalFit() = default;
    // The samples need not be in order; at least one, frequencies distinct.
    RationalFit(const std::vector<double> &mhz, const std::vector<std::complex<double>> &values,
                const RationalFitOptions &options = {});

    bool empty() const { return m_support.empty(); }
    std::complex<double> operator()(double mhz) const;
    // The degree of numerator and denominator: one less than the support points.
    int degree() const { return int(m_support.size()) - 1; }
    std::vector<double> supportMHz() const;
    // The largest misfit over the samples, measured as the tolerance is,
    // and whether it met the tolerance.
    double error() const { return m_error; }
    bool converged() const { return m_converged; }
    int doubletsRemoved() const { return m_doublets; }

    // The poles (MHz, complex) with their residues, and the zeros.
    std::vector<std::complex<double>> poles() const;
    std::vector<std::complex<double>> residues() const;
    std::vector<std::complex<double>> zeros() const;
    // The poles inside the samples' span that lie closer to the real axis
    // than `distance` times that span: a spike the data never showed.
    std::vector<std::complex<double>> polesInBand(double distance) const;

private:
    using Complex = std::complex<double>;
    Complex at(Complex x) const;
    Complex toX(double mhz) const { return (mhz - m_centre) / m_half; }
    std::vector<Complex> roots(const std::vector<Complex> &numerators) const;

    double m_centre = 0, m_half = 1;
    double m_low = 0, m_high = 0;
    double m_error = 0;
    bool m_converged = false;
    int m_doublets = 0;
    std::vector<Complex> m_support, m_values, m_weights;
    std::vector<double> m_supportMHz; // as given, for an exact lookup
};

} // namespace electrical
