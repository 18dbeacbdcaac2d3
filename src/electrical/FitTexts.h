#pragma once
// What the texts and files say about figures read off the sweep's rational
// fit rather than solved: how well the fit agrees with itself (its two
// candidates' largest |Z1 - Z2| / |Z|), how many frequencies were solved,
// and which. Plain strings, "." as separator, as FigureTexts writes them.

#include <string>
#include <vector>

namespace electrical {

// "to within 0.30 %", two significant figures; "to better than 0.0001 %"
// below that; "to an unknown degree" for a difference that is no number.
std::string fitAgreement(double difference);

// While the sweep runs: "Solved 12 of 100 frequencies; the fit through
// them agrees with itself to within 0.30 %".
std::string fitProgressLine(int solved, int bandPoints, double difference);

// Once it has ended: "Done: NEC-2 solved 22 frequencies of 100; the other
// 78 come from a rational fit through them that agrees with itself to
// within 0.050 %.", the frequencies left out named beside the solved ones.
std::string fitDoneLine(int solved, int fitted, int leftOut, double difference);

// Said beside a figure at a frequency that was not solved: "Read off the
// rational fit through the solved frequencies, not solved here; the fit
// agrees with itself to within 0.020 % here".
std::string fitPointNote(double difference);

// The frequencies NEC-2 solved, as a sentence: "solved by NEC-2 at: 2 7.1
// 212.4 MHz", each as the files write its frequency.
std::string solvedSentence(const std::vector<double> &solvedMHz);

// The text broken between words into lines of at most `width` characters
// (a single longer word stands on a line of its own).
std::vector<std::string> wrappedLines(const std::string &text, std::size_t width);

} // namespace electrical
