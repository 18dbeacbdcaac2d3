#pragma once
// Which of a band's frequencies to solve, round by round, so that a
// rational fit through the solved ones gives the rest: a first round spread
// evenly in log f, then, where two candidate fits disagree most (the fit
// of every point solved and the fit without the last round's), a round of
// new ones, until the two agree over the whole band. Every frequency solved
// is one of the band's, so that the files and the deck hold exactly what
// was solved. Past a cap on the solves the rest of the band is solved
// directly: never a poor curve.

#include "NecOutput.h"
#include "RationalFit.h"
#include "SweepReport.h"

#include <optional>
#include <vector>

namespace electrical {

struct AdaptiveSweepOptions {
    // The first round solves at least this many, the ends included.
    int firstRound = 8;
    // Where the candidates may stop: their largest |Z1 - Z2| / |Z| over the
    // band. nec2c prints five significant digits, so no fit gets closer
    // than about 5e-5 to its own samples; well above that, this keeps every
    // band point within 0.5 % of a direct solve.
    double tolerance = 0.0015;
    // At most this share of the band is solved before the rest is solved
    // directly.
    double capShare = 0.4;
    // R is judged to its own magnitude, more loosely: a point of a
    // percent is nothing on its plot, and the solver's own scatter at the
    // bottom of its range is a few tenths.
    double resistanceTolerance = 0.01;
    // The curve reported for drawing, log-spaced over the band.
    int curvePoints = 1000;
};

// The impedance the sweep reads its unsolved points from, through these
// samples (in any order): Z times f fitted to each value's magnitude (the
// element's capacitance puts a pole at 0, just below the band), and R on
// its own, to its own magnitude: at the bottom of a small element's band R
// is 1e-8 of |Z|, far below what a fit of Z keeps.
class ImpedanceFit {
public:
    ImpedanceFit() = default;
    // maxDegree below 0: as high as the samples fix the weights.
    explicit ImpedanceFit(const std::vector<NecPoint> &samples, int maxDegree = -1);
    bool empty() const { return m_z.empty(); }
    std::complex<double> operator()(double mhz) const;
    int degree() const { return m_z.degree(); }

private:
    double m_top = 1;
    RationalFit m_z, m_r;
};

inline ImpedanceFit impedanceFit(const std::vector<NecPoint> &samples) { return ImpedanceFit(samples); }

class AdaptiveSweep {
public:
    // The band's frequencies in order; rounds of up to `processes`.
    AdaptiveSweep(std::vector<double> bandMHz, int processes, AdaptiveSweepOptions options = {});

    // A point solved beside the sweep on the same grid (the entered
    // frequency): it feeds the fit, and counts as solved if it is one of
    // the band's.
    void addSample(const NecPoint &point);
    // The band frequencies to solve next, in order; none once the fit has
    // settled or the cap is reached (then `directly()` lists the rest).
    std::vector<double> nextRound();
    void solved(const NecPoint &point);
    // A frequency whose solve was lost: never asked for again, never read
    // off the fit.
    void lost(double mhz);

    bool settled() const { return m_settled; }
    bool capped() const { return m_capped; }
    int solves() const { return m_solves; }
    int cap() const { return m_cap; }
    // The band frequencies neither solved nor lost, in order.
    std::vector<double> unsolved() const;
    // The band frequencies solved, in order.
    std::vector<double> solvedMHz() const;

    // A band frequency as the fit gives it: solved = false, the two
    // candidates' difference there, the average gain interpolated in log f
    // between the nearest solved frequencies (NEC-2 gives it only where it
    // solves; it varies slowly and is only the model's alarm).
    NecPoint estimate(double mhz) const;
    SweepFit report() const;
    // Where the fit's X crosses zero between lo and hi (MHz), which the
    // caller knows to straddle the crossing.
    double crossingMHz(double lo, double hi) const;

private:
    void refit();
    double difference(double mhz) const;   // of Z, as the report gives it
    double disagreement(double mhz) const; // of Z, and of R to its own tolerance
    double gainAt(double mhz) const;
    std::vector<double> curveMHz() const;

    std::vector<double> m_band;
    int m_processes = 1;
    AdaptiveSweepOptions m_options;
    int m_cap = 0;
    int m_solves = 0;
    int m_rounds = 0;
    bool m_settled = false, m_capped = false;
    double m_difference = 1, m_disagreement = 1;
    enum class State { Open, Asked, Solved, Lost };
    std::vector<State> m_state;
    std::vector<NecPoint> m_samples; // every point solved, with the round that solved it
    std::vector<int> m_sampleRound;  // 0 for a point solved beside the sweep
    ImpedanceFit m_fit, m_candidate;
};

} // namespace electrical
