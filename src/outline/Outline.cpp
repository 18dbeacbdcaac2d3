#include "Outline.h"

#include <algorithm>
#include <new>

namespace nevik {

namespace {

constexpr Extended SampleStep = 0.001L;
constexpr Extended LightSpeed = 299.792L; // megametres per second

Extended taperAngle(Extended x, Extended L)
{
    // Multiply before dividing: the order decides the last bit.
    return mul(div(mul(x, 90), L), DegToRad);
}

Extended chamfer(Extended x, Extended L, Extended R)
{
    return sub(x, sub(L, R));
}

// Every sample before the meeting point is drawn, so the run holds at most
// one point per sample: reserving that many once avoids the growth slack.
void reserveSamples(std::vector<Point> &run, std::int64_t bound, std::size_t maxRunPoints)
{
    if (bound <= 0)
        return;
    const auto b = static_cast<std::uint64_t>(bound);
    const std::uint64_t samples = b < UINT64_MAX / 1000 ? b * 1000 + 1 : UINT64_MAX;
    try {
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

Path OutlinePath(Extended D, Extended L, std::size_t maxRunPoints)
{
    Path path;
    try {
        const Extended R = div(D, 2);
        path.m_radius = toDouble(R);
        path.m_started = true;

        // The lower run, y = (D * -1 / 2) cos(a) drawn where y < -h(x), is
        // the upper run negated exactly: -(D/2) is exact, so is the product's
        // sign, and the strict test mirrors. One pass of cosines serves both.
        // With R > 0 every sample before x = L - R lies above the chamfer
        // (there h < 0 < p): a run that cannot hold them is refused at once
        // instead of after filling the memory it may have.
        if (maxRunPoints != Unlimited && R > 0 && L > R
            && (L - R) * 1000 > static_cast<Extended>(maxRunPoints) * 1.01L + 10)
            throw std::bad_alloc();

        double x = 0.0;
        std::int64_t bound = 0;
        bool first = true;
        bool drawn = false;
        bool pastMeeting = false;
        do {
            const double y = toDouble(mul(R, cosine(taperAngle(x, L))));
            if (chamfer(x, L, R) < y) {
                if (path.m_upper.size() >= maxRunPoints)
                    throw std::bad_alloc();
                path.m_upper.push_back({x, y});
                drawn = true;
            } else if (drawn && R > 0) {
                // Past the meeting point the taper only falls (the angle
                // stays within 180 degrees, as Round(L) <= 2L) while the
                // chamfer rises 0.001 a sample: no later sample is drawn and
                // none can fault, so the rest of the samples change nothing.
                pastMeeting = true;
            }
            x = toDouble(add(x, SampleStep));
            if (first) {
                bound = Round(L);
                first = false;
                reserveSamples(path.m_upper, bound, maxRunPoints);
            }
        } while (!pastMeeting && static_cast<Extended>(bound) > x);

        path.m_length = toDouble(L);
    } catch (const FloatFault &) {
        path.m_error = std::current_exception();
    } catch (const std::bad_alloc &) {
        path.m_error = std::current_exception();
    }
    return path;
}

RowList CoordinateRows(Extended D, Extended L, std::size_t maxRows)
{
    RowList list;
    try {
        const std::int64_t n = Round(L);
        const Extended R = div(D, 2);
        for (std::int64_t i = 0; i <= n; ++i) {
            if (list.rows.size() >= maxRows)
                throw std::bad_alloc();
            const Extended x = static_cast<Extended>(i);
            const double p = toDouble(mul(R, cosine(taperAngle(x, L))));
            const Extended h = chamfer(x, L, R);
            const double y = h >= p ? toDouble(h) : p;
            list.rows.push_back({static_cast<double>(i), y});
        }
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
