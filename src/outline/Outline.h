#pragma once
// The antenna element's outline and the dimensions derived from it. Plain
// C++, no state: every function computes from its arguments alone.
//
// A fault (see Extended.h, or running out of memory) never loses the work
// done before it: the path and the row list keep what was computed up to the
// failing step and carry the error, which their consumer raises once it has
// used that prefix.

#include "Extended.h"
#include "OutlinePoint.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace nevik {

enum class StepKind : std::uint8_t { MoveTo, LineTo };

struct PathStep {
    StepKind kind;
    Point point;
    bool startsRun; // the pen move to (0, R) or (0, -R) that opens a run
    friend bool operator==(const PathStep &, const PathStep &) = default;
};

// The outline as pen steps. Only the upper run is stored: the lower run is
// its exact mirror, so a path costs 16 bytes per two line steps.
class Path {
public:
    std::size_t size() const;
    PathStep operator[](std::size_t i) const;

    // Calls f(const PathStep &) for every step in order, then throws the
    // fault, if any, as the step after the last one.
    template <class F>
    void forEachStep(F &&f) const
    {
        const std::size_t n = size();
        for (std::size_t i = 0; i < n; ++i)
            f((*this)[i]);
        throwIfFaulted();
    }

    const std::vector<Point> &upperRun() const { return m_upper; }
    bool faulted() const { return bool(m_error); }
    void throwIfFaulted() const;

private:
    friend Path OutlinePath(Extended D, Extended L, std::size_t maxRunPoints);

    double m_radius = 0;     // R as stored
    double m_length = 0;     // L as stored, for the closing lines
    bool m_started = false;  // the pen move to (0, R) exists
    std::vector<Point> m_upper;
    std::exception_ptr m_error;
};

struct RowList {
    std::vector<Point> rows;
    std::exception_ptr error;
    bool faulted() const { return bool(error); }
    void throwIfFaulted() const;
};

// Taper p(x) = (D/2) cos((x*90)/L degrees) while it lies strictly above the
// chamfer h(x) = x - (L - R), sampled every 0.001 cm while Round(L) > x.
// A run that would hold more than maxRunPoints points ends there with
// std::bad_alloc, as does one the memory cannot hold.
Path OutlinePath(Extended D, Extended L, std::size_t maxRunPoints = Unlimited);

// The upper half at x = 0, 1, ..., Round(L): the chamfer where h >= p. More
// than maxRows rows end the list with std::bad_alloc.
RowList CoordinateRows(Extended D, Extended L, std::size_t maxRows = Unlimited);

Extended LengthRatio(Extended D, Extended L);             // L / D
Extended AntennaLength(Extended L);                       // metres, L * 2 / 100
Extended HalfWavePercent(Extended lengthM, Extended f);   // of 299.792 / f / 2
std::int64_t ChartHeightFor(Extended width, Extended ratio); // Round(width / ratio)

} // namespace nevik
