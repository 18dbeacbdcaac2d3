#pragma once
// Colours for what the numeric widgets and the window draw straight on the
// button face. The designed colours (black captions) assume a light face;
// under a dark desktop theme they give way to the theme's own text colour.

#include <QColor>

class QPalette;

namespace nevik {

// Relative luminance of an sRGB colour as the WCAG define it: 0 for black,
// 1 for white.
double RelativeLuminance(const QColor &c);
// The WCAG contrast ratio of two colours, from 1 (none) to 21.
double ContrastRatio(const QColor &a, const QColor &b);
// The contrast a text needs to count as readable.
inline constexpr double ReadableContrast = 4.5;

// A face whose lightness lies below the midpoint.
bool IsDarkFace(const QColor &face);

// The colour of a text drawn on `face`: `designed` on a light face; on a
// dark one the palette's button text, or black or white (whichever reads
// better) should the theme's own text not be readable there.
QColor TextOnFace(const QColor &face, const QPalette &palette, const QColor &designed);
// The same on the palette's own button face.
QColor TextOnFace(const QPalette &palette, const QColor &designed);

} // namespace nevik
