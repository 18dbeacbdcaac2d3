#pragma once
// The lines of text the analysis shows beside its plots, from plain
// figures: what the window shows and what a screen reader reads are the
// same strings, and the tests read them without a window.

#include "NecOutput.h"
#include "ReactanceCrossings.h"

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace electrical {


// Figures of an element far below a half wave, from the static solve.
struct SmallAntennaFigures {
    double capacitance;          // F, from the static solve
    double effectiveLength;      // m
    double radiationResistance;  // ohms
    double loadingInductance;    // H
    // SWR below 2 once resonated by that inductance and matched at f
    // (SmallFigures::swrBandwidthHz).
    double swrBandwidthHz;
};

// How far apart NEC-2's capacitance and the static one may lie before the
// figures say so.
inline constexpr double MaxCapacitanceDifference = 0.05;

struct FiguresAtFrequency {
    double frequencyMHz = 0;
    std::complex<double> z;
    double referenceOhms = 50;
    double antennaLengthM = 0; // 2L
    double averageGain = 0;
    double meshSpacingM = 0;
    double meshAlongSpacingM = 0; // 0: as across
    std::optional<SmallAntennaFigures> small;
};

struct FigureTexts {
    std::string impedance;   // "Z = 0.0312 - j4213 Ω at 7.100 MHz"
    std::string swr;         // "SWR against 50 Ω: > 100"
    std::string length;      // "2L/λ = 0.01421, 2.84 % of λ/2"
    std::string capacitance; // "Capacitance 4.90 pF, effective length 15.2 cm"
    // Where NEC-2's capacitance lies more than 5 % from the static one, a
    // sentence that says so; empty otherwise.
    std::string capacitanceCheck;
    std::string loading;     // radiation resistance and loading inductance
    std::string bandwidth;   // "Bandwidth (SWR < 2, resonated and matched at 7.100 MHz): 22.7 Hz"
    std::string mesh;
    std::string gain;        // marked unreliable outside its band
};
// The small antenna's three texts are empty without its figures.
FigureTexts figureTexts(const FiguresAtFrequency &figures);

// "Convergence at 7.100 MHz: 0.31 % between the two meshes", marked where
// it is above 5 %.
std::string convergenceLine(const char *where, double frequencyMHz, double difference);


// "Resonance extrapolated to a fine grid: 212.3 MHz ± 0.6 %", from the
// two densities (see MeshExtrapolation.h).
std::string extrapolationLine(double frequencyMHz, double uncertainty, CrossingKind kind = CrossingKind::Resonance);

// The resonance line: "Resonance at 212.400 MHz, R = 61.20 Ω";
// "Antiresonance at 430.000 MHz, R = 4012 Ω; no resonance in the band"
// where the band holds only antiresonances; or "No resonance in the band;
// X is closest to 0 at 213.000 MHz (X = 3.100 Ω)" without a crossing.
std::string resonanceLine(double frequencyMHz, std::complex<double> z, bool crossing,
                          CrossingKind kind = CrossingKind::Resonance);

// The band's other crossings, each by its kind: "Also in the band, from
// its points: antiresonance at 430.1 MHz (R = 4012 Ω), ..."; empty
// without any.
std::string otherCrossingsLine(const std::vector<CrossingPoint> &others);

// "Mesh spacing 2.50 cm": centimetres, the unit the element is drawn in;
// "Mesh spacing 1.88 cm across, 2.50 cm along" where the stations along
// the element stand wider apart.
std::string meshLine(double spacingM, double alongM = 0);

// What the model leaves out, in one sentence.
std::string assumptionsSentence();

// The text with the point of each number in it (a "." between two digits)
// written as `point`, the decimal separator of the screen's locale: the
// lines above keep a "." whatever the locale, as the files do.
std::string withDecimalPoint(std::string text, const std::string &point);

} // namespace electrical
