#pragma once
// What assistive tools are told about the window as a whole: it is a frame,
// and its chart says in words what it shows.

#include "Extended.h"

#include <QString>

#include <optional>

class TRChart;

namespace nevik {

// Registers the window's accessible interface (once per process).
void InstallWindowAccessibility();

// The element an outline was drawn for, in centimetres.
struct DrawnElement {
    Extended diameter;
    Extended length;
};

// "Outline of a 15.0 cm by 30.0 cm element; horizontal 0 to 30 cm, vertical
// -7.5 to 7.5 cm", or "Empty chart; ..." when nothing is drawn.
QString ChartDescription(const std::optional<DrawnElement> &drawn, const TRChart &chart);

// Gives the chart its description; assistive tools hear of a change.
void DescribeChart(TRChart &chart, const std::optional<DrawnElement> &drawn);

} // namespace nevik
