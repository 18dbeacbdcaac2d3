#pragma once
// How readable a text is in a picture, measured as the WCAG measure it.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <cmath>

inline double wcagLuminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double wcagContrast(QRgb a, QRgb b)
{
    const double la = wcagLuminance(a), lb = wcagLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in `area` with its background: the background is
// the area's most frequent colour, the text its pixel furthest from it (the
// glyphs' solid cores). 1 when the area holds nothing but background.
inline double textContrast(const QImage &img, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y)];
    QRgb back = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, wcagContrast(it.key(), back));
    return best;
}

// Palettes of dark desktop themes.
inline QPalette darkPalette(const QColor &face, const QColor &text)
{
    QPalette p(face);
    for (auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, face);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, text);
    p.setColor(QPalette::Base, face.darker(130));
    return p;
}
