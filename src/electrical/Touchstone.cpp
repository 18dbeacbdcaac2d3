#include "Touchstone.h"

#include "DecimalText.h"
#include "Impedance.h"
#include "FigureNumbers.h"
#include "FitTexts.h"
#include "Words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace electrical {

namespace {

// Shortest text that reads back as the same double, whatever the locale.
std::string number(double v) { return nevik::ShortestText(v); }

std::string elementLine(const SweepSource &s)
{
    return "element D " + fixed(s.dipole.diameterCm, 1) + " cm x L " + fixed(s.dipole.lengthCm, 1)
           + " cm, two as a dipole, feed " + layoutName(s.dipole.layout) + ", gap "
           + fixed(s.dipole.gapCm, 2) + " cm";
}

double readNumber(std::string_view w, int lineNo)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
        throw TouchstoneError("Line " + std::to_string(lineNo) + " of the Touchstone file holds \""
                              + std::string(w) + "\" where a number belongs");
    return v;
}

// Comment lines stay well under what the readers of the format take (some
// stop at 255 characters) and read in an editor's window.
constexpr std::size_t CommentWidth = 100;

bool anyFitted(const std::vector<NecPoint> &points)
{
    return std::any_of(points.begin(), points.end(), [](const NecPoint &p) { return !p.solved; });
}

// The largest difference between the fit's two candidates at the points
// read off it.
double largestFitDifference(const std::vector<NecPoint> &points)
{
    double largest = 0;
    for (const NecPoint &p : points) {
        if (p.solved)
            continue;
        if (std::isnan(p.fitDifference))
            return p.fitDifference; // unknown somewhere: unknown as a whole
        largest = std::max(largest, p.fitDifference);
    }
    return largest;
}

// Which of the points NEC-2 solved, and where the others come from.
std::vector<std::string> fitComment(const std::vector<NecPoint> &points)
{
    std::vector<double> solved;
    for (const NecPoint &p : points)
        if (p.solved)
            solved.push_back(p.frequencyMHz);
    const std::size_t fitted = points.size() - solved.size();
    return wrappedLines(solvedSentence(solved) + "; the other " + std::to_string(fitted)
                            + " frequencies from a rational fit through them, which agrees with itself "
                            + fitAgreement(largestFitDifference(points)) + " there",
                        CommentWidth);
}

} // namespace

std::string touchstone(const SweepSource &source, const std::vector<NecPoint> &points)
{
    std::string out;
    out += "! Feed-point reflection of a dipole, from the Nevik antenna shape designer\n";
    out += "! " + elementLine(source) + "\n";
    out += "! free space, perfect conductors; solved with " + source.program + "\n";
    if (anyFitted(points))
        for (const std::string &line : fitComment(points))
            out += "! " + line + "\n";
    out += "# MHz S RI R " + number(source.referenceOhms) + "\n";
    for (const NecPoint &p : points) {
        const std::complex<double> s = reflection(p.z, source.referenceOhms);
        out += number(p.frequencyMHz) + ' ' + number(s.real()) + ' ' + number(s.imag()) + '\n';
    }
    return out;
}

std::string sweepCsv(const SweepSource &source, const std::vector<NecPoint> &points)
{
    // A sweep solved at every point keeps the columns it always had; one
    // read partly off the fit says so in two columns after them, so that
    // whatever reads the first six by position reads them still.
    const bool fitted = anyFitted(points);
    std::string out = "# " + elementLine(source) + "; SWR against " + number(source.referenceOhms)
                      + " ohms; solved with " + source.program;
    if (fitted)
        out += "; the frequencies not solved read off a rational fit through the solved ones";
    out += "\nFrequency (MHz),R (ohms),X (ohms),|Z| (ohms),SWR,Average gain";
    out += fitted ? ",Solved,Fit difference\n" : "\n";
    for (const NecPoint &p : points) {
        out += number(p.frequencyMHz) + ',' + number(p.z.real()) + ',' + number(p.z.imag()) + ','
               + number(std::abs(p.z)) + ',' + swrText(swr(p.z, source.referenceOhms)) + ',';
        // The fit gives an impedance only: a gain cell there would be a
        // figure nobody computed.
        if (p.solved)
            out += number(p.averageGain);
        if (fitted)
            out += p.solved ? ",yes," : ",no," + number(p.fitDifference);
        out += '\n';
    }
    return out;
}

TouchstoneData parseTouchstone(std::string_view text)
{
    TouchstoneData data;
    // The format's own defaults: GHz S MA R 50.
    double toMHz = 1000;
    std::string form = "ma";
    bool optionsSeen = false;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (const std::size_t bang = line.find('!'); bang != std::string_view::npos)
            line = line.substr(0, bang);
        const std::vector<std::string_view> w = words(line);
        if (w.empty())
            continue;
        if (w[0] == "#") {
            if (optionsSeen)
                continue; // later option lines are ignored, as the format says
            optionsSeen = true;
            for (std::size_t i = 1; i < w.size(); ++i) {
                const std::string k = lower(w[i]);
                if (k == "hz") toMHz = 1e-6;
                else if (k == "khz") toMHz = 1e-3;
                else if (k == "mhz") toMHz = 1;
                else if (k == "ghz") toMHz = 1e3;
                else if (k == "ri" || k == "ma" || k == "db") form = k;
                else if (k == "s") {}
                else if (k == "r" && i + 1 < w.size()) data.referenceOhms = readNumber(w[++i], lineNo);
                else
                    throw TouchstoneError("The Touchstone file's option line holds \"" + std::string(w[i])
                                          + "\", which a one-port S-parameter file does not use");
            }
            continue;
        }
        if (w.size() != 3)
            throw TouchstoneError("Line " + std::to_string(lineNo) + " of the Touchstone file has "
                                  + std::to_string(w.size()) + " numbers; a one-port line has 3");
        const double f = readNumber(w[0], lineNo);
        const double a = readNumber(w[1], lineNo);
        const double b = readNumber(w[2], lineNo);
        std::complex<double> s;
        if (form == "ri")
            s = {a, b};
        else {
            const double magnitude = form == "db" ? std::pow(10.0, a / 20) : a;
            s = std::polar(magnitude, b * std::acos(-1.0) / 180);
        }
        if (s == std::complex<double>(1, 0))
            throw TouchstoneError("Line " + std::to_string(lineNo)
                                  + " of the Touchstone file has S11 = 1, an open circuit with no impedance");
        data.frequenciesMHz.push_back(f * toMHz);
        data.impedances.push_back(data.referenceOhms * (1.0 + s) / (1.0 - s));
    }
    if (data.frequenciesMHz.empty())
        throw TouchstoneError("The Touchstone file holds no data lines");
    return data;
}

} // namespace electrical
