#pragma once
// What the stored outline and its stream both speak in: a point, in
// centimetres, and the cap on a count that means none.

#include <cstddef>
#include <limits>

namespace nevik {

struct Point {
    double x;
    double y;
    friend bool operator==(const Point &, const Point &) = default;
};

inline constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

} // namespace nevik
