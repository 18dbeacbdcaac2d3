/*
 * Reads a one-port Touchstone text into a Measurement, refusing the whole text at its first fault.
 * Reader walks the text line by line, drops "!" comments, and sends each remaining line to
 * keyword, option-line or data handling; member flags carry state between lines (version 2, option
 * line seen, inside [Network Data] or an information block, a [Reference] still to come). Each
 * data line's pair becomes an impedance through the unit, form, parameter and reference in force
 * at that moment, which is why the option line must precede data. finish checks the count and sets
 * the reference. readTouchstoneFile checks the file's size, reads it whole and hands it to the
 * same reader.
 */
#include "TouchstoneReader.h"

#include "DecimalText.h"
#include "FigureNumbers.h"
#include "Words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

namespace electrical {

// Pairs the two vectors by index, so impedances must be at least as long as frequenciesMHz, as the
// reader keeps them equal; the third field is 0 for every point.
std::vector<NecPoint> Measurement::points() const
{
    std::vector<NecPoint> out;
    out.reserve(frequenciesMHz.size());
    for (std::size_t i = 0; i < frequenciesMHz.size(); ++i)
        out.push_back({frequenciesMHz[i], impedances[i], 0});
    return out;
}

namespace {

enum class Parameter { S, Z, Y };
enum class Form { RI, MA, DB };

std::string quoted(std::string_view w) { return "\"" + std::string(w) + "\""; }

// Carriage returns count as space here, so a CRLF file reads like an LF one.
std::string_view trimmed(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// std::from_chars takes no leading "+", so one is stripped first; trailing characters, "inf" and
// "nan" are refused, so "+1.5e3" gives 1500 and "12abc" gives nothing.
std::optional<double> number(std::string_view w)
{
    if (!w.empty() && w.front() == '+')
        w.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

class Reader {
public:
    Measurement read(std::string_view text)
    {
        // Checked before any scan, so an oversized text costs nothing further.
        if (text.size() > MaxTouchstoneBytes)
            throw TouchstoneError(sizeMessage(text.size()));
        // A text of nothing but spaces and line ends counts as empty.
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            throw TouchstoneError("The file holds no data: it is empty");
        // Skips a UTF-8 byte order mark, so the first line's keyword or "!" is seen.
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        // One more than the count of line ends bounds the number of data lines, so the vectors
        // never grow while reading.
        const auto lines = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
        m_out.frequenciesMHz.reserve(lines);
        m_out.impedances.reserve(lines);
        std::size_t pos = 0;
        // "pos <= size" lets a last line without a line end be read; that line sets pos past the
        // end. A text ending in a line end gives one final empty line, which readLine skips. [End]
        // stops the loop and later lines are never looked at.
        while (pos <= text.size() && !m_ended) {
            const std::size_t nl = text.find('\n', pos);
            const std::string_view line =
                text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
            ++m_line;
            readLine(line);
        }
        return finish();
    }

    static std::string sizeMessage(std::uintmax_t bytes)
    {
        return "The file is " + fixed(double(bytes) / (1024 * 1024), 1) + " MB; a measurement is read up to "
            + std::to_string(MaxTouchstoneBytes / (1024 * 1024))
            + " MB (an analyser's sweep of 10,001 points is about 0.5 MB)";
    }

private:
    [[noreturn]] void fail(const std::string &what) const
    {
        throw TouchstoneError("Line " + std::to_string(m_line) + ": " + what);
    }

    void readLine(std::string_view line)
    {
        // Only a "!" with nothing but space before it yields a kept comment; a trailing comment
        // after data is dropped. Either way the text from "!" on is removed before the line is
        // parsed.
        if (const std::size_t bang = line.find('!'); bang != std::string_view::npos) {
            if (trimmed(line.substr(0, bang)).empty())
                m_out.comments.emplace_back(trimmed(line.substr(bang + 1)));
            line = line.substr(0, bang);
        }
        line = trimmed(line);
        if (line.empty())
            return;
        // Every line of an information block is skipped until one starting with [End Information]
        // in any case.
        if (m_inInformation) {
            if (lower(line).rfind("[end information]", 0) == 0)
                m_inInformation = false;
            return;
        }
        // [Reference] with no value on its own line takes its values from the next line that is
        // not blank or a comment.
        if (m_awaitingReference) {
            m_awaitingReference = false;
            readReference(words(line));
            return;
        }
        if (line.front() == '[')
            readKeyword(line);
        else if (line.front() == '#')
            readOptions(line.substr(1));
        else
            readData(words(line));
        // Set after the line is handled, so [Version] does not count itself; comments and blank
        // lines never set it.
        m_seen = true;
    }

    void readKeyword(std::string_view line)
    {
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos)
            fail("the keyword " + quoted(line) + " has no closing \"]\"");
        // Lowercased so keywords match in any case; args are the words after "]".
        const std::string key = lower(line.substr(1, close - 1));
        const std::vector<std::string_view> args = words(line.substr(close + 1));
        if (key == "version") {
            if (m_seen || args.empty())
                fail("[Version] must come first in the file, with its number");
            if (args[0] != "2.0" && args[0] != "2.1")
                fail("version " + quoted(args[0]) + " is not one this program reads (1, 2.0 and 2.1 are)");
            m_version2 = true;
            return;
        }
        // Every keyword but [Version] is refused in a version 1 file.
        if (!m_version2)
            fail("the keyword [" + std::string(line.substr(1, close - 1))
                 + "] belongs to version 2 files, and this file does not begin with [Version]");
        if (key == "number of ports") {
            const std::optional<double> n = args.size() == 1 ? number(args[0]) : std::nullopt;
            if (!n)
                fail("[Number of Ports] is not followed by a number");
            // The count must equal 1 as a number, so "1.0" is accepted.
            if (*n != 1)
                fail("the file is of " + nevik::ShortestText(*n) + " ports; only one-port files are read");
            m_portsSeen = true;
        } else if (key == "number of frequencies") {
            const std::optional<double> n = args.size() == 1 ? number(args[0]) : std::nullopt;
            // "3.5" and "0" are both refused.
            if (!n || *n < 1 || *n != std::floor(*n))
                fail("[Number of Frequencies] is not followed by a whole number above 0");
            m_expected = std::size_t(*n);
        } else if (key == "reference") {
            if (args.empty())
                m_awaitingReference = true;
            else
                readReference(args);
        } else if (key == "network data") {
            // Both counts must be known before data, so finish can compare the count of lines
            // read.
            if (!m_portsSeen)
                fail("[Network Data] comes before [Number of Ports]");
            if (!m_expected)
                fail("[Network Data] comes before [Number of Frequencies]");
            m_inData = true;
        } else if (key == "end") {
            m_ended = true;
        } else if (key == "begin information") {
            m_inInformation = true;
        } else if (key == "two-port data order" || key == "matrix format" || key == "mixed-mode order") {
            // They order the columns of files with more ports than one.
        } else if (key == "noise data") {
            fail("a one-port file has no noise data");
        } else {
            fail("unknown keyword [" + std::string(line.substr(1, close - 1)) + "]");
        }
    }

    // Exactly one value above 0; "0", "-50" or two values throw.
    void readReference(const std::vector<std::string_view> &args)
    {
        if (args.size() != 1)
            fail("[Reference] must hold one resistance for a one-port file; it holds " + std::to_string(args.size()));
        const std::optional<double> r = number(args[0]);
        if (!r || *r <= 0)
            fail("the reference " + quoted(args[0]) + " is not a resistance above 0");
        // Kept apart from the option line's R; reference() prefers this one.
        m_reference = *r;
    }

    // Words match in any case, and a later word of the same kind overrides an earlier one: "# MHz
    // GHz" reads in GHz.
    void readOptions(std::string_view rest)
    {
        if (m_optionsSeen) {
            if (m_version2)
                fail("a second option line; a version 2 file has one");
            return; // a version 1 file's later option lines are ignored, as the format says
        }
        // Data lines already read were converted with the settings in force then, so a late option
        // line could not apply to them.
        if (!m_out.frequenciesMHz.empty())
            fail("the option line comes after data; it belongs before the first data line");
        m_optionsSeen = true;
        const std::vector<std::string_view> w = words(rest);
        for (std::size_t i = 0; i < w.size(); ++i) {
            const std::string k = lower(w[i]);
            if (k == "hz" || k == "khz" || k == "mhz" || k == "ghz") {
                // The factor to MHz: 250 kHz times 1e-3 is 0.25 MHz.
                m_toMHz = k == "hz" ? 1e-6 : k == "khz" ? 1e-3 : k == "mhz" ? 1 : 1e3;
                // The spelling as written, for the messages.
                m_unit = w[i];
            } else if (k == "s")
                m_parameter = Parameter::S;
            else if (k == "z")
                m_parameter = Parameter::Z;
            else if (k == "y")
                m_parameter = Parameter::Y;
            else if (k == "h" || k == "g")
                fail(quoted(w[i]) + " parameters are two-port ones; a one-port file holds S, Y or Z");
            else if (k == "ri")
                m_form = Form::RI;
            else if (k == "ma")
                m_form = Form::MA;
            else if (k == "db")
                m_form = Form::DB;
            else if (k == "r") {
                // R consumes the following word as its value.
                if (i + 1 >= w.size())
                    fail("R on the option line is not followed by the reference resistance");
                const std::optional<double> r = number(w[++i]);
                if (!r || *r <= 0)
                    fail("the reference " + quoted(w[i]) + " is not a resistance above 0");
                m_optionReference = *r;
            } else if (k.find("hz") != std::string::npos)
                fail("unknown unit " + quoted(w[i]) + " (Hz, kHz, MHz and GHz are)");
            else
                fail("unknown option " + quoted(w[i])
                     + " (the option line holds a unit, S, Y or Z, RI, MA or DB, and R with the reference)");
        }
    }

    void readData(const std::vector<std::string_view> &w)
    {
        if (m_version2 && !m_inData)
            fail("data before [Network Data]");
        double v[3] = {0, 0, 0};
        // The first three columns are parsed before the count is checked, so a word that is not a
        // number is named even on a line of the wrong length.
        for (std::size_t i = 0; i < w.size() && i < 3; ++i) {
            const std::optional<double> n = number(w[i]);
            if (!n)
                fail("column " + std::to_string(i + 1) + " holds " + quoted(w[i]) + ", which is not a number");
            v[i] = *n;
        }
        if (w.size() < 3)
            fail("a number is missing: the line has " + std::to_string(w.size()) + " of the 3 columns");
        if (w.size() > 3)
            fail("the line has " + std::to_string(w.size())
                 + " columns where a one-port file has 3 (the frequency and one pair); files of more ports are "
                   "not read");
        // Frequencies in the messages as the file writes them.
        const double f = v[0] * m_toMHz;
        // 0 is accepted; only negative frequencies throw.
        if (f < 0)
            fail("the frequency " + std::string(w[0]) + ' ' + m_unit + " is below 0");
        // Strictly rising: a repeated frequency throws too.
        if (!m_out.frequenciesMHz.empty() && !(f > m_out.frequenciesMHz.back()))
            fail("the frequency " + std::string(w[0]) + ' ' + m_unit + " is not above the " + m_lastFrequency + ' '
                 + m_unit + " of line " + std::to_string(m_lastDataLine) + ": frequencies must rise");
        // The previous frequency kept as written, with its line, for the next line's message.
        m_lastFrequency = std::string(w[0]);
        m_out.frequenciesMHz.push_back(f);
        m_out.impedances.push_back(impedance(v[1], v[2]));
        m_lastDataLine = m_line;
    }

    // [Reference] when given, otherwise the option line's R, which defaults to 50.
    double reference() const { return m_reference ? *m_reference : m_optionReference; }

    // First the pair becomes a complex value p: RI as is, MA as magnitude and angle in degrees, DB
    // with magnitude 10^(dB/20), so -20 dB gives 0.1. Then S is turned into Z through the
    // reference: with 50 ohms and p = 0.2, z = 50 * 1.2 / 0.8 = 75 ohms. In version 1, Z and Y are
    // normalised to the reference (z = p * r, z = r / p); in version 2 they are taken as absolute.
    std::complex<double> impedance(double a, double b) const
    {
        constexpr double degree = 3.14159265358979323846 / 180;
        std::complex<double> p;
        switch (m_form) {
        case Form::RI:
            p = {a, b};
            break;
        case Form::MA:
            p = std::polar(a, b * degree);
            break;
        case Form::DB:
            p = std::polar(std::pow(10.0, a / 20), b * degree);
            break;
        }
        const double r = reference();
        std::complex<double> z;
        switch (m_parameter) {
        case Parameter::S:
            // Only exactly 1 is caught here; values near 1 give large impedances that the
            // finiteness check below judges.
            if (p == std::complex<double>(1, 0))
                fail("S11 = 1, an open circuit, which has no finite impedance");
            z = r * (1.0 + p) / (1.0 - p);
            break;
        case Parameter::Z:
            z = m_version2 ? p : p * r;
            break;
        case Parameter::Y:
            if (p == std::complex<double>(0, 0))
                fail("Y = 0, an open circuit, which has no finite impedance");
            z = m_version2 ? 1.0 / p : r / p;
            break;
        }
        // Catches results the exact checks above miss, such as an overflow from a reflection very
        // close to 1 or very large input values.
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
            fail("the values give no finite impedance");
        return z;
    }

    Measurement finish()
    {
        if (m_out.frequenciesMHz.empty())
            throw TouchstoneError("The file holds no data: it has no line of a frequency and its values");
        // The count is compared only for version 2 files that gave it, which [Network Data]
        // requires.
        if (m_version2 && m_expected && *m_expected != m_out.frequenciesMHz.size())
            throw TouchstoneError("The file's [Number of Frequencies] says " + std::to_string(*m_expected)
                                  + ", and it holds " + std::to_string(m_out.frequenciesMHz.size()));
        // The reference as it stands after the last line.
        m_out.referenceOhms = reference();
        return std::move(m_out);
    }

    Measurement m_out;
    // m_line is the current line, counted from 1; m_lastDataLine is the line of the previous data
    // point, for the rising-frequency message.
    int m_line = 0, m_lastDataLine = 0;
    bool m_seen = false; // a line other than a comment
    bool m_version2 = false, m_optionsSeen = false, m_portsSeen = false, m_inData = false, m_ended = false;
    bool m_inInformation = false, m_awaitingReference = false;
    // Empty until [Number of Frequencies] is read.
    std::optional<std::size_t> m_expected;
    std::optional<double> m_reference; // from [Reference], before the option line's
    // The format's own defaults: GHz S MA R 50.
    double m_toMHz = 1000;
    std::string m_unit = "GHz", m_lastFrequency;
    Parameter m_parameter = Parameter::S;
    Form m_form = Form::MA;
    double m_optionReference = 50;
};

} // namespace

// A fresh Reader for each call, so no state passes from one text to the next.
Measurement readTouchstone(std::string_view text) { return Reader().read(text); }

// The size comes from the file system before the file is opened, so an oversized file is refused
// without reading it.
Measurement readTouchstoneFile(const std::string &path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        throw TouchstoneError("Cannot read " + path + ": " + ec.message());
    if (size > MaxTouchstoneBytes)
        throw TouchstoneError(Reader::sizeMessage(size));
    std::ifstream in(path, std::ios::binary);
    // The buffer is sized from the reported size; a read that delivers fewer bytes throws.
    std::string text(size, '\0');
    if (!in || !in.read(text.data(), std::streamsize(size)))
        throw TouchstoneError("Cannot read " + path);
    return readTouchstone(text);
}

} // namespace electrical
