#include "Thinning.h"

#include "DouglasPeucker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace nevik {

namespace {

// Douglas-Peucker over one run, choosing in each span exactly the point
// SegmentDistance would (the furthest, the first of equals) without taking
// a square root per point.
//
// A point that projects onto the chord is ranked by the cross product of
// its offset from the chord's start with the chord, |cross| / |chord| being
// its distance. Both that and SegmentDistance carry rounding errors of a
// few units of the last place of the coordinates' magnitude M, more on
// short chords; `slack` bounds the two together, generously. So the point
// SegmentDistance ranks first is among those whose |cross| comes within
// slack of the largest, and only those few are then measured by
// SegmentDistance itself and compared as distances always were. A point
// beyond the chord's ends is measured by SegmentDistance at once.
class Thinning {
public:
    explicit Thinning(RunView run) : m_run(run)
    {
        double m = 0;
        for (std::size_t i = 0; i < run.size; ++i)
            m = std::max({m, std::abs(run[i].x), std::abs(run[i].y)});
        m_magnitude = m;
        // Outside this range the squares underflow or overflow and the
        // bound means nothing: every point is measured by SegmentDistance.
        m_boundHolds = m >= 1e-100 && m <= 1e100;
    }

    std::vector<Point> simplify(double tolerance, const std::function<void(double)> &progress)
    {
        const std::size_t n = m_run.size;
        std::vector<bool> keep(n, false);
        keep.front() = keep.back() = true;
        SplitSpans(
            n, tolerance, [this](std::size_t first, std::size_t last) { return furthest(first, last); },
            [&keep](std::size_t i) { keep[i] = true; }, progress);
        std::vector<Point> kept;
        for (std::size_t i = 0; i < n; ++i) {
            if (keep[i])
                kept.push_back(m_run[i]);
        }
        return kept;
    }

private:
    // The furthest point strictly between first and last and its distance;
    // -1 when there is none.
    //
    // A point whose |cross| beats the largest so far by more than slack
    // leads, and every point before it drops out of the running; one within
    // slack of the largest stays in it. So the points left in the running
    // at the end all lie from the last leader to the last point that stayed
    // in it, which is all there is to measure again.
    std::pair<std::size_t, double> furthest(std::size_t first, std::size_t last) const
    {
        const Point a = m_run[first];
        const double dx = m_run[last].x - a.x;
        const double dy = m_run[last].y - a.y;
        const double len2 = dx * dx + dy * dy;
        constexpr double Unit = std::numeric_limits<double>::epsilon() / 2;
        const double m = m_magnitude;
        const double slack = m_boundHolds && len2 > 0 ? 256 * Unit * (m * m + m * std::sqrt(len2))
                                                      : std::numeric_limits<double>::infinity();

        // The first pass measures nothing: it notes where the points to
        // measure lie, those beyond the chord's ends included.
        double most = -std::numeric_limits<double>::infinity(); // the largest |cross|
        std::size_t leader = first + 1, lastNear = first;
        std::size_t beyondFirst = last, beyondLast = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double ex = m_run.points[i].x - a.x;
            const double ey = m_run.points[i].y - a.y;
            const double dot = ex * dx + ey * dy;
            if (!(dot >= 0 && dot <= len2)) {
                beyondFirst = std::min(beyondFirst, i);
                beyondLast = i;
                continue;
            }
            const double cross = std::abs(ex * dy - ey * dx);
            if (cross - slack > most) {
                most = cross;
                leader = lastNear = i;
            } else if (cross >= most - slack) {
                most = std::max(most, cross);
                lastNear = i;
            }
        }

        std::size_t at = first;
        double worst = -1;
        const std::size_t from = std::min(leader, beyondFirst);
        const std::size_t to = std::max(lastNear, beyondLast);
        for (std::size_t i = from; i <= to && i < last; ++i) {
            const double ex = m_run.points[i].x - a.x;
            const double ey = m_run.points[i].y - a.y;
            const double dot = ex * dx + ey * dy;
            const bool beyond = !(dot >= 0 && dot <= len2);
            if (!beyond && (i < leader || i > lastNear || std::abs(ex * dy - ey * dx) < most - slack))
                continue;
            const double d = ChordDistance(m_run.points[i], a, dx, dy, len2);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        return {at, worst};
    }

    RunView m_run;
    double m_magnitude = 0;
    bool m_boundHolds = false;
};

} // namespace

std::vector<Point> ThinRun(RunView run, double tolerance, const std::function<void(double)> &progress)
{
    if (run.size == 0)
        return {};
    return Thinning(run).simplify(tolerance, progress);
}

} // namespace nevik
