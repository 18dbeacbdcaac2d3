#include "DxfExport.h"

#include <dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

namespace {

using nevik::Point;

// dxflib's own writer goes straight to a file; this one collects the groups
// in memory so that the file is saved as every other file of the program,
// all at once. Numbers are written in full: the shortest text that reads
// back as the same double, never in the C library's locale.
class MemoryWriter : public DL_WriterA {
public:
    MemoryWriter() : DL_WriterA("", DL_VERSION_2000) {}

    const std::string &text() const { return m_text; }

    void dxfReal(int gc, double value) const override
    {
        char buffer[40];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        std::string s(buffer, end);
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        dxfString(gc, s);
    }
    void dxfInt(int gc, int value) const override { dxfString(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%X", unsigned(value));
        dxfString(gc, buffer);
    }
    void dxfString(int gc, const char *value) const override { dxfString(gc, std::string(value)); }
    void dxfString(int gc, const std::string &value) const override
    {
        char code[16];
        std::snprintf(code, sizeof code, "%3d\n", gc);
        m_text += code;
        m_text += value;
        m_text += '\n';
    }

private:
    mutable std::string m_text;
};

// Colour 7 is white on CAD's usual dark canvas and black on a light one or
// on paper; dxflib's "black", 250, is a dark grey nearly lost on black.
constexpr int ForegroundColour = 7;

void writeTables(DL_Dxf &dxf, MemoryWriter &dw)
{
    dw.sectionTables();
    dxf.writeVPort(dw);
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw.tableEnd();
    dw.tableLayers(2);
    const DL_Attributes plain("", ForegroundColour, 100, "CONTINUOUS", 1.0);
    dxf.writeLayer(dw, DL_LayerData("0", 0), plain);
    dxf.writeLayer(dw, DL_LayerData("OUTLINE", 0), plain);
    dw.tableEnd();
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
    // dxflib's block-record table adds a second paper space whose layout
    // lives in an objects section that readers repair; model and paper space
    // alone, under dxflib's handles for them, need no objects section.
    dw.table("BLOCK_RECORD", 2, 1);
    for (const auto &[name, handle] : {std::pair{"*Model_Space", 0x1F}, std::pair{"*Paper_Space", 0x1B}}) {
        dw.dxfString(0, "BLOCK_RECORD");
        dw.dxfHex(5, handle);
        dw.dxfString(100, "AcDbSymbolTableRecord");
        dw.dxfString(100, "AcDbBlockTableRecord");
        dw.dxfString(2, name);
    }
    dw.tableEnd();
    dw.sectionEnd();
}

} // namespace

QByteArray outlineDxf(const std::vector<nevik::Point> &contour)
{
    DL_Dxf dxf;
    MemoryWriter dw;
    dxf.writeHeader(dw);
    dw.dxfString(9, "$INSUNITS");
    dw.dxfInt(70, 4); // millimetres
    dw.dxfString(9, "$MEASUREMENT");
    dw.dxfInt(70, 1); // metric
    // The drawing's extents, which CAD programs open zoomed to.
    Point low{0, 0}, high{0, 0};
    if (!contour.empty())
        low = high = contour.front();
    for (const Point &p : contour) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    for (const auto &[name, corner] : {std::pair{"$EXTMIN", low}, std::pair{"$EXTMAX", high}}) {
        dw.dxfString(9, name);
        dw.dxfReal(10, corner.x * 10);
        dw.dxfReal(20, corner.y * 10);
        dw.dxfReal(30, 0.0);
    }
    dw.sectionEnd();
    writeTables(dxf, dw);

    dw.sectionBlocks();
    dxf.writeBlock(dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Model_Space");
    dxf.writeBlock(dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Paper_Space");
    dw.sectionEnd();

    dw.sectionEntities();
    const DL_Attributes onOutline("OUTLINE", 256, -1, "BYLAYER", 1.0);
    dxf.writePolyline(dw, DL_PolylineData(int(contour.size()), 0, 0, 1 /* closed */), onOutline);
    for (const Point &p : contour)
        dxf.writeVertex(dw, DL_VertexData(p.x * 10, p.y * 10, 0.0, 0.0));
    dxf.writePolylineEnd(dw);
    dw.sectionEnd();
    dw.dxfEOF();
    return QByteArray::fromStdString(dw.text());
}
