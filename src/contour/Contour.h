#pragma once
// The element's closed contour, the outline a workshop cuts along: the upper
// run from (0, R) to its end point, the chamfer's closing lines through
// (L, R) and (L, -R), the lower run back to (0, -R), and the straight edge at
// x = 0 that joins the last vertex to the first. Built from OutlinePath, so it
// is the outline the chart draws, point for point.

#include "ContourLimits.h"
#include "Outline.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace nevik {

// Refusal of an outline that has no area, with the text for the error box:
// "No outline to export for a Length of <L> cm" (or of a Diameter).
class NoContour : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Refusal of an outline longer than a contour holds, with the text for the
// error box: "The outline is too long to export: at most 5000 cm of Length".
class ContourTooLong : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How far, in centimetres, a thinned contour may stray from the full path:
// 0.005 mm, well under what any cutter resolves.
inline constexpr double ContourTolerance = 0.0005;

// Every vertex of the path, in order; the closing edge is implied. Throws the
// model's fault, std::bad_alloc, NoContour when there is no contour (Length
// or Diameter not above 0), or ContourTooLong beyond MaxContourRunPoints.
std::vector<Point> FullContour(Extended D, Extended L);

// Called now and then with the share of the work done, 0 to 1. Whatever it
// throws ends the work and leaves the call.
using ContourProgress = std::function<void(double done)>;

// The same contour with the run points dropped that lie within `tolerance`
// of the line kept in their place (Douglas-Peucker): (0, +-R), the run end
// points and (L, +-R) stay exactly. Throws as FullContour.
std::vector<Point> ThinnedContour(Extended D, Extended L, double tolerance = ContourTolerance,
                                  const ContourProgress &progress = {});

// Throws, at once and without building it, what FullContour throws for
// inputs that have no contour: the model's fault for them, NoContour, or,
// for a run certain to pass MaxContourRunPoints, ContourTooLong. A command
// asks this before its dialogs and builds the contour after them.
void CheckContour(Extended D, Extended L);

} // namespace nevik
