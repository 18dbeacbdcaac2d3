/*
 * Scans a sweep's neighbouring points for sign changes of the reactance and classifies each by
 * whether X rises or falls through zero. The principal crossing is the first resonance, or the
 * first crossing of any kind when none is a resonance.
 */
#include "ReactanceCrossings.h"

#include <algorithm>

namespace electrical {

CrossingKind crossingKind(const NecPoint &a, const NecPoint &b)
{
    // Only called across a sign change: X rising from a to b, say -3 to 2 ohms, is a resonance;
    // falling, say 5 to 0, is an antiresonance.
    return a.z.imag() < b.z.imag() ? CrossingKind::Resonance : CrossingKind::Antiresonance;
}

std::vector<ReactanceCrossing> reactanceCrossings(const std::vector<NecPoint> &points)
{
    std::vector<ReactanceCrossing> out;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double x0 = points[i].z.imag(), x1 = points[i + 1].z.imag();
        // A point at exactly 0 ends a crossing but never starts one. For X of -1, 0, 2 this gives
        // a single crossing, at index 0.
        if ((x0 < 0 && x1 >= 0) || (x0 > 0 && x1 <= 0))
            out.push_back({i, crossingKind(points[i], points[i + 1])});
    }
    return out;
}

std::optional<ReactanceCrossing> principalCrossing(const std::vector<NecPoint> &points)
{
    const std::vector<ReactanceCrossing> all = reactanceCrossings(points);
    if (all.empty())
        return std::nullopt;
    const auto resonance = std::find_if(all.begin(), all.end(),
                                        [](const ReactanceCrossing &c) { return c.kind == CrossingKind::Resonance; });
    return resonance != all.end() ? *resonance : all.front();
}

const char *crossingName(CrossingKind kind) { return kind == CrossingKind::Resonance ? "resonance" : "antiresonance"; }

} // namespace electrical
