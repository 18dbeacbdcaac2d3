#pragma once
// The sentence that says which frequencies the analysis left out and why:
// "Left out: 1.43 MHz (the solver's average gain 6.18 is far from 1: NEC-2
// breaks down there)". Frequencies left out for one reason are named as a
// range with their count.

#include <QString>

#include <utility>
#include <vector>

// (frequency in MHz, reason), in any order; empty for none.
QString omittedSentence(std::vector<std::pair<double, QString>> omitted);
