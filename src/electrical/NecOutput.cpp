/*
 * Reads the solver's text output line by line into one NecPoint per frequency. Each frequency line
 * opens a pending point. The input-parameters block then fills its impedance, and the average-gain
 * line fills its gain. The next frequency line, or the end of the text, closes the point through
 * finish, which throws NecOutputError if the impedance never came, or the gain when one is
 * expected. A malformed, repeated or early figure throws instead of being skipped, and so does
 * output that holds no frequency at all.
 */
#include "NecOutput.h"

#include "Words.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace electrical {

namespace {

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Splits on '\n' only: a last line without a newline is kept, and a trailing newline adds
        // no empty line.
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A whole field as a finite number, or nothing.
std::optional<double> finite(std::string_view field)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // The whole field must be consumed, so "150MHz" is refused; infinities and NaN parse but are
    // refused by the finiteness test.
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// One-based for the messages, as an editor numbers lines.
std::string lineRef(std::size_t index) { return "line " + std::to_string(index + 1); }

struct Pending {
    NecPoint point;
    bool hasZ = false;
    bool hasGain = false;
    std::size_t line = 0;
};

void finish(const Pending &p, bool expectGain, std::vector<NecPoint> &out)
{
    // std::to_string prints six decimals, so 150 MHz reads "150.000000 MHz" in the message.
    const std::string at = " at " + std::to_string(p.point.frequencyMHz) + " MHz (" + lineRef(p.line) + ")";
    if (!p.hasZ)
        throw NecOutputError("The solver gave no feed impedance" + at + ".");
    if (expectGain && !p.hasGain)
        throw NecOutputError("The solver gave no average power gain" + at + ".");
    out.push_back(p.point);
}

} // namespace

std::vector<NecPoint> parseNecOutput(std::string_view text, bool expectAverageGain)
{
    const std::vector<std::string_view> lines = splitLines(text);
    std::vector<NecPoint> out;
    std::optional<Pending> current;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.find("FREQUENCY :") != std::string_view::npos) {
            // The previous frequency is closed before the new one opens, so points keep the
            // output's order.
            if (current)
                finish(*current, expectAverageGain, out);
            // What follows the first colon must be exactly two words, a number and "MHz"; anything
            // else, or a value of zero or less, throws.
            const auto f = words(line.substr(line.find(':') + 1));
            std::optional<double> mhz;
            if (f.size() == 2 && f[1] == "MHz")
                mhz = finite(f[0]);
            if (!mhz || *mhz <= 0)
                throw NecOutputError("The solver's output has a malformed frequency on " + lineRef(i) + ".");
            // Impedance and gain stay zero until their own lines arrive; the point's solved flag
            // keeps its default.
            current = Pending{{*mhz, {}, 0}, false, false, i};
        } else if (line.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos) {
            // Two header lines, then one line per source: tag, segment,
            // voltage, current, impedance, admittance (each real and
            // imaginary) and power.
            if (!current)
                throw NecOutputError("The solver's output gives an impedance before any frequency ("
                                     + lineRef(i) + ").");
            if (current->hasZ)
                throw NecOutputError("The solver's output gives two impedances for one frequency ("
                                     + lineRef(i) + ").");
            // The title is followed by two header lines, so the first source row is three lines
            // down; only that row is read.
            const std::size_t row = i + 3;
            const auto f = row < lines.size() ? words(lines[row]) : std::vector<std::string_view>{};
            std::optional<double> r, x;
            // Eleven columns; the seventh and eighth (indices 6 and 7) are the real and imaginary
            // impedance.
            if (f.size() == 11) {
                r = finite(f[6]);
                x = finite(f[7]);
            }
            if (!r || !x)
                throw NecOutputError("The solver's output has a malformed feed impedance on " + lineRef(row) + ".");
            current->point.z = {*r, *x};
            current->hasZ = true;
            // Jumps past the row just read so the loop does not scan it again.
            i = row;
        } else if (const std::size_t at = line.find("AVERAGE POWER GAIN:"); at != std::string_view::npos) {
            if (!current)
                throw NecOutputError("The solver's output gives an average gain before any frequency ("
                                     + lineRef(i) + ").");
            // 19 is the length of "AVERAGE POWER GAIN:", so parsing starts right after the colon.
            const auto f = words(line.substr(at + 19));
            // Any number NEC-2 prints: where its solution breaks down the
            // gain comes out far from 1, even negative, and that is judged
            // per frequency, not taken as a malformed output.
            std::optional<double> g = f.empty() ? std::nullopt : finite(f[0]);
            if (!g)
                throw NecOutputError("The solver's output has a malformed average power gain on " + lineRef(i)
                                     + ".");
            // A second gain line for the same frequency overwrites the first; only the impedance
            // is checked for repeats.
            current->point.averageGain = *g;
            current->hasGain = true;
        }
    }
    // The last frequency has no following frequency line to close it.
    if (current)
        finish(*current, expectAverageGain, out);
    if (out.empty())
        throw NecOutputError("The solver's output holds no results.");
    return out;
}

} // namespace electrical
