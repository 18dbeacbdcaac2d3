#pragma once
// The outline's path steps and coordinate rows handed to a consumer as they
// are computed, so that a consumer that keeps them (the chart, the memo) is
// the only place they are held. OutlinePath and CoordinateRows are these
// streams, collected.
//
// A fault is thrown at the step where it happens, after every earlier step
// was handed on; so is whatever the consumer throws. A consumer may offer
// progress(double done), done running from 0 to 1, which is called every few
// hundred samples or rows: where long work yields or is stopped.

#include "OutlinePoint.h"
#include "TaperCosine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace nevik {

namespace detail {

inline constexpr Extended SampleStep = 0.001L;
inline constexpr int SamplesPerProgress = 1024;
inline constexpr int RowsPerProgress = 256;

inline Extended taperAngle(Extended x, Extended L)
{
    // Multiply before dividing: the order decides the last bit.
    return mul(div(mul(x, 90), L), DegToRad);
}

inline Extended chamfer(Extended x, Extended L, Extended R)
{
    return sub(x, sub(L, R));
}

inline double taper(Extended R, Extended x, Extended L)
{
    return scaledCosine(R, taperAngle(x, L));
}

inline double nextSample(double x)
{
    return toDouble(add(x, SampleStep));
}

// With R > 0 every sample before x = L - R lies above the chamfer (there
// h < 0 < p): a run certain to hold more than maxRunPoints points.
bool runCannotFit(Extended R, Extended L, std::size_t maxRunPoints);

template <class Consumer>
void reportProgress(Consumer &c, double done)
{
    if constexpr (requires { c.progress(done); })
        c.progress(done);
}

template <class Sink>
concept MirrorsLines = requires(Sink &s, std::size_t n) { s.mirrorLines(n, n); };

// The samples after the first, from x while Round(L) > x: each drawn one
// goes to draw(x, y). Past the meeting point the taper only falls (the angle
// stays within 180 degrees, as Round(L) <= 2L) while the chamfer rises 0.001
// a sample: no later sample is drawn and none can fault, so the run ends
// there. Returns the x at which it ended.
template <class Draw, class Tick>
double restOfRun(double x, bool drawn, std::int64_t bound, Extended R, Extended L, Draw &&draw,
                 Tick &&tick)
{
    const Extended end = static_cast<Extended>(bound);
    int untilTick = SamplesPerProgress;
    while (end > x) {
        const double y = taper(R, x, L);
        if (chamfer(x, L, R) < y) {
            draw(x, y);
            drawn = true;
        } else if (drawn && R > 0) {
            break;
        }
        x = nextSample(x);
        if (--untilTick == 0) {
            untilTick = SamplesPerProgress;
            tick(x);
        }
    }
    return x;
}

} // namespace detail

// The steps of OutlinePath(D, L, maxRunPoints), in order, to
// sink.moveTo(Point, bool startsRun) and sink.lineTo(Point). Holds nothing
// but the current sample. A run certain not to fit is refused with
// std::bad_alloc after the opening pen move, once the inputs have shown they
// raise no fault.
//
// The lower run is the upper one with every y negated. A sink that keeps
// what it was handed may offer sink.mirrorLines(first, count): hand on, in
// order, a line to (x, -y) for each of the upper run's lines first ..
// first + count - 1 (numbered from 0 in the order they came). It is then
// called in slices, with progress between them, instead of the lower run's
// cosines being computed again.
template <class Sink>
void StreamOutlinePath(Extended D, Extended L, std::size_t maxRunPoints, Sink &&sink)
{
    using namespace detail;
    const Extended R = div(D, 2);
    const double radius = toDouble(R);
    sink.moveTo(Point{0.0, radius}, true);

    // The first sample and the bound come before any refusal: a fault the
    // inputs raise is the error to report, not the memory.
    const double y0 = taper(R, 0.0, L);
    const bool drawn0 = chamfer(0.0, L, R) < y0;
    const double x1 = nextSample(0.0);
    std::int64_t bound = 0;
    try {
        bound = Round(L);
    } catch (...) {
        if (drawn0)
            sink.lineTo(Point{0.0, y0});
        throw;
    }
    if (runCannotFit(R, L, maxRunPoints))
        throw std::bad_alloc();

    const double ticks = bound > 0 ? 2.0 * double(bound) : 1.0;
    std::size_t points = 0;
    Point last{};
    const auto drawUpper = [&](double x, double y) {
        if (points >= maxRunPoints)
            throw std::bad_alloc();
        sink.lineTo(Point{x, y});
        last = {x, y};
        ++points;
    };
    if (drawn0)
        drawUpper(0.0, y0);
    const double endX = restOfRun(x1, drawn0, bound, R, L, drawUpper,
                                  [&](double x) { reportProgress(sink, x / ticks); });

    // The lower run, y = (D * -1 / 2) cos(a) drawn where y < -h(x), is the
    // upper run negated exactly: -(D/2) is exact, so is the product's sign,
    // and the strict test mirrors. The same samples decide the same way.
    sink.moveTo(Point{0.0, -radius}, true);
    const double half = endX / ticks;
    if constexpr (MirrorsLines<Sink>) {
        for (std::size_t first = 0; first < points;) {
            const std::size_t count = std::min<std::size_t>(points - first, SamplesPerProgress);
            sink.mirrorLines(first, count);
            first += count;
            reportProgress(sink, half + (1 - half) * (double(first) / double(points)));
        }
    } else {
        const auto drawLower = [&](double x, double y) { sink.lineTo(Point{x, -y}); };
        if (drawn0)
            drawLower(0.0, y0);
        restOfRun(x1, drawn0, bound, R, L, drawLower,
                  [&](double x) { reportProgress(sink, half + (1 - half) * (x / endX)); });
    }

    if (points == 0)
        return;
    const double length = toDouble(L);
    sink.moveTo(last, false);
    sink.lineTo(Point{length, radius});
    sink.lineTo(Point{length, -radius});
    sink.lineTo(Point{last.x, -last.y});
}

// The rows of CoordinateRows(D, L) to sink.row(Point), in order of x. A list
// of more than maxRows rows is refused with std::bad_alloc before the first
// row is handed on, once the inputs have shown they raise no fault.
template <class Sink>
void StreamCoordinateRows(Extended D, Extended L, std::size_t maxRows, Sink &&sink)
{
    using namespace detail;
    const std::int64_t n = Round(L);
    const Extended R = div(D, 2);
    if (n < 0)
        return;
    const auto rowAt = [&](std::int64_t i) {
        const Extended x = static_cast<Extended>(i);
        const double p = taper(R, x, L);
        const Extended h = chamfer(x, L, R);
        return Point{static_cast<double>(i), h >= p ? toDouble(h) : p};
    };
    const Point first = rowAt(0);
    if (static_cast<std::uint64_t>(n) >= maxRows)
        throw std::bad_alloc();
    sink.row(first);
    int untilTick = RowsPerProgress;
    for (std::int64_t i = 1; i <= n; ++i) {
        sink.row(rowAt(i));
        if (--untilTick == 0) {
            untilTick = RowsPerProgress;
            reportProgress(sink, double(i) / double(n));
        }
    }
}

} // namespace nevik
