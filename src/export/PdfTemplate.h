#pragma once
// The printable 1:1 template: the contour at true size, tiled over as many
// pages as it needs, each page with its marks, scale bar and title block.
// One routine paints the pages for the PDF file and for the printer alike.

#include "ExportInputs.h"
#include "Outline.h"
#include "TemplateLayout.h"

#include <QByteArray>
#include <QDate>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

struct TemplateContent {
    ElementInputs inputs;
    std::vector<nevik::Point> contour; // centimetres
    QDate date;
};

// More pages than this are refused: nobody tapes together a bigger one.
inline constexpr int MaxTemplatePages = 500;

// More pages than this are made only once the user has said yes: a typing
// slip in Diameter or Length easily asks for hundreds.
inline constexpr int ManyTemplatePages = 20;

// Called after each page with the share of pages done; whatever it throws
// ends the painting.
using PageProgress = std::function<void(double done)>;

// The layout for the content on the paper; throws std::runtime_error when the
// template would need more than MaxTemplatePages pages.
TemplateLayout layoutFor(const TemplateContent &content, const QPageSize &paper);

// Paints tile (row, column) with the painter's unit one millimetre from the
// paper's top-left corner.
void paintTemplatePage(QPainter &painter, const TemplateLayout &layout, const TemplateContent &content, int row,
                       int column);

// Every page, row by row, on a device whose page layout the caller set to
// the layout's paper and orientation with no margins. Throws
// std::runtime_error when the device cannot be painted on.
void paintTemplate(QPagedPaintDevice &device, const TemplateLayout &layout, const TemplateContent &content,
                   const PageProgress &progress = {});

// The template as a PDF document on the paper.
QByteArray templatePdf(const TemplateContent &content, const QPageSize &paper, const PageProgress &progress = {});
