#include "Outline.h"
#include "OutlineStream.h"

#include <algorithm>
#include <new>

namespace nevik {

namespace {

constexpr Extended LightSpeed = 299.792L; // megametres per second

// Every sample before the meeting point is drawn, so the run holds at most
// one point per sample: reserving that many once avoids the growth slack.
// Only a hint: inputs that fault, or a run that is refused, reserve nothing,
// and the faults themselves come from the stream, in its order.
void reserveSamples(std::vector<Point> &run, Extended D, Extended L, std::size_t maxRunPoints)
{
    try {
        const Extended R = div(D, 2);
        const std::int64_t bound = Round(L);
        if (bound <= 0 || detail::runCannotFit(R, L, maxRunPoints))
            return;
        const auto b = static_cast<std::uint64_t>(bound);
        const std::uint64_t samples = b < UINT64_MAX / 1000 ? b * 1000 + 1 : UINT64_MAX;
        run.reserve(std::size_t(std::min<std::uint64_t>(samples, maxRunPoints)));
    } catch (const std::exception &) {
        // Without the reservation the run grows as it goes.
    }
}

} // namespace

std::size_t Path::size() const
{
    if (!m_started)
        return 0;
    const std::size_t upper = 1 + m_upper.size();
    if (m_error) // a fault ended the upper run
        return upper;
    const std::size_t closing = m_upper.empty() ? 0 : 4;
    return 2 * upper + closing;
}

PathStep Path::operator[](std::size_t i) const
{
    const std::size_t run = 1 + m_upper.size();
    if (i < run) {
        if (i == 0)
            return {StepKind::MoveTo, {0.0, m_radius}, true};
        return {StepKind::LineTo, m_upper[i - 1], false};
    }
    i -= run;
    if (i < run) {
        if (i == 0)
            return {StepKind::MoveTo, {0.0, -m_radius}, true};
        const Point &p = m_upper[i - 1];
        return {StepKind::LineTo, {p.x, -p.y}, false};
    }
    i -= run;
    const Point &end = m_upper.back();
    switch (i) {
    case 0:
        return {StepKind::MoveTo, end, false};
    case 1:
        return {StepKind::LineTo, {m_length, m_radius}, false};
    case 2:
        return {StepKind::LineTo, {m_length, -m_radius}, false};
    default:
        return {StepKind::LineTo, {end.x, -end.y}, false};
    }
}

void Path::throwIfFaulted() const
{
    if (m_error)
        std::rethrow_exception(m_error);
}

void RowList::throwIfFaulted() const
{
    if (error)
        std::rethrow_exception(error);
}

bool detail::runCannotFit(Extended R, Extended L, std::size_t maxRunPoints)
{
    return maxRunPoints != Unlimited && R > 0 && L > R
           && (L - R) * 1000 > static_cast<Extended>(maxRunPoints) * 1.01L + 10;
}

Path OutlinePath(Extended D, Extended L, std::size_t maxRunPoints)
{
    // The stream's steps, of which only the upper run is kept: the lower one
    // mirrors it (see StreamOutlinePath), so the stream is ended where it
    // would begin.
    struct UpperRunDone {};
    struct UpperRun {
        Path &path;
        std::size_t maxRunPoints;
        void moveTo(Point p, bool)
        {
            if (path.m_started)
                throw UpperRunDone{};
            path.m_radius = p.y;
            path.m_started = true;
        }
        void lineTo(Point p)
        {
            if (path.m_upper.size() >= maxRunPoints)
                throw std::bad_alloc();
            path.m_upper.push_back(p);
        }
    };

    Path path;
    reserveSamples(path.m_upper, D, L, maxRunPoints);
    try {
        StreamOutlinePath(D, L, maxRunPoints, UpperRun{path, maxRunPoints});
        path.m_length = toDouble(L);
    } catch (const UpperRunDone &) {
        path.m_length = toDouble(L); // the bound was found, so L is in range
    } catch (const FloatFault &) {
        path.m_error = std::current_exception();
    } catch (const std::bad_alloc &) {
        path.m_error = std::current_exception();
    }
    return path;
}

RowList CoordinateRows(Extended D, Extended L, std::size_t maxRows)
{
    // The stream refuses a list too long before its first row; the stored
    // list instead keeps the rows that fit and then carries the refusal.
    struct Rows {
        RowList &list;
        std::size_t maxRows;
        void row(Point p)
        {
            if (list.rows.size() >= maxRows)
                throw std::bad_alloc();
            list.rows.push_back(p);
        }
    };

    RowList list;
    try {
        StreamCoordinateRows(D, L, Unlimited, Rows{list, maxRows});
    } catch (const FloatFault &) {
        list.error = std::current_exception();
    } catch (const std::bad_alloc &) {
        list.error = std::current_exception();
    }
    return list;
}

Extended LengthRatio(Extended D, Extended L)
{
    return div(L, D);
}

Extended AntennaLength(Extended L)
{
    return div(mul(L, 2), 100);
}

Extended HalfWavePercent(Extended lengthM, Extended f)
{
    return div(mul(lengthM, 100), div(div(LightSpeed, f), 2));
}

std::int64_t ChartHeightFor(Extended width, Extended ratio)
{
    return Round(div(width, ratio));
}

} // namespace nevik
