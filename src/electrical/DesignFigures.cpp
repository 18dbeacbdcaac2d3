/*
 * Turns a design's figures into the lines the design window shows, and finds the band of low SWR
 * round the design frequency. swrBandAround sorts a copy of the sweep and takes each point's SWR
 * against the reference. It starts from the last point at or below f and walks outward while the
 * SWR stays below the limit. edgeMHz then places each closed edge between the last point inside
 * and the first outside.
 */
#include "DesignFigures.h"

#include "DecimalText.h"
#include "FigureNumbers.h"
#include "Impedance.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace electrical {

namespace {

// Where the SWR crosses the limit between a (below) and b, in log f.
double edgeMHz(const NecPoint &a, double swrA, const NecPoint &b, double swrB, double limit)
{
    // A non-finite SWR at b, or one equal to a's, gives no slope: the edge is put at b itself.
    if (!std::isfinite(swrB) || swrB == swrA)
        return b.frequencyMHz;
    // The share of the way from a to b where the SWR meets the limit, kept within them: SWR 1.5 at
    // a and 2.5 at b with limit 2 give t = 0.5.
    const double t = std::clamp((limit - swrA) / (swrB - swrA), 0.0, 1.0);
    // Interpolated in log f, so t = 0.5 between 100 and 400 MHz gives 200 MHz, not 250.
    return std::exp(std::log(a.frequencyMHz) + t * (std::log(b.frequencyMHz) - std::log(a.frequencyMHz)));
}

std::string ohms(double zref) { return significant(zref, 4) + " \u03a9"; }

} // namespace

std::optional<SwrBand> swrBandAround(std::vector<NecPoint> points, double frequencyMHz, double referenceOhms,
                                     double swrLimit)
{
    std::sort(points.begin(), points.end(),
              [](const NecPoint &a, const NecPoint &b) { return a.frequencyMHz < b.frequencyMHz; });
    // This also keeps `at` below from wrapping: the first point is at or below f, so upper_bound
    // lands past it.
    if (points.empty() || frequencyMHz < points.front().frequencyMHz || frequencyMHz > points.back().frequencyMHz)
        return std::nullopt;
    std::vector<double> s(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        s[i] = swr(points[i].z, referenceOhms);
    // The last point at or below f, and the SWR at f read off it and the next.
    std::size_t at = std::size_t(std::upper_bound(points.begin(), points.end(), frequencyMHz,
                                                  [](double f, const NecPoint &p) { return f < p.frequencyMHz; })
                                 - points.begin())
        - 1;
    std::size_t low = at, high = at;
    // The point at or below f is not under the limit (a NaN SWR counts as not under), so the band
    // can only begin between it and the next point.
    if (!(s[at] < swrLimit)) {
        if (at + 1 >= points.size() || points[at].frequencyMHz == frequencyMHz || !(s[at + 1] < swrLimit))
            return std::nullopt;
        // f lies between a point above the limit and one below: the band
        // starts between them, and must hold f.
        const double edge = edgeMHz(points[at + 1], s[at + 1], points[at], s[at], swrLimit);
        // The crossing lies above f, so the SWR at f is still at or over the limit.
        if (edge > frequencyMHz)
            return std::nullopt;
        low = high = at + 1;
    } else if (at + 1 < points.size() && !(s[at + 1] < swrLimit)) {
        const double edge = edgeMHz(points[at], s[at], points[at + 1], s[at + 1], swrLimit);
        if (edge < frequencyMHz)
            return std::nullopt;
    }
    while (low > 0 && s[low - 1] < swrLimit)
        --low;
    while (high + 1 < points.size() && s[high + 1] < swrLimit)
        ++high;
    SwrBand band;
    // A band reaching the first or last point has no crossing to place, so that edge is the
    // point's own frequency, marked open.
    band.openBelow = low == 0;
    band.openAbove = high + 1 == points.size();
    band.lowMHz =
        band.openBelow ? points[low].frequencyMHz : edgeMHz(points[low], s[low], points[low - 1], s[low - 1], swrLimit);
    band.highMHz = band.openAbove ? points[high].frequencyMHz
                                  : edgeMHz(points[high], s[high], points[high + 1], s[high + 1], swrLimit);
    return band;
}

double fieldRounded(double cm, int decimals)
{
    // As the fields write a number: from its exact binary value.
    return std::stod(nevik::FixedText(cm, decimals, '.'));
}

std::string designSizeLine(const DipoleShape &shape, int fieldDecimals)
{
    return "Diameter " + fixed(shape.diameterCm, 2) + " cm, Length " + fixed(shape.lengthCm, 2)
        + " cm (the fields take " + fixed(fieldRounded(shape.diameterCm, fieldDecimals), fieldDecimals) + " and "
        + fixed(fieldRounded(shape.lengthCm, fieldDecimals), fieldDecimals) + " cm)";
}

std::string designMatchLine(std::complex<double> z, double frequencyMHz, double referenceOhms)
{
    const double x = z.imag();
    // The sign goes in the separator and the magnitude after j, so X = -0.31 reads "- j0.31".
    return "Z = " + fixed(z.real(), 2) + (x < 0 ? " - j" : " + j") + fixed(std::abs(x), 2) + " \u03a9 at "
        + fixed(frequencyMHz, 3) + " MHz, SWR against " + ohms(referenceOhms) + ": " + swrText(swr(z, referenceOhms));
}

std::string trimmingLine(double mhzPerCm)
{
    if (mhzPerCm == 0 || !std::isfinite(mhzPerCm))
        return {};
    return "Trimming: 1 cm more Length moves the resonance by " + fixed(mhzPerCm, 2) + " MHz";
}

std::string swrBandLine(const std::optional<SwrBand> &band, double frequencyMHz, double referenceOhms, double swrLimit)
{
    const std::string limit = nevik::ShortestText(swrLimit);
    if (!band)
        return "SWR against " + ohms(referenceOhms) + " is not below " + limit + " at " + fixed(frequencyMHz, 3)
            + " MHz: no band";
    std::string line = "SWR below " + limit + " against " + ohms(referenceOhms) + " from "
        + (band->openBelow ? "below " : "") + fixed(band->lowMHz, 3) + " to " + (band->openAbove ? "above " : "")
        + fixed(band->highMHz, 3) + " MHz: " + fixed(band->widthMHz(), 3) + " MHz, "
        + fixed(100 * band->widthMHz() / frequencyMHz, 2) + " % of f";
    if (band->openBelow || band->openAbove)
        line += " (the band runs past the sweep)";
    return line;
}

} // namespace electrical
