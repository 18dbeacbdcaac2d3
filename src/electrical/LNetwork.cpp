/*
 * Designs the L networks that match a load to a real line impedance, names their parts, and finds
 * what the line sees through the whole matching chain. lNetworks solves each topology for the
 * reactance that gives the right conductance or resistance, and seriesPart and shuntPart turn
 * those reactances into henries or farads at one frequency. chainAbcd multiplies two-port matrices
 * from the line towards the element (network, transformer, loading coil), and inputImpedance of
 * that product, ended by the element, gives networkLoad (network left out) and matchedImpedance
 * (network in).
 */
#include "LNetwork.h"

#include "Abcd.h"
#include "FigureNumbers.h"

#include <algorithm>
#include <cmath>

namespace electrical {

namespace {

constexpr double Pi = 3.14159265358979323846;

double omega(double frequencyMHz) { return 2 * Pi * frequencyMHz * 1e6; }

// The two roots w of (v + w)^2 = d: -v + sqrt(d) and -v - sqrt(d); one
// where d is 0 within the rounding of its terms (of size `scale`), none
// where it is below.
std::vector<double> roots(double v, double d, double scale)
{
    // The tolerance scales with the terms of d, so a load at 50 Ω and one at 5 kΩ get the same
    // relative judgement of "zero".
    const double rounding = 1e-12 * scale;
    if (d < -rounding)
        return {};
    if (d <= rounding)
        return {-v};
    const double r = std::sqrt(d);
    return {-v + r, -v - r};
}

Abcd networkAbcd(const LNetwork &n, double frequencyMHz, double coilQ)
{
    const Abcd series = seriesImpedance(partImpedance(n.series, frequencyMHz, coilQ));
    const std::complex<double> zShunt = partImpedance(n.shunt, frequencyMHz, coilQ);
    // A missing shunt part is skipped rather than inverted: partImpedance gives 0 for no part, and
    // 1/0 would be an infinite admittance.
    const Abcd shunt = n.shunt.kind == PartKind::None ? Abcd{} : shuntAdmittance(1.0 / zShunt);
    // From the line towards the load.
    return n.topology == LTopology::SeriesAtLoad ? shunt * series : series * shunt;
}

Abcd chainAbcd(const MatchChain &chain, double frequencyMHz, bool withNetwork)
{
    Abcd m;
    // Leaving the network out gives what the network must be designed for.
    if (withNetwork && chain.network)
        m = networkAbcd(*chain.network, frequencyMHz, chain.coilQ);
    // Its voltage ratio is the square root of the impedance ratio. A load Z behind it shows Z/n on
    // the network's side, so with n = 4 an element of 200 Ω shows 50 Ω.
    const double t = std::sqrt(chain.transformerRatio);
    m = m * Abcd{1 / t, 0, 0, t};
    if (chain.loadingCoilHenry > 0)
        m = m * seriesImpedance(partImpedance({PartKind::Inductor, chain.loadingCoilHenry}, frequencyMHz, chain.coilQ));
    return m;
}

} // namespace

std::string partText(const Part &part)
{
    switch (part.kind) {
    case PartKind::None:
        return "none";
    case PartKind::Inductor:
        // The unit switches at 1 µH (and at 1 nF for capacitors), so 4.7e-7 H reads "470 nH".
        return part.value < 1e-6 ? significant(part.value * 1e9, 3) + " nH" : significant(part.value * 1e6, 3) + " µH";
    case PartKind::Capacitor:
        return part.value < 1e-9 ? significant(part.value * 1e12, 3) + " pF" : significant(part.value * 1e9, 3) + " nF";
    }
    return {};
}

Part seriesPart(double x, double frequencyMHz)
{
    if (x > 0)
        return {PartKind::Inductor, x / omega(frequencyMHz)};
    // A negative reactance is a capacitor of 1/(ω|x|): x = -100 Ω at 7 MHz gives about 227 pF. A
    // reactance of exactly 0 needs no part.
    if (x < 0)
        return {PartKind::Capacitor, -1 / (omega(frequencyMHz) * x)};
    return {};
}

Part shuntPart(double b, double frequencyMHz)
{
    if (b > 0)
        return {PartKind::Capacitor, b / omega(frequencyMHz)};
    // A negative susceptance is an inductor of 1/(ω|b|). A positive one is a capacitor.
    if (b < 0)
        return {PartKind::Inductor, -1 / (omega(frequencyMHz) * b)};
    return {};
}

std::string networkKind(const LNetwork &n)
{
    using K = PartKind;
    if (n.series.kind == K::None && n.shunt.kind == K::None)
        return "no parts";
    if (n.series.kind == K::None || n.shunt.kind == K::None)
        return n.series.kind == K::None ? "shunt part only" : "series part only";
    if (n.series.kind == K::Inductor && n.shunt.kind == K::Capacitor)
        return "low-pass";
    if (n.series.kind == K::Capacitor && n.shunt.kind == K::Inductor)
        return "high-pass";
    return n.series.kind == K::Inductor ? "two inductors" : "two capacitors";
}

std::string networkText(const LNetwork &n)
{
    const bool atLoad = n.topology == LTopology::SeriesAtLoad;
    const std::string series = "series " + partText(n.series) + (atLoad ? " at the load" : " towards the line");
    const std::string shunt = "shunt " + partText(n.shunt) + (atLoad ? " across the line" : " across the load");
    // These two cases are checked after the strings are built, but the strings are used only when
    // both parts exist.
    if (n.series.kind == PartKind::None && n.shunt.kind == PartKind::None)
        return "no network: the load is matched already";
    if (n.series.kind == PartKind::None)
        return "shunt " + partText(n.shunt) + " across the load (" + networkKind(n) + ")";
    if (n.shunt.kind == PartKind::None)
        return "series " + partText(n.series) + " (" + networkKind(n) + ")";
    return (atLoad ? series + ", " + shunt : shunt + ", " + series) + " (" + networkKind(n) + ")";
}

std::vector<LNetwork> lNetworks(std::complex<double> load, double r0, double frequencyMHz)
{
    std::vector<LNetwork> out;
    const double r = load.real(), x = load.imag();
    // Without positive resistance there is no real part to transform, and non-finite inputs would
    // poison the roots.
    if (!(r > 0) || !(r0 > 0) || !(frequencyMHz > 0) || !std::isfinite(r) || !std::isfinite(x))
        return out;
    // Series part at the load: R + j(X + Xs) must have the conductance 1/R0.
    for (const double xs : roots(x, r * r0 - r * r, r * r0)) {
        // For example, a load of 25 Ω with R0 = 50 gives d = 625 and xs = ±25. With xt = 25, b =
        // 0.02 S, and adding it to 1/(25 + j25) = 0.02 - j0.02 leaves 0.02 S = 1/50. Where R > R0,
        // d is negative and this topology yields nothing.
        const double xt = x + xs;
        const double b = xt / (r * r + xt * xt); // cancels the susceptance of R + jXt
        out.push_back({LTopology::SeriesAtLoad, seriesPart(xs, frequencyMHz), shuntPart(b, frequencyMHz)});
    }
    // Shunt part across the load: G + j(B + Bs) must have the resistance R0.
    const std::complex<double> y = 1.0 / load;
    const double g = y.real(), bl = y.imag();
    for (const double bs : roots(bl, g / r0 - g * g, g / r0)) {
        // For example, a load of 100 Ω with R0 = 50 gives g = 0.01 and d = 1e-4, so bs = ±0.01.
        // With bt = 0.01, xs = 50 Ω, and 1/(0.01 + j0.01) = 50 - j50 plus j50 gives 50 Ω.
        const double bt = bl + bs;
        const double xs = bt / (g * g + bt * bt); // cancels the reactance of 1 / (G + jBt)
        out.push_back({LTopology::ShuntAtLoad, seriesPart(xs, frequencyMHz), shuntPart(bs, frequencyMHz)});
    }
    // A load matched already needs no parts, whichever way round.
    const auto empty = [](const LNetwork &n) {
        return n.series.kind == PartKind::None && n.shunt.kind == PartKind::None;
    };
    // A load equal to R0 gives a single zero root in each topology, so two empty networks. Finding
    // from the second element onward always reaches the later of them, and only that one is
    // dropped.
    if (std::count_if(out.begin(), out.end(), empty) > 1)
        out.erase(std::find_if(out.begin() + 1, out.end(), empty));
    return out;
}

std::complex<double> partImpedance(const Part &part, double frequencyMHz, double coilQ)
{
    const double w = omega(frequencyMHz);
    switch (part.kind) {
    case PartKind::None:
        return 0;
    case PartKind::Inductor: {
        const double x = w * part.value;
        // A Q that is infinite or not positive leaves the coil lossless. For example, 10 µH at 7
        // MHz is about 440 Ω of reactance, so Q = 200 adds 2.2 Ω.
        return {std::isfinite(coilQ) && coilQ > 0 ? x / coilQ : 0.0, x};
    }
    case PartKind::Capacitor:
        return {0, -1 / (w * part.value)};
    }
    return 0;
}

std::optional<LoadingCoil> loadingCoil(std::complex<double> element, double frequencyMHz, double coilQ)
{
    // An inductive or purely resistive element has no reactance a series coil could cancel.
    if (!(element.imag() < 0) || !(frequencyMHz > 0))
        return std::nullopt;
    LoadingCoil c;
    c.henry = -element.imag() / omega(frequencyMHz);
    // This equals the resistance partImpedance gives the coil at f, since there ωL = -X. For
    // example, 10 - j300 Ω at 7 MHz with Q = 100 needs about 6.82 µH and gives withCoil ≈ 13 + j0
    // Ω.
    c.lossOhms = std::isfinite(coilQ) && coilQ > 0 ? -element.imag() / coilQ : 0;
    c.withCoil = element + partImpedance({PartKind::Inductor, c.henry}, frequencyMHz, coilQ);
    return c;
}

std::complex<double> networkLoad(const MatchChain &chain, std::complex<double> element, double frequencyMHz)
{
    return inputImpedance(chainAbcd(chain, frequencyMHz, false), element);
}

std::complex<double> matchedImpedance(const MatchChain &chain, std::complex<double> element, double frequencyMHz)
{
    return inputImpedance(chainAbcd(chain, frequencyMHz, true), element);
}

std::vector<NecPoint> matchedSweep(const MatchChain &chain, const std::vector<NecPoint> &element)
{
    // Each point keeps its frequency, and the chain's parts are re-evaluated there, so a match
    // made at one frequency drifts across the sweep.
    std::vector<NecPoint> out = element;
    for (NecPoint &p : out)
        p.z = matchedImpedance(chain, p.z, p.frequencyMHz);
    return out;
}

} // namespace electrical
