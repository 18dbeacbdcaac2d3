#pragma once
// Pictures of a widget at a device pixel ratio, and the check that a part of
// one is the 1x picture scaled: every device pixel shows the colour of the
// logical pixel its centre falls in.

#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cmath>

inline QImage renderAt(QWidget &w, qreal ratio)
{
    QImage img(int(std::ceil(w.width() * ratio)), int(std::ceil(w.height() * ratio)), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

// The logical pixel a device pixel's centre falls in; a centre right on the
// boundary belongs to the pixel before it, as Qt's rasterizer fills.
inline int logicalPixel(int device, qreal ratio) { return int(std::ceil((device + 0.5) / ratio)) - 1; }

// The first device pixel inside `band` (logical pixels) whose colour is not
// that of its logical pixel in `one`, as "device (x, y): got #.., want #..";
// empty when there is none.
inline QString firstScalingFault(const QImage &one, const QImage &scaled, qreal ratio, const QRegion &band)
{
    const QRect bounds = one.rect();
    for (int dy = 0; dy < scaled.height(); ++dy) {
        for (int dx = 0; dx < scaled.width(); ++dx) {
            const QPoint logical(logicalPixel(dx, ratio), logicalPixel(dy, ratio));
            if (!bounds.contains(logical) || !band.contains(logical))
                continue;
            const QRgb got = scaled.pixel(dx, dy);
            const QRgb want = one.pixel(logical);
            if (got != want)
                return QStringLiteral("device (%1, %2) of logical (%3, %4): got %5, want %6")
                    .arg(dx)
                    .arg(dy)
                    .arg(logical.x())
                    .arg(logical.y())
                    .arg(QColor(got).name(), QColor(want).name());
        }
    }
    return {};
}

// The outline and lowered edge of a numeric box, the face just outside it
// and the fill just inside.
inline QRegion boxEdgeBand(const QRect &box)
{
    return QRegion(box.adjusted(-1, 0, 1, 0)) - QRegion(box.adjusted(3, 3, -3, -3));
}
