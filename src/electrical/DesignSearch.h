#pragma once
// The search for the element's size that does what the user asks at a
// frequency: X = 0 there (its first resonance) or the least reflection
// against the reference. The search asks for impedances round by round and
// never runs a solver itself: whoever drives it solves each round's shapes
// side by side and hands the answers back, so that the same search runs
// over nec2c's processes in the window and over a stand-in in the tests.
//
// It searches one number, the logarithm of a scale s on what may change:
// Length and Diameter together (the ratio kept), Length alone (Diameter
// kept) or Diameter alone (Length kept). A perfectly conducting antenna in
// free space scaled by k in every dimension has the same impedance at f/k,
// so one look at where the element resonates gives the first guess; the
// gap, which is not scaled, is what the rounds after it correct for.

#include "Dipole.h"
#include "NecOutput.h"

#include <optional>
#include <string>
#include <vector>

namespace electrical {

enum class DesignGoal { Resonance, BestMatch };
enum class DesignKeep { Ratio, Diameter, Length };

// What the user can make, in cm.
struct DesignLimits {
    double maxLengthCm = 200;
    double maxDiameterCm = 200;
    double minLengthCm = 1;
    double minDiameterCm = 0.1;
};

struct DesignRequest {
    DipoleShape start; // the element in the fields, with the analysis's gap and layout
    double targetMHz = 0;
    DesignGoal goal = DesignGoal::Resonance;
    DesignKeep keep = DesignKeep::Ratio;
    DesignLimits limits;
    double referenceOhms = 50;
    int solvesPerRound = 8; // how many the driver runs side by side
};

// One impedance the search asks for.
struct DesignSolve {
    DipoleShape shape;
    double frequencyMHz = 0;
};

struct DesignOutcome {
    enum class Status {
        Searching,
        Found,
        // The goal needs an element beyond the limits: the design is the
        // nearest inside them, and the message says so in numbers.
        OutsideLimits,
        // X never crosses zero at the frequency over the sizes tried: the
        // design is the one of least |X|, and the message says so.
        NoResonance,
        Failed, // a solve was lost; the message says which
    };
    Status status = Status::Searching;
    std::optional<DipoleShape> shape; // the best so far
    NecPoint atTarget;                // its impedance at the target frequency
    // How far its first resonance moves for a centimetre more Length, MHz;
    // 0 until the last round has measured it.
    double mhzPerCm = 0;
    std::string message;
};

class DesignSearch {
public:
    explicit DesignSearch(DesignRequest request);

    // The next round's solves; empty once the search is done.
    std::vector<DesignSolve> nextRound();
    // The answers to the round just asked for, one per solve in its order:
    // a solve whose answer is missing (its solver was lost) holds none.
    void solved(const std::vector<std::optional<NecPoint>> &answers);
    // Ends the search with the best design so far.
    void stop();

    bool done() const;
    const DesignOutcome &outcome() const { return m_outcome; }
    int rounds() const { return m_rounds; }
    int solves() const { return m_solves; }

    // The shape at scale e^s, as the search builds it.
    DipoleShape shapeAt(double s) const;
    // The range of s the limits allow.
    double lowestScale() const { return m_sLow; }
    double highestScale() const { return m_sHigh; }

private:
    enum class Phase { Locate, Bracket, Refine, Measure, Done };
    struct Tried {
        double s;
        NecPoint p;
    };
    void locate(const std::vector<std::optional<NecPoint>> &answers);
    void bracket(const std::vector<std::optional<NecPoint>> &answers);
    void refine(const std::vector<std::optional<NecPoint>> &answers);
    void measure(const std::vector<std::optional<NecPoint>> &answers);
    void record(const std::vector<std::optional<NecPoint>> &answers);
    void takeBest();
    const Tried &triedAt(double s) const;
    void startMeasuring();
    void fail(const std::string &message);
    void outside(bool above);
    double merit(const NecPoint &p) const;
    std::vector<double> spread(double low, double high, int count) const;

    DesignRequest m_request;
    DesignOutcome m_outcome;
    Phase m_phase = Phase::Locate;
    std::vector<DesignSolve> m_asked;
    std::vector<double> m_askedScales; // the scale of each solve asked, at the target
    std::vector<Tried> m_tried;        // every answer at the target, by scale
    double m_sLow = 0, m_sHigh = 0;
    double m_guess = 0;
    double m_width = 0.1;              // the bracket's search width in s
    double m_low = 0, m_high = 0;      // the bracket: X < 0 at m_low, > 0 at m_high
    bool m_bracketed = false;
    double m_best = 0;                 // the scale of the best design
    std::optional<double> m_limitMHz;  // where the design at the limit resonates, once measured
    bool m_limitAbove = false;
    int m_rounds = 0;
    int m_solves = 0;
};

// The resonance a shape's first round of frequencies shows: where X first
// crosses zero upwards between the points (rising in frequency),
// interpolated; none when it does not.
std::optional<double> firstResonanceMHz(const std::vector<NecPoint> &points);

} // namespace electrical
