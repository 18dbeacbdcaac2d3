/*
 * Paints the 1:1 template's pages from a TemplateLayout. layoutFor tiles the element and refuses
 * too many sheets. paintTemplate walks the tiles row by row, and paintTemplatePage draws each one:
 * the drawing clipped to the frame, then the crop and cut marks, then the footer. Every painting
 * step assumes one unit is one millimetre from the paper's top-left corner; paintTemplate sets
 * this up by scaling from the device's logical dots per inch. templatePdf points a QPdfWriter at
 * an in-memory buffer, with the layout's paper and orientation and no margins, and hands it to
 * paintTemplate.
 */
#include "PdfTemplate.h"

#include "DecimalText.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <stdexcept>

namespace {

// Pen widths are in millimetres, since the painter's unit is one millimetre.
constexpr double ContourPen = 0.2;
constexpr double MarkPen = 0.15;

QPen penOf(const QColor &colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style, Qt::RoundCap, Qt::RoundJoin);
    // A non-cosmetic pen scales with the painter, so a width of 0.2 is 0.2 mm on paper rather than
    // device pixels.
    pen.setCosmetic(false);
    return pen;
}

// Text `heightMm` high (the font's pixel size), painted in tenths of a
// millimetre since font sizes are whole numbers.
void drawText(QPainter &p, const QRectF &boxMm, double heightMm, int flags, const QString &text,
              bool bold = false)
{
    p.save();
    // Pixel sizes are whole numbers, so at one unit per millimetre a 2.6 mm text would round to 3;
    // scaling by 0.1 lets it be 26 tenths.
    p.scale(0.1, 0.1);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Adding 0.5 rounds to the nearest tenth: 2.9 mm gives 29.5, which truncates to 29.
    font.setPixelSize(int(heightMm * 10 + 0.5));
    font.setBold(bold);
    p.setFont(font);
    p.setPen(Qt::black);
    // The box is scaled into the same tenths, so the text lands where the caller's millimetres put
    // it.
    const QRectF box(boxMm.x() * 10, boxMm.y() * 10, boxMm.width() * 10, boxMm.height() * 10);
    p.drawText(box, flags, text);
    p.restore();
}

QString fixed(nevik::Extended v, int decimals)
{
    return QString::fromStdString(nevik::FixedText(v, decimals));
}

void paintDrawing(QPainter &p, const TemplateLayout &t, const TemplateContent &c, int row, int column)
{
    const QRectF window = t.window(row, column);
    p.save();
    p.setClipRect(t.frame);
    // Moves the window's top-left onto the frame's top-left. With the frame at (10, 10) and the
    // window at sheet (180, 0), the shift is (-170, 10), so sheet x 180 paints at page x 10.
    p.translate(t.frame.topLeft() - window.topLeft());

    // The inputs are in centimetres; the sheet is in millimetres.
    const double lengthMm = double(c.inputs.L) * 10;
    QPen centre = penOf(QColor(90, 90, 90), ContourPen, Qt::CustomDashLine);
    centre.setDashPattern({20, 8, 4, 8}); // a dash-dot centre line
    p.setPen(centre);
    // The centre line runs along the element's axis, reaching 4 mm into each 5 mm drawing margin:
    // toSheet(-4, 0) puts its start at sheet x 1.
    p.drawLine(t.toSheet(-TemplateLayout::DrawingMargin + 1, 0),
               t.toSheet(lengthMm + TemplateLayout::DrawingMargin - 1, 0));

    QPainterPath outline;
    for (std::size_t i = 0; i < c.contour.size(); ++i) {
        // Each contour point goes from centimetres to millimetres, then through toSheet, which
        // flips y to point down.
        const QPointF s = t.toSheet(c.contour[i].x * 10, c.contour[i].y * 10);
        if (i == 0)
            outline.moveTo(s);
        else
            outline.lineTo(s);
    }
    // Closing joins the last point back to the first; an empty contour leaves an empty path, which
    // draws nothing.
    outline.closeSubpath();
    p.setPen(penOf(Qt::black, ContourPen));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);

    p.setPen(penOf(Qt::black, MarkPen));
    // The marks are in sheet coordinates, so they are drawn while the translation still holds.
    // Each mark is a 2.5 mm circle with a cross 8 mm across.
    for (const QPointF &m : t.alignMarks(row, column)) {
        p.drawEllipse(m, 2.5, 2.5);
        p.drawLine(m - QPointF(4, 0), m + QPointF(4, 0));
        p.drawLine(m - QPointF(0, 4), m + QPointF(0, 4));
    }
    // Restoring drops the clip and the translation, so the frame is drawn in page coordinates and
    // is not clipped at its own edge.
    p.restore();

    p.setPen(penOf(QColor(160, 160, 160), 0.1));
    p.drawRect(t.frame);
}

// Crop marks at the frame's corners, and where a neighbour continues the
// drawing, cut marks on the middle of the shared band: cutting one sheet
// there and laying it on the other halves the registration marks exactly.
void paintCutMarks(QPainter &p, const TemplateLayout &t, int row, int column)
{
    const QRectF f = t.frame;
    p.setPen(penOf(Qt::black, MarkPen));
    // Crop marks start 1.5 mm off the frame. Those below stop 3.5 mm down, short of the footer,
    // which the layout starts 4 mm below the frame.
    const double near = 1.5, far = 6, farBelow = 3.5;
    for (double x : {f.left(), f.right()}) {
        p.drawLine(QPointF(x, f.top() - near), QPointF(x, f.top() - far));
        p.drawLine(QPointF(x, f.bottom() + near), QPointF(x, f.bottom() + farBelow));
    }
    for (double y : {f.top(), f.bottom()}) {
        p.drawLine(QPointF(f.left() - near, y), QPointF(f.left() - far, y));
        p.drawLine(QPointF(f.right() + near, y), QPointF(f.right() + far, y));
    }
    // Half the 10 mm overlap: the middle of the band a neighbour shares, where alignMarks also
    // puts the registration marks.
    const double half = TemplateLayout::Overlap / 2;
    const auto vertical = [&](double x) {
        p.drawLine(QPointF(x, f.top() - near), QPointF(x, f.top() - far));
        p.drawLine(QPointF(x, f.bottom() + near), QPointF(x, f.bottom() + farBelow));
    };
    const auto horizontal = [&](double y) {
        p.drawLine(QPointF(f.left() - near, y), QPointF(f.left() - far, y));
        p.drawLine(QPointF(f.right() + near, y), QPointF(f.right() + far, y));
    };
    // Only the sides that have a neighbour get cut marks, so a one-page template carries just the
    // corner crop marks.
    if (column > 0)
        vertical(f.left() + half);
    if (column + 1 < t.columns)
        vertical(f.right() - half);
    if (row > 0)
        horizontal(f.top() + half);
    if (row + 1 < t.rows)
        horizontal(f.bottom() - half);
}

void paintFooter(QPainter &p, const TemplateLayout &t, const TemplateContent &c, int row, int column)
{
    const QRectF bar = t.scaleBar;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(bar);
    p.setBrush(Qt::NoBrush);
    p.setPen(penOf(Qt::black, MarkPen));
    // Eleven ticks, 10 mm apart, along the 100 mm bar. Those at 0, 50 and 100 mm (i % 5 == 0) are
    // 2.5 mm long and the rest 1.2 mm; all stop 0.3 mm above the bar.
    for (int i = 0; i <= 10; ++i) {
        const double x = bar.left() + i * TemplateLayout::ScaleBarLength / 10;
        p.drawLine(QPointF(x, bar.top() - (i % 5 == 0 ? 2.5 : 1.2)), QPointF(x, bar.top() - 0.3));
    }
    drawText(p, QRectF(bar.left(), bar.top() - 6, 100, 3.2), 2.6, Qt::AlignLeft | Qt::AlignBottom,
             QStringLiteral("0"));
    drawText(p, QRectF(bar.left(), bar.top() - 6, 100, 3.2), 2.6, Qt::AlignRight | Qt::AlignBottom,
             QStringLiteral("100 mm"));
    drawText(p, QRectF(bar.left(), bar.bottom() + 1, 110, 4), 2.8, Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("check this bar measures 100 mm before cutting"));
    drawText(p, QRectF(bar.left(), bar.bottom() + 7, 110, 6), 4.2, Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("Row %1, column %2").arg(row + 1).arg(column + 1), true);
    drawText(p, QRectF(bar.left(), bar.bottom() + 13, 110, 4), 2.8, Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("of %1 x %2 sheets, overlapping by 10 mm").arg(t.rows).arg(t.columns));

    const QRectF block = t.titleBlock;
    p.setPen(penOf(Qt::black, MarkPen));
    p.drawRect(block);
    const nevik::Extended ratio = nevik::LengthRatio(c.inputs.D, c.inputs.L);
    const QStringList lines{
        QStringLiteral("Diameter %1 cm    Length %2 cm").arg(numberText(c.inputs.D), numberText(c.inputs.L)),
        QStringLiteral("Frequency %1 MHz").arg(fixed(c.inputs.f, 2)),
        QStringLiteral("Diam/Length ratio 1 : %1").arg(fixed(ratio, 2)),
        QStringLiteral("Antenna length %1 m").arg(fixed(nevik::AntennaLength(c.inputs.L), 3)),
        QStringLiteral("Date %1").arg(c.date.toString(Qt::ISODate)),
        ProgramName,
    };
    // With the layout's numbers the block is 32 mm tall. Inside 2 mm side, 1.5 mm top and 1 mm
    // bottom padding, the 5 mm heading and six 4 mm lines fill 29 of the 29.5 mm.
    const QRectF inner = block.adjusted(2, 1.5, -2, -1);
    drawText(p, QRectF(inner.left(), inner.top(), inner.width(), 5), 3.4, Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("1:1 template"), true);
    for (int i = 0; i < lines.size(); ++i)
        drawText(p, QRectF(inner.left(), inner.top() + 5 + i * 4.0, inner.width(), 4.0), 2.9,
                 Qt::AlignLeft | Qt::AlignTop, lines[i]);
}

} // namespace

TemplateLayout layoutFor(const TemplateContent &content, const QPageSize &paper)
{
    const TemplateLayout layout =
        layoutTemplate(double(content.inputs.L) * 10, double(content.inputs.D) * 10, paper);
    // Checked before any page is painted, so a refused template writes nothing.
    if (layout.pageCount() > MaxTemplatePages)
        throw std::runtime_error(QStringLiteral("The template would take %1 x %2 sheets, more than %3")
                                     .arg(layout.rows)
                                     .arg(layout.columns)
                                     .arg(MaxTemplatePages)
                                     .toStdString());
    return layout;
}

void paintTemplatePage(QPainter &painter, const TemplateLayout &layout, const TemplateContent &content,
                       int row, int column)
{
    painter.setRenderHint(QPainter::Antialiasing);
    paintDrawing(painter, layout, content, row, column);
    paintCutMarks(painter, layout, row, column);
    paintFooter(painter, layout, content, row, column);
}

void paintTemplate(QPagedPaintDevice &device, const TemplateLayout &layout, const TemplateContent &content,
                   const PageProgress &progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Cannot start the template's pages");
    // Millimetres to device units: at the PDF's 1200 dpi, about 47.24 units per millimetre.
    const double unitsPerMm = device.logicalDpiX() / 25.4;
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            // begin already opened the first page, so newPage is called only before every later
            // one; pages therefore run row by row.
            if ((row > 0 || column > 0) && !device.newPage())
                throw std::runtime_error("Cannot start a new page of the template");
            // Saving and restoring around each page keeps the scale from compounding from page to
            // page.
            painter.save();
            painter.scale(unitsPerMm, device.logicalDpiY() / 25.4);
            paintTemplatePage(painter, layout, content, row, column);
            painter.restore();
            if (progress)
                progress(double(row * layout.columns + column + 1) / layout.pageCount());
        }
    }
    // end finishes the last page; a failure here is reported like a failure to begin.
    if (!painter.end())
        throw std::runtime_error("Cannot finish the template's pages");
}

QByteArray templatePdf(const TemplateContent &content, const QPageSize &paper, const PageProgress &progress)
{
    const TemplateLayout layout = layoutFor(content, paper);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(1200);
        pdf.setCreator(ProgramName);
        pdf.setTitle(QStringLiteral("1:1 template, ") + exportBaseName(content.inputs));
        // No margins, as paintTemplate requires, so page coordinate 0 is the paper's edge.
        pdf.setPageLayout(QPageLayout(layout.pageSize, layout.orientation, QMarginsF(), QPageLayout::Millimeter));
        paintTemplate(pdf, layout, content, progress);
    }
    return bytes;
}
