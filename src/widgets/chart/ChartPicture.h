#pragma once
// The data area's picture, kept in layers at device pixels over the part of
// the data area that shows:
//   base      background and grid;
//   items     the drawing list on a transparent layer, each item painted
//             once, new items added as they are shown;
//   composed  the items over the base: what a repaint puts on the screen.
// A change of the grid or of its colours re-renders the base and recomposes,
// work in proportion to the pixels. Only a change that moves item pixels
// (ranges, size, margins, pixel ratio, the part that shows) re-renders the
// items, and only once a paint needs the picture again.
//
// Items are painted without antialiasing, so an item of an opaque colour
// leaves each layer pixel either untouched or opaque, and the composed
// picture is exactly that of painting everything in order on one surface.
// A translucent colour would blend differently; while one is in the list the
// items go straight onto the composed picture, and a base change re-renders
// them.

#include <QImage>
#include <QRect>

#include <cstddef>

class QPainter;

namespace chart {

// What the picture is made of.
class PictureSource {
public:
    // Background and grid of the data area, or its part `area`.
    virtual void paintBase(QPainter &p, const QRect &area) const = 0;
    // Items [from, to); returns the widget pixels they can have touched.
    virtual QRect paintItems(QPainter &p, std::size_t from, std::size_t to) const = 0;
    virtual std::size_t itemCount() const = 0;
    virtual bool itemsOpaque() const = 0;

protected:
    ~PictureSource() = default;
};

class ChartPicture {
public:
    void invalidateBase() { m_baseValid = m_composedValid = false; }
    void invalidateItems() { m_itemsValid = m_composedValid = false; }
    void invalidate() { invalidateBase(), invalidateItems(); }
    // Frees the images; the next prepare starts afresh.
    void drop();

    // Brings the picture up to date for a paint of `needed` (widget pixels)
    // at pixel ratio `dpr`. When the images must be made anew they cover
    // `want`, which holds `needed`. False when no image could be allocated.
    bool prepare(const QRect &want, const QRect &needed, qreal dpr, const PictureSource &source);
    // True when `area` at `dpr` lies inside the images as they are.
    bool covers(const QRect &area, qreal dpr) const;

    // The composed picture and its top-left corner in device pixels.
    const QImage &image() const { return m_composed; }
    QPoint devicePosition() const { return m_device.topLeft(); }
    // Items painted onto a layer since the picture was created, for tests
    // that check what a change costs.
    std::size_t itemsRendered() const { return m_itemsRendered; }

private:
    bool allocate(const QRect &want, qreal dpr);
    void beginPainting(QPainter &p) const;
    QRect paintItems(QImage &layer, std::size_t from, std::size_t to, const PictureSource &source);
    QRect toDevice(const QRect &widgetPixels) const;

    QImage m_base;
    QImage m_items; // unused while the items are translucent
    QImage m_composed;
    QRect m_rect;   // widget pixels covered
    QRect m_device; // the same in device pixels
    qreal m_dpr = 0;
    bool m_layered = true;
    bool m_baseValid = false;
    bool m_itemsValid = false;
    bool m_composedValid = false;
    std::size_t m_painted = 0; // items on the item layer (or the composed picture)
    std::size_t m_itemsRendered = 0;
};

} // namespace chart
