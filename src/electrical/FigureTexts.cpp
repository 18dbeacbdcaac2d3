/*
 * Builds the display lines from plain figures with the FigureNumbers formatters, so every line
 * keeps a "." separator until withDecimalPoint swaps it for the screen's. figureTexts fills one
 * FigureTexts per frequency, filling the small-antenna fields only when the static figures are
 * present; the other functions each build one standalone line.
 */
#include "FigureTexts.h"

#include "Impedance.h"
#include "FigureNumbers.h"
#include "PhysicalConstants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace electrical {

namespace {

const std::string Ohm = "\u03a9";
const std::string Lambda = "\u03bb";

std::string ohms(double v)
{
    return significant(v, 4) + " " + Ohm;
}

} // namespace

FigureTexts figureTexts(const FiguresAtFrequency &f)
{
    FigureTexts t;
    const double x = f.z.imag();
    // The sign is written apart from |X|, so a negative reactance reads " - j4213" rather than " +
    // j-4213".
    t.impedance = "Z = " + significant(f.z.real(), 4) + (x < 0 ? " - j" : " + j") + significant(std::abs(x), 4)
                  + " " + Ohm + " at " + fixed(f.frequencyMHz, 3) + " MHz";
    t.swr = "SWR against " + significant(f.referenceOhms, 4) + " " + Ohm + ": " + swrText(swr(f.z, f.referenceOhms));
    const double wavelength = SpeedOfLight / (f.frequencyMHz * 1e6);
    const double share = f.antennaLengthM / wavelength;
    // share * 200 is the percentage of a half wave: 0.01421 gives 2.84 %.
    t.length = "2L/" + Lambda + " = " + significant(share, 4) + ", " + fixed(share * 200, 2) + " % of " + Lambda + "/2";
    if (f.small) {
        const SmallAntennaFigures &s = *f.small;
        // The same capacitance read off NEC-2's reactance, beside the
        // static one: where both models hold they agree within a few per cent.
        t.capacitance = "Capacitance " + engineering(s.capacitance, "F");
        // Only a negative reactance gives a positive capacitance from -1 / (2 pi f X): X = -4213
        // ohms at 7.1 MHz gives about 5.32 pF.
        if (x < 0) {
            const double necC = -1 / (2 * std::numbers::pi * f.frequencyMHz * 1e6 * x);
            t.capacitance += " (NEC-2's X gives " + engineering(necC, "F") + ")";
            // The relative gap to the static solve; its sign picks "below" or "above", its size
            // whether a warning is written.
            const double off = necC / s.capacitance - 1;
            if (std::abs(off) > MaxCapacitanceDifference)
                t.capacitanceCheck = "NEC-2's capacitance lies " + fixed(std::abs(off) * 100, 1) + " % "
                                     + (off < 0 ? "below" : "above")
                                     + " the static solve's (more than 5 %): the wire grid's figures are less "
                                       "exact here";
        }
        t.capacitance += ", effective length " + significant(s.effectiveLength * 100, 3) + " cm";
        t.loading = "Radiation resistance " + engineering(s.radiationResistance, Ohm) + ", loading inductance "
                    + engineering(s.loadingInductance, "H");
        t.bandwidth = "Bandwidth (SWR < 2, resonated and matched at " + fixed(f.frequencyMHz, 3)
                      + " MHz): " + engineering(s.swrBandwidthHz, "Hz");
    }
    t.mesh = meshLine(f.meshSpacingM, f.meshAlongSpacingM);
    t.gain = "Average gain " + fixed(f.averageGain, 3);
    if (!gainTrusted(f.averageGain))
        t.gain += " (unreliable: outside " + fixed(MinAverageGain, 2) + "-" + fixed(MaxAverageGain, 2) + ")";
    return t;
}

std::string convergenceLine(const char *where, double frequencyMHz, double difference)
{
    const double c = std::abs(difference);
    std::string line = std::string("Convergence ") + where + " " + fixed(frequencyMHz, 3) + " MHz: "
                       + fixed(c * 100, 2) + " % between the two meshes";
    // Written as a negated test so a NaN difference is also marked not converged.
    if (!(c <= MaxConvergenceDifference))
        line += " (not converged: above 5 %)";
    return line;
}

std::string extrapolationLine(double frequencyMHz, double uncertainty, CrossingKind kind)
{
    return std::string(kind == CrossingKind::Antiresonance ? "Antiresonance" : "Resonance")
           + " extrapolated to a fine grid: " + fixed(frequencyMHz, 1) + " MHz \u00b1 "
           + fixed(std::abs(uncertainty) * 100, 1) + " %";
}

std::string resonanceLine(double frequencyMHz, std::complex<double> z, bool crossing, CrossingKind kind)
{
    // The kind matters only with a crossing; without one the line reports the point where X is
    // closest to zero, so the reactance is shown in place of R.
    if (crossing && kind == CrossingKind::Resonance)
        return "Resonance at " + fixed(frequencyMHz, 3) + " MHz, R = " + ohms(z.real());
    if (crossing)
        return "Antiresonance at " + fixed(frequencyMHz, 3) + " MHz, R = " + ohms(z.real())
               + "; no resonance in the band";
    return "No resonance in the band; X is closest to 0 at " + fixed(frequencyMHz, 3) + " MHz (X = "
           + ohms(z.imag()) + ")";
}

std::string otherCrossingsLine(const std::vector<CrossingPoint> &others)
{
    // A few are enough to say what the band holds; a wide band may hold
    // dozens.
    constexpr std::size_t Listed = 4;
    if (others.empty())
        return {};
    std::string line = "Also in the band, from its points:";
    // At most Listed entries; the first is set off by a space, the rest by commas.
    for (std::size_t i = 0; i < std::min(others.size(), Listed); ++i)
        line += std::string(i ? ", " : " ") + crossingName(others[i].kind) + " at "
                + fixed(others[i].point.frequencyMHz, 1) + " MHz (R = " + ohms(others[i].point.z.real()) + ")";
    if (others.size() > Listed)
        line += " and " + std::to_string(others.size() - Listed) + " more";
    return line;
}

std::string withDecimalPoint(std::string text, const std::string &point)
{
    if (point.empty() || point == ".")
        return text;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Starting at 1 and stopping one short of the end keeps both neighbours in range; only a "."
    // between two digits changes, so a full stop after "MHz" stays.
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '.' && digit(text[i - 1]) && digit(text[i + 1])) {
            text.replace(i, 1, point);
            // Together with the loop's own step this moves past the whole inserted separator,
            // which may be longer than one character.
            i += point.size() - 1;
        }
    return text;
}

std::string meshLine(double spacingM, double alongM)
{
    const std::string across = significant(spacingM * 100, 3), along = significant(alongM * 100, 3);
    // A zero, negative or NaN along spacing, or one that prints the same as across, gives the
    // single-figure line.
    if (!(alongM > 0) || along == across)
        return "Mesh spacing " + across + " cm";
    return "Mesh spacing " + across + " cm across, " + along + " cm along";
}

std::string assumptionsSentence()
{
    return "Two elements in free space, perfectly conducting, fed across the gap; the model has no ground, "
           "no conductor losses, no mast, no feed line and no matching network.";
}

} // namespace electrical
