/*
 * Caches the chart as device-pixel images so a repaint only draws what changed: a base image from
 * the source's paintBase, an optional transparent layer of items, and the composed result shown on
 * screen. prepare reuses the images while they cover the needed area at the same pixel ratio and
 * reallocates them for the wanted area otherwise. m_painted counts the items already drawn, so
 * each prepare paints only items from m_painted up to the source's current count. Opaque items go
 * on their own layer, and only the area they touched is copied onto the composed image;
 * translucent items are painted straight onto a copy of the base.
 */
#include "ChartPicture.h"

#include <QPainter>

#include <cmath>

namespace chart {

void ChartPicture::drop()
{
    m_base = m_items = m_composed = QImage();
    m_rect = m_device = QRect();
    m_dpr = 0;
    invalidate();
}

bool ChartPicture::covers(const QRect &area, qreal dpr) const
{
    // A change of pixel ratio alone fails this test and forces a new allocation.
    return !m_composed.isNull() && dpr == m_dpr && m_rect.contains(area);
}

bool ChartPicture::allocate(const QRect &want, qreal dpr)
{
    // The old images are released first, so a failed allocation leaves nothing cached.
    drop();
    // Whole device pixels around the widget pixels: at a fractional ratio
    // the edge pixels are shared with the margins, and painted over by the
    // frame.
    const QRect device(QPoint(int(std::floor(want.left() * dpr)), int(std::floor(want.top() * dpr))),
                       QPoint(int(std::ceil((want.right() + 1) * dpr)) - 1,
                              int(std::ceil((want.bottom() + 1) * dpr)) - 1));
    QImage base(device.size(), QImage::Format_RGB32);
    if (base.isNull())
        return false;
    m_base = std::move(base);
    m_rect = want;
    m_device = device;
    m_dpr = dpr;
    return true;
}

void ChartPicture::beginPainting(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing, false);
    // Together with the scale below, a widget point w lands at w * dpr minus the device
    // rectangle's top left.
    p.translate(-m_device.topLeft());
    p.scale(m_dpr, m_dpr);
}

QRect ChartPicture::toDevice(const QRect &widgetPixels) const
{
    if (widgetPixels.isEmpty())
        return {};
    const QRectF scaled(QPointF(widgetPixels.topLeft()) * m_dpr, QSizeF(widgetPixels.size()) * m_dpr);
    // The one-pixel pad absorbs rounding at fractional ratios; the result is clipped to the image.
    return scaled.toAlignedRect().adjusted(-1, -1, 1, 1).translated(-m_device.topLeft()) &
           QRect(QPoint(0, 0), m_device.size());
}

QRect ChartPicture::paintItems(QImage &layer, std::size_t from, std::size_t to, const PictureSource &source)
{
    if (from >= to)
        return {};
    QPainter p(&layer);
    beginPainting(p);
    m_itemsRendered += to - from;
    return toDevice(source.paintItems(p, from, to));
}

bool ChartPicture::prepare(const QRect &want, const QRect &needed, qreal dpr, const PictureSource &source)
{
    if (!covers(needed, dpr) && !allocate(want, dpr))
        return false;
    const bool layered = source.itemsOpaque();
    if (layered != m_layered) {
        m_layered = layered;
        invalidateItems();
    }
    if (m_layered && m_items.isNull()) {
        m_items = QImage(m_device.size(), QImage::Format_ARGB32_Premultiplied);
        if (m_items.isNull()) {
            drop();
            return false;
        }
        invalidateItems();
    }
    if (!m_layered)
        m_items = QImage();

    if (!m_baseValid) {
        QPainter p(&m_base);
        beginPainting(p);
        source.paintBase(p, m_rect);
        m_baseValid = true;
        m_composedValid = false;
        // Translucent items were painted onto the old base.
        if (!m_layered)
            m_itemsValid = false;
    }

    const std::size_t count = source.itemCount();
    if (!m_layered) {
        if (!m_itemsValid || !m_composedValid) {
            m_composed = m_base; // shared until the items are painted on it
            m_painted = 0;
        }
        paintItems(m_composed, m_painted, count, source);
        m_painted = count;
        m_itemsValid = m_composedValid = true;
        return true;
    }

    bool recompose = !m_composedValid;
    if (!m_itemsValid) {
        // A cleared layer is repainted from the first item, and the whole layer is recomposed onto
        // the base.
        m_items.fill(Qt::transparent);
        m_painted = 0;
        m_itemsValid = true;
        recompose = true;
    }
    const QRect added = paintItems(m_items, m_painted, count, source);
    m_painted = count;
    if (recompose) {
        m_composed = m_base;
        if (m_painted > 0) {
            QPainter p(&m_composed);
            p.drawImage(0, 0, m_items);
        }
    } else if (!added.isEmpty()) {
        QPainter p(&m_composed);
        // Only the area the new items touched is copied over the existing composed image.
        p.drawImage(added.topLeft(), m_items, added);
    }
    m_composedValid = true;
    return true;
}

} // namespace chart
