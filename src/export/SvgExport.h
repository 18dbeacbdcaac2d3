#pragma once
// The contour as an SVG 1.1 drawing at true size, for Inkscape and cutters.

#include "ExportInputs.h"
#include "Outline.h"

#include <QByteArray>

#include <vector>

// The document is the contour's bounding box, L x D, with a 0.5 mm margin
// all round, in millimetres with at most four decimals, the origin at the
// box's top left corner; one closed path, no fill, a 0.025 mm stroke (the
// "hairline" laser cutters cut along), y pointing up as on the chart.
// `contour` is in centimetres.
QByteArray outlineSvg(const ElementInputs &in, const std::vector<nevik::Point> &contour);
