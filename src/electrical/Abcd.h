#pragma once
// Two-ports as chain (ABCD) matrices: the parts of a matching network, an
// ideal transformer and a transmission line, cascaded from the source
// towards the load. What a load looks like through them, and the load that
// a given input impedance means (the cascade undone).

#include <complex>

namespace electrical {

struct Abcd {
    std::complex<double> a = 1, b = 0, c = 0, d = 1;
};

inline Abcd operator*(const Abcd &l, const Abcd &r)
{
    return {l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c, l.c * r.b + l.d * r.d};
}

inline Abcd seriesImpedance(std::complex<double> z) { return {1, z, 0, 1}; }
inline Abcd shuntAdmittance(std::complex<double> y) { return {1, 0, y, 1}; }

// The impedance at the input of `m` with `load` at its output.
inline std::complex<double> inputImpedance(const Abcd &m, std::complex<double> load)
{
    return (m.a * load + m.b) / (m.c * load + m.d);
}

// The load at the output of `m` that shows `input` at its input.
inline std::complex<double> loadImpedance(const Abcd &m, std::complex<double> input)
{
    return (m.d * input - m.b) / (m.a - m.c * input);
}

} // namespace electrical
