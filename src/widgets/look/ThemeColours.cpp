/*
 * Picks text colours for the button face. A light face keeps the designed colour; a dark one takes
 * the theme's button text, or black or white when that falls below 4.5:1.
 */
#include "ThemeColours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace nevik {

namespace {

double linear(double channel)
{
    // Undoes sRGB gamma: channel 0.5 gives about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The +0.05 avoids dividing by zero for black; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkFace(const QColor &face) { return face.toHsl().lightnessF() < 0.5; }

QColor TextOnFace(const QColor &face, const QPalette &palette, const QColor &designed)
{
    if (!IsDarkFace(face))
        return designed;
    const QColor themed = palette.color(QPalette::ButtonText);
    if (ContrastRatio(themed, face) >= ReadableContrast)
        return themed;
    const QColor black(Qt::black), white(Qt::white);
    // A tie goes to white.
    return ContrastRatio(white, face) >= ContrastRatio(black, face) ? white : black;
}

QColor TextOnFace(const QPalette &palette, const QColor &designed)
{
    return TextOnFace(palette.color(QPalette::Button), palette, designed);
}

} // namespace nevik
