#pragma once
// The x of every sample of a run, x_0 = 0 and x_{i+1} = nextSample(x_i):
// the very doubles the path steps through, each found at once instead of by
// stepping through all those before it.

#include <cstddef>
#include <vector>

namespace nevik {

class SampleGrid {
public:
    // Every sample below Reach.
    SampleGrid();
    static constexpr double Reach = 5001;

    std::size_t size() const { return m_size; }
    double operator[](std::size_t i) const; // i < size()
    // A sample at or near x, for a first guess.
    std::size_t near(double x) const;

private:
    // Samples first, first + 1, ...: even, odd, even + twoSteps,
    // odd + twoSteps, even + 2 twoSteps, ...
    struct Stretch {
        std::size_t first;
        double even;
        double odd;
        double twoSteps;
    };
    std::vector<Stretch> m_stretches;
    std::size_t m_size = 0;
};

} // namespace nevik
