/*
 * Turns the Smith chart's readings into locale-formatted text for its read-out and its
 * screen-reader description. numberText formats each value, and impedanceText and swrText build on
 * it. readingText joins the frequency, the impedance and the SWR; it uses the impedance the curve
 * gave, or else derives one from Γ against the reference resistance. curveSentence keeps only the
 * points whose Γ is finite and reads out the first, the last and the one with the smallest |Γ|.
 */
#include "SmithTexts.h"

#include <algorithm>
#include <cmath>

namespace smith {

namespace {

constexpr double SwrShownUpTo = 100;

bool drawable(const Reading &r) { return std::isfinite(r.gamma.real()) && std::isfinite(r.gamma.imag()); }

} // namespace

QString numberText(double value, const QLocale &locale)
{
    // Infinities print as signed ∞; NaN, which is neither above nor below zero, prints as "?".
    if (!std::isfinite(value))
        return value > 0 ? QStringLiteral("\u221e") : value < 0 ? QStringLiteral("-\u221e") : QStringLiteral("?");
    const double size = std::abs(value);
    if (size == 0)
        return locale.toString(0);
    if (size >= 1e6 || size < 1e-3)
        return locale.toString(value, 'e', 2);
    // The decimals keep four significant digits: 7.1 has digits 0 and so 3 decimals ("7.100"),
    // 123.4 gets 1, and 0.04 has digits −2 and so 5 decimals ("0.04000").
    const int digits = int(std::floor(std::log10(size)));
    return locale.toString(value, 'f', std::max(0, 3 - digits));
}

QString impedanceText(Complex z, const QLocale &locale)
{
    if (std::isinf(z.real()) || std::isinf(z.imag()))
        return QStringLiteral("\u221e \u03a9");
    // A reactance of rounding noise beside the resistance reads as none.
    if (std::abs(z.imag()) < 1e-9 * std::abs(z.real()))
        z.imag(0);
    // The sign goes into the separator and the magnitude is printed separately, so a negative
    // reactance never shows two signs.
    const QString sign = z.imag() < 0 ? QStringLiteral(" \u2212 j") : QStringLiteral(" + j");
    return QStringLiteral("%1%2%3 \u03a9")
        .arg(numberText(z.real(), locale), sign, numberText(std::abs(z.imag()), locale));
}

QString swrText(double swr, const QLocale &locale)
{
    // Written as a negated ≤ so that NaN also falls here and reads "SWR > 100".
    if (!(swr <= SwrShownUpTo))
        return QStringLiteral("SWR > %1").arg(locale.toString(SwrShownUpTo, 'f', 0));
    return QStringLiteral("SWR %1").arg(locale.toString(swr, 'f', swr < 10 ? 2 : 1));
}

QString readingText(const Reading &reading, const TextContext &context)
{
    QString text = QStringLiteral("%1 %2").arg(numberText(reading.frequency, context.locale), context.unit);
    if (context.nameCurve && !reading.curve.isEmpty())
        text += QStringLiteral(" (%1)").arg(reading.curve);
    return QStringLiteral("%1: Z = %2, %3")
        .arg(text, impedanceText(reading.z.value_or(impedanceOf(reading.gamma, context.referenceOhms)), context.locale),
             swrText(swrOf(reading.gamma), context.locale));
}

QString curveSentence(const CurveSummary &curve, const TextContext &context)
{
    // Pointers into curve.points, so the curve must outlive this call; points with NaN Γ are left
    // out of the count and the ends.
    std::vector<const Reading *> shown;
    for (const Reading &r : curve.points)
        if (drawable(r))
            shown.push_back(&r);
    if (shown.empty())
        return QStringLiteral("%1: nothing drawn.").arg(curve.name);
    // The sentence already begins with the curve's name, so the readings inside it leave it out.
    TextContext plain = context;
    plain.nameCurve = false;
    const Reading *closest = shown.front();
    // The strict < keeps the earliest of several points with equal |Γ|.
    for (const Reading *r : shown)
        if (std::abs(r->gamma) < std::abs(closest->gamma))
            closest = r;
    QString sentence = QStringLiteral("%1, %2 points: from %3 to %4")
                           .arg(curve.name)
                           .arg(shown.size())
                           .arg(readingText(*shown.front(), plain), readingText(*shown.back(), plain));
    // A closest point that is also the first or last reading is not repeated.
    if (closest != shown.front() && closest != shown.back())
        sentence += QStringLiteral("; closest to the centre at %1").arg(readingText(*closest, plain));
    return sentence + QLatin1Char('.');
}

} // namespace smith
