/*
 * Works out where a 1:1 template's tiles fall. For one orientation, layoutOn sizes the frame each
 * page shows, counts the rows and columns of frames that cover the drawing with a 10 mm overlap,
 * and places the footer's scale bar and title block. layoutTemplate tries both orientations and
 * keeps the one with fewer pages. The members then map sheet to page coordinates and place
 * registration marks, all from the frame, the overlap and the counts that layoutOn set.
 */
#include "TemplateLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Each further tile advances by the window less the overlap. A 300 mm extent on a 180 mm window
// steps 170 mm, so (300 - 10) / 170 = 1.71 rounds up to 2 tiles. The 1e-9 stops an exact fit from
// rounding up to an extra tile. A window no wider than the overlap gives one tile.
int tilesAlong(double extent, double window)
{
    const double step = window - TemplateLayout::Overlap;
    if (extent <= window || step <= 0)
        return 1;
    return int(std::ceil((extent - TemplateLayout::Overlap) / step - 1e-9));
}

TemplateLayout layoutOn(double lengthMm, double diameterMm, const QPageSize &paper,
                        QPageLayout::Orientation orientation)
{
    TemplateLayout t;
    t.pageSize = paper;
    t.orientation = orientation;
    const QSizeF portrait = paper.size(QPageSize::Millimeter);
    // QPageSize gives the portrait size; landscape swaps width and height.
    t.page = orientation == QPageLayout::Portrait ? portrait : portrait.transposed();
    t.radiusMm = diameterMm / 2;
    t.drawing = QSizeF(lengthMm + 2 * TemplateLayout::DrawingMargin,
                       diameterMm + 2 * TemplateLayout::DrawingMargin);
    const double m = TemplateLayout::PageMargin;
    // The page less a 10 mm margin all round and the 36 mm footer: on portrait A4 (210 x 297), a
    // frame of 190 x 241 mm.
    t.frame = QRectF(m, m, t.page.width() - 2 * m, t.page.height() - 2 * m - TemplateLayout::FooterHeight);
    t.columns = tilesAlong(t.drawing.width(), t.frame.width());
    t.rows = tilesAlong(t.drawing.height(), t.frame.height());
    const double footerTop = t.frame.bottom() + 4;
    // Clear of the crop marks below the frame's corner.
    const double barLeft = t.frame.left() + 4;
    t.scaleBar = QRectF(barLeft, footerTop + 6, TemplateLayout::ScaleBarLength, 2.5);
    const double blockLeft = barLeft + TemplateLayout::ScaleBarLength + 8;
    // The title block runs from 8 mm right of the scale bar to the frame's right edge, and down to
    // the bottom page margin.
    t.titleBlock = QRectF(blockLeft, footerTop, t.frame.right() - blockLeft, t.page.height() - m - footerTop);
    return t;
}

} // namespace

QRectF TemplateLayout::window(int row, int column) const
{
    // Column c starts at c times (frame width - overlap): on a 190 mm frame, column 1 shows sheet
    // x 180 to 370.
    return QRectF(column * (frame.width() - Overlap), row * (frame.height() - Overlap), frame.width(),
                  frame.height());
}

QPointF TemplateLayout::toPage(QPointF sheet, int row, int column) const
{
    // The inverse of the translation paintDrawing applies.
    return sheet - window(row, column).topLeft() + frame.topLeft();
}

QPointF TemplateLayout::toSheet(double xMm, double yMm) const
{
    // y flips: the element's top edge y = R maps to sheet y DrawingMargin, and its axis y = 0 maps
    // to DrawingMargin + R.
    return {DrawingMargin + xMm, DrawingMargin + radiusMm - yMm};
}

std::vector<QPointF> TemplateLayout::alignMarks(int row, int column) const
{
    std::vector<QPointF> marks;
    const QRectF w = window(row, column);
    // Along a band, marks sit 15 mm in from the ends and at the middle of
    // the window the two neighbours share.
    const auto along = [](double from, double to) {
        return std::vector<double>{from + 15, (from + to) / 2, to - 15};
    };
    // For column c the left band's middle is c(W-10)+5, and column c-1's right edge less 5 gives
    // the same value, so both neighbours place identical marks.
    const double half = Overlap / 2;
    if (column > 0)
        for (double y : along(w.top(), w.bottom()))
            marks.push_back({w.left() + half, y});
    if (column + 1 < columns)
        for (double y : along(w.top(), w.bottom()))
            marks.push_back({w.right() - half, y});
    if (row > 0)
        for (double x : along(w.left(), w.right()))
            marks.push_back({x, w.top() + half});
    if (row + 1 < rows)
        for (double x : along(w.left(), w.right()))
            marks.push_back({x, w.bottom() - half});
    return marks;
}

QPageSize localePaper(const QLocale &locale)
{
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

TemplateLayout layoutTemplate(double lengthMm, double diameterMm, const QPageSize &paper)
{
    const TemplateLayout upright = layoutOn(lengthMm, diameterMm, paper, QPageLayout::Portrait);
    const TemplateLayout turned = layoutOn(lengthMm, diameterMm, paper, QPageLayout::Landscape);
    // The strict comparison keeps portrait on a tie.
    return turned.pageCount() < upright.pageCount() ? turned : upright;
}
