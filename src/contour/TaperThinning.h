#pragma once
// The upper run thinned without computing all of it. Douglas-Peucker needs,
// of each span, only the point furthest from its chord; on the taper, a
// smooth concave curve, that point lies where the curve runs parallel to the
// chord, and the samples far from there provably cannot be it. So only a
// few samples per span have their taper computed, each by the very function
// the path computes it with, and the result is ThinRun's on the full run,
// bit for bit.

#include "Outline.h"
#include "SampleGrid.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace nevik {

class SampledTaper {
public:
    // Finds the upper run of OutlinePath(D, L): its samples' x and where it
    // ends. False for inputs outside the range where the shortcut is proven
    // (tiny or huge elements, very short or long ones, a run the contour
    // would refuse); the caller then thins the full path.
    bool sample(Extended D, Extended L);

    // Whether thinning the sampled run is quicker than computing the whole
    // path and thinning that: only for tolerances that keep few vertices.
    bool pays(double tolerance) const;

    // ThinRun(the run, tolerance, progress), progress called as ThinRun
    // calls it. tolerance >= 0.
    std::vector<Point> thin(double tolerance, const std::function<void(double)> &progress);

    Point upperCorner() const { return {m_length, m_radius}; }
    Point lowerCorner() const { return {m_length, -m_radius}; }

private:
    bool exists(std::size_t i) const;
    bool drawn(std::size_t i) const;
    double taperAt(std::size_t i) const;
    Point at(std::size_t i) const;
    std::size_t peakNear(std::size_t first, std::size_t last, double slope) const;
    std::pair<std::size_t, double> furthest(std::size_t first, std::size_t last) const;

    Extended m_R = 0;
    Extended m_L = 0;
    Extended m_bound = 0;
    double m_radius = 0;
    double m_length = 0;
    std::size_t m_size = 0; // the run's samples
    SampleGrid m_x;
};

} // namespace nevik
