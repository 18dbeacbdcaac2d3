#include "SvgExport.h"

#include <QXmlStreamWriter>

namespace {

constexpr double PageMargin = 0.05; // cm: half a millimetre, twenty strokes wide

QString mm(double cm)
{
    // Four decimals, 0.1 um, far below what any cutter resolves; the
    // shortest text of a double carries 16 or 17 digits of noise instead.
    QString text = QString::number(cm * 10, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace

QByteArray outlineSvg(const ElementInputs &in, const std::vector<nevik::Point> &contour)
{
    const double R = double(in.D) / 2;
    // The page stands a margin clear of the outline all round, so that no
    // part of the line is cut off at its edges; the drawing's coordinates
    // keep their origin at the outline's top left corner.
    const QString margin = mm(PageMargin);
    const QString width = mm(double(in.L) + 2 * PageMargin);
    const QString height = mm(double(in.D) + 2 * PageMargin);

    QString d;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        // Mirrored about the top edge: SVG's y points down.
        d += (i == 0 ? QStringLiteral("M") : QStringLiteral(" L")) + mm(contour[i].x) + QLatin1Char(',')
            + mm(R - contour[i].y);
    }
    d += QStringLiteral(" Z");

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"));
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("width"), width + QStringLiteral("mm"));
    xml.writeAttribute(QStringLiteral("height"), height + QStringLiteral("mm"));
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("-%1 -%1 %2 %3").arg(margin, width, height));
    xml.writeTextElement(QStringLiteral("title"), exportBaseName(in));
    xml.writeTextElement(QStringLiteral("desc"),
                         QStringLiteral("Antenna element outline, %1, at true size in millimetres: "
                                        "the outline %2 x %3 mm on a page with a %4 mm margin all round. "
                                        "Made by %5.")
                             .arg(elementSummary(in), mm(double(in.L)), mm(double(in.D)), margin, ProgramName));
    xml.writeStartElement(QStringLiteral("path"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("outline"));
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    xml.writeAttribute(QStringLiteral("stroke"), QStringLiteral("#000000"));
    xml.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("0.025"));
    xml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("miter"));
    xml.writeAttribute(QStringLiteral("d"), d);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
