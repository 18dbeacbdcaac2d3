/*
 * Builds the sentences that describe sweep figures read off the rational fit, each reporting the
 * fit's self-agreement through fitAgreement; wrappedLines breaks such a sentence into lines of
 * bounded width.
 */
#include "FitTexts.h"

#include "DecimalText.h"
#include "FigureNumbers.h"

#include <cmath>

namespace electrical {

namespace {

// Below this the fit's two candidates agree as far as matters to anyone
// reading an impedance; the figure would only show rounding.
constexpr double SmallestPercent = 1e-4;

std::string count(int n, const char *one, const char *many)
{
    // The singular form is used only for exactly one.
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

} // namespace

std::string fitAgreement(double difference)
{
    // A NaN, infinite or negative difference has no meaningful percentage.
    if (!std::isfinite(difference) || difference < 0)
        return "to an unknown degree";
    const double percent = difference * 100;
    // A difference of 3e-7 is 3e-5 %, under the floor, and reads "to better than 0.0001 %";
    // exactly 1e-6 is not below it and reads "to within 0.0001 %".
    if (percent < SmallestPercent)
        return "to better than " + fixed(SmallestPercent, 4) + " %";
    return "to within " + significant(percent, 2) + " %";
}

std::string fitProgressLine(int solved, int bandPoints, double difference)
{
    return "Solved " + std::to_string(solved) + " of " + count(bandPoints, "frequency", "frequencies")
           + "; the fit through them agrees with itself " + fitAgreement(difference);
}

std::string fitDoneLine(int solved, int fitted, int leftOut, double difference)
{
    std::string line = "Done: NEC-2 solved " + std::to_string(solved) + " frequencies of "
                       + std::to_string(solved + fitted + leftOut);
    if (leftOut > 0)
        line += ", " + std::to_string(leftOut) + " left out";
    return line + "; the other " + std::to_string(fitted)
           + " come from a rational fit through them that agrees with itself " + fitAgreement(difference) + ".";
}

std::string fitPointNote(double difference)
{
    return "Read off the rational fit through the solved frequencies, not solved here; the fit agrees with itself "
           + fitAgreement(difference) + " here";
}

std::string solvedSentence(const std::vector<double> &solvedMHz)
{
    std::string s = "solved by NEC-2 at:";
    for (double f : solvedMHz)
        s += ' ' + nevik::ShortestText(f);
    return s + " MHz";
}

std::vector<std::string> wrappedLines(const std::string &text, std::size_t width)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Words are split at single spaces; runs of spaces give empty words, which are skipped.
        const std::size_t space = text.find(' ', pos);
        const std::string word = text.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
        pos = space == std::string::npos ? text.size() : space + 1;
        if (word.empty())
            continue;
        // The break comes only when the line already has a word, so a word longer than width still
        // goes on a line of its own.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace electrical
