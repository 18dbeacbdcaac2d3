#pragma once
// Paints a stretch of the drawing list through the two scale maps. Points
// are mapped to whole pixels (device pixels, where the painter's device has
// more than one per pixel) and consecutive duplicates dropped before the
// painter sees them; the picture is the one every item painted with its own
// drawLine gives.

#include "ChartScale.h"
#include "ChartStore.h"

#include <QLine>
#include <QRect>

#include <cstddef>
#include <vector>

class QPainter;

namespace chart {

class ItemPainter {
public:
    // Paints items [from, to) in list order; a line item starts at the
    // previous item's point, whatever that item's style. `naive` paints
    // every line with its own drawLine, the reference the batches match.
    // Returns the widget pixels the items can have touched.
    QRect paint(QPainter &p, const ChartStore &store, const ScaleMap &x, const ScaleMap &y, std::size_t from,
                std::size_t to, bool blackWhite, bool naive);

private:
    std::vector<QLine> m_lines;        // kept between paints: no reallocation per paint
    std::vector<QLineF> m_widgetLines; // the same in widget pixels, on a denser device
};

} // namespace chart
