#pragma once
// Where a 1:1 template's sheets fall: the element drawn at true size is cut
// into tiles, one per page, each overlapping its neighbours by 10 mm.
//
// Sheet coordinates are millimetres on the whole drawing, x to the right and
// y down from its top-left corner; the element's (0, R) lies at
// (DrawingMargin, DrawingMargin). Page coordinates are millimetres from the
// paper's top-left corner.

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRectF>

#include <vector>

struct TemplateLayout {
    static constexpr double Overlap = 10;
    static constexpr double PageMargin = 10;    // what printers leave blank
    static constexpr double DrawingMargin = 5;  // around the element
    static constexpr double FooterHeight = 36;  // scale bar and title block
    static constexpr double ScaleBarLength = 100;

    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF page;      // the paper as oriented
    QSizeF drawing;   // the whole drawing, sheet coordinates
    QRectF frame;     // a tile's window on its page
    QRectF scaleBar;  // page coordinates
    QRectF titleBlock;
    int rows = 1;
    int columns = 1;

    int pageCount() const { return rows * columns; }
    // The part of the drawing tile (row, column) shows, sheet coordinates.
    QRectF window(int row, int column) const;
    // Sheet to page coordinates for that tile.
    QPointF toPage(QPointF sheet, int row, int column) const;
    // Sheet position of an element point (x, y) in millimetres, y up.
    QPointF toSheet(double xMm, double yMm) const;
    // The registration marks tile (row, column) carries, sheet coordinates:
    // one row of them down the middle of every band it shares with a
    // neighbour, at places both neighbours compute alike.
    std::vector<QPointF> alignMarks(int row, int column) const;

    double radiusMm = 0; // half the element's width
};

// The locale's paper: Letter where it measures in US units, A4 elsewhere.
QPageSize localePaper(const QLocale &locale = QLocale());

// Tiles an element of the given length and diameter (millimetres) on the
// paper, upright or turned, whichever takes fewer pages (upright on a tie).
TemplateLayout layoutTemplate(double lengthMm, double diameterMm, const QPageSize &paper);
