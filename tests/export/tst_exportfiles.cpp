// The exported files as the users' own tools see them: ezdxf reads the DXF
// back, rsvg-convert renders the SVG, pdfinfo and pdftoppm measure the
// template. Each file is made by the same functions the window calls.

#include "Contour.h"
#include "DxfExport.h"
#include "PdfTemplate.h"
#include "SvgExport.h"

#include <QtTest>
#include <QImage>
#include <QProcess>
#include <QXmlStreamReader>

#include <cmath>

using nevik::Point;

namespace {

// pdftoppm renders the template at this resolution: 300 / 25.4 ≈ 11.81 pixels per millimetre. At
// that scale the 100 mm scale bar is about 1181 pixels long.
constexpr double Dpi = 300;

// exitCode stays −1 when the program crashes or does not finish. out holds stdout and stderr
// merged.
struct Run {
    int exitCode = -1;
    QByteArray out;
};

// The wait is capped at 60 s. A timeout returns −1 with Qt's error text; an abnormal exit also
// gives −1, but with whatever output was read.
Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {-1, "did not finish: " + p.errorString().toUtf8()};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// Debian's python3, which has ezdxf, even where another python3 comes first.
QString systemPython()
{
    // /usr/bin/python3 is used if it exists; otherwise the first python3 on PATH.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStandardPaths::findExecutable("python3");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The whole buffer must be written, byte for byte.
    QCOMPARE(f.write(bytes), bytes.size());
}

// The outline as drawn, in millimetres, from the model's path: one polyline
// per pen run, and the x = 0 edge.
std::vector<std::vector<Point>> drawnOutlineMm(double D, double L)
{
    // Each MoveTo opens a new polyline, and the following steps append to it. The model's
    // centimetres are multiplied by 10 to give millimetres.
    std::vector<std::vector<Point>> lines;
    nevik::OutlinePath(D, L).forEachStep([&](const nevik::PathStep &step) {
        if (step.kind == nevik::StepKind::MoveTo)
            lines.emplace_back();
        lines.back().push_back({step.point.x * 10, step.point.y * 10});
    });
    // The x = 0 edge spans ±D × 5 mm, half the diameter each way: ±75 mm for D = 15 cm.
    lines.push_back({{0, D * 5}, {0, -D * 5}});
    return lines;
}

bool dark(const QImage &gray, int x, int y)
{
    // Pixels outside the image count as light. Any grey below 160 counts as ink.
    return x >= 0 && y >= 0 && x < gray.width() && y < gray.height() && qGray(gray.pixel(x, y)) < 160;
}

bool darkNear(const QImage &gray, QPointF px, int radius)
{
    // The search covers a (2r + 1)-pixel square around the rounded point: 5 × 5 for radius 2,
    // about 0.42 mm across at 300 dpi.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dark(gray, int(std::lround(px.x())) + dx, int(std::lround(px.y())) + dy))
                return true;
    return false;
}

QPointF pagePx(QPointF mm)
{
    // For example, 25.4 mm maps to 300 pixels.
    return mm * (Dpi / 25.4);
}

void addElementRows()
{
    // D and L are in centimetres, and every check multiplies them by 10 to get millimetres. The
    // third row has D = 40 > 2 × 15.
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::newRow("default element") << 15.0 << 30.0;
    QTest::newRow("Length rounding up, runs pass L") << 15.0 << 30.6;
    QTest::newRow("Diameter above twice the Length") << 40.0 << 15.0;
    QTest::newRow("long thin element") << 2.0 << 100.0;
}

} // namespace

// Each test writes its file into m_dir and measures it with an outside tool. The first four data
// functions share addElementRows' four elements.
class tst_ExportFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dxfReadsBackInEzdxf_data() { addElementRows(); }
    void dxfReadsBackInEzdxf();
    void dxfPrintsTrueToScaleInLibreCad_data() { addElementRows(); }
    void dxfPrintsTrueToScaleInLibreCad();
    void svgRendersAtTrueSize_data() { addElementRows(); }
    void svgRendersAtTrueSize();
    void svgMeasuresInInkscape_data() { addElementRows(); }
    void svgMeasuresInInkscape();
    void pdfTemplateMeasures_data();
    void pdfTemplateMeasures();

private:
    // Holds every file of the run. It is removed at exit unless NEVIK_KEEP_EXPORTS is set.
    QTemporaryDir m_dir;
};

void tst_ExportFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // To look at the files, or to make the README's picture of a page.
    if (qEnvironmentVariableIsSet("NEVIK_KEEP_EXPORTS")) {
        m_dir.setAutoRemove(false);
        qInfo().noquote() << "files kept in" << m_dir.path();
    }
    // The tools that several tests use are required up front. librecad and inkscape are looked up
    // in their own tests.
    for (const char *tool : {"rsvg-convert", "xmllint", "pdfinfo", "pdftoppm", "pdftotext"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    // ezdxf must import under the same interpreter that later runs check_dxf.py.
    const Run ezdxf = run(systemPython(), {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
    QVERIFY2(ezdxf.exitCode == 0, ezdxf.out.constData());
}

void tst_ExportFiles::dxfReadsBackInEzdxf()
{
    QFETCH(double, D);
    QFETCH(double, L);
    const QString dxf = m_dir.filePath(QStringLiteral("outline.dxf"));
    writeFile(dxf, outlineDxf(nevik::ThinnedContour(D, L)));

    QByteArray reference;
    for (const auto &line : drawnOutlineMm(D, L)) {
        for (const Point &p : line)
            reference += QByteArray::number(p.x, 'g', 17) + ' ' + QByteArray::number(p.y, 'g', 17) + '\n';
        reference += '\n';
    }
    const QString ref = m_dir.filePath(QStringLiteral("drawn.txt"));
    writeFile(ref, reference);

    // The script receives the DXF, the reference points, and L and D in millimetres.
    const Run check = run(systemPython(), {QFINDTESTDATA("check_dxf.py"), dxf, ref,
                                           QString::number(L * 10, 'g', 17), QString::number(D * 10, 'g', 17)});
    qInfo().noquote() << check.out.trimmed();
    QVERIFY2(check.exitCode == 0, check.out.constData());
}

// LibreCAD's own converter prints the drawing, scaled to fit an A4 sheet
// and centred; the page shows the outline at that scale, in black.
void tst_ExportFiles::dxfPrintsTrueToScaleInLibreCad()
{
    QFETCH(double, D);
    QFETCH(double, L);
    const QString librecad = QStandardPaths::findExecutable(QStringLiteral("librecad"));
    QVERIFY2(!librecad.isEmpty(), "librecad");
    // Each data row gets its own subdirectory, so outline.pdf can't be one left over from an
    // earlier row.
    QTemporaryDir out(m_dir.filePath(QStringLiteral("librecad-XXXXXX")));
    const QString dxf = out.filePath(QStringLiteral("outline.dxf"));
    writeFile(dxf, outlineDxf(nevik::ThinnedContour(D, L)));
    // The scale fits the drawing within 150 × 200 mm of the A4 sheet, capped at 0.5. D = 15, L =
    // 30 gives 0.5 and a drawing 150 × 75 mm; D = 2, L = 100 gives 150 / 1000 = 0.15 and a drawing
    // 150 × 3 mm.
    const double scale = std::min({0.5, 150 / (L * 10), 200 / (D * 10)});

    QProcess lc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets LibreCAD run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    lc.setProcessEnvironment(env);
    // The working directory is set so that the PDF lands in the same directory as the drawing.
    lc.setWorkingDirectory(out.path());
    lc.setProcessChannelMode(QProcess::MergedChannels);
    // Its -o and -p take no value in LibreCAD 2.2: the PDF is named after
    // the drawing and the paper is A4.
    lc.start(librecad, {QStringLiteral("dxf2pdf"), QStringLiteral("-s"), QString::number(scale), QStringLiteral("-c"),
                        QStringLiteral("outline.dxf")});
    QVERIFY(lc.waitForFinished(60000));
    const QByteArray said = lc.readAll();
    QVERIFY2(lc.exitStatus() == QProcess::NormalExit && lc.exitCode() == 0, said.constData());
    const QString pdf = out.filePath(QStringLiteral("outline.pdf"));
    QVERIFY2(QFile::exists(pdf), said.constData());

    // At 254 dpi a pixel is 0.1 mm; no smoothing, so a line's pixels are its colour.
    const QStringList rasterArgs{QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                                 QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                                 QStringLiteral("no"), QStringLiteral("-singlefile"), pdf,
                                 out.filePath(QStringLiteral("page"))};
    const Run raster = run(QStringLiteral("pdftoppm"), rasterArgs);
    QVERIFY2(raster.exitCode == 0, raster.out.constData());
    const QImage page(out.filePath(QStringLiteral("page.pgm")));
    QVERIFY(!page.isNull());
    // An A4 page, 210 × 297 mm at 10 pixels per millimetre.
    QVERIFY2(std::abs(page.width() - 2100) <= 1 && std::abs(page.height() - 2970) <= 1, "an A4 page");
    // Tracks the bounding box of every pixel darker than 160, and the darkest grey anywhere on the
    // page.
    int left = page.width(), right = -1, top = page.height(), bottom = -1, darkest = 255;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const int g = qGray(page.pixel(x, y));
            darkest = std::min(darkest, g);
            if (g >= 160)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    // The line is LibreCAD's pen wide, under a millimetre.
    const double widthMm = (right - left + 1) / 10.0, heightMm = (bottom - top + 1) / 10.0;
    const QString got = QStringLiteral("%1 x %2 mm at scale %3").arg(widthMm).arg(heightMm).arg(scale);
    qInfo().noquote() << "LibreCAD prints" << got;
    // The ink may exceed the scaled outline by up to 1 mm, the pen's width. For L = 30 at scale
    // 0.5 the width must fall between 150 and 151 mm.
    QVERIFY2(widthMm >= L * 10 * scale && widthMm <= L * 10 * scale + 1, qPrintable(got));
    QVERIFY2(heightMm >= D * 10 * scale && heightMm <= D * 10 * scale + 1, qPrintable(got));
    // Only the horizontal centring is checked, to 5 pixels, which is 0.5 mm.
    QVERIFY2(std::abs((left + right) / 2.0 - page.width() / 2.0) <= 5, "centred across");
    QVERIFY2(darkest < 20, qPrintable(QStringLiteral("the line prints grey %1, not black").arg(darkest)));
}

void tst_ExportFiles::svgRendersAtTrueSize()
{
    QFETCH(double, D);
    QFETCH(double, L);
    const QString svg = m_dir.filePath(QStringLiteral("outline.svg"));
    // The third value, 7.1, is the frequency in MHz, the same value the PDF's text shows as 7.10.
    const QByteArray bytes = outlineSvg({D, L, 7.1L}, nevik::ThinnedContour(D, L));
    writeFile(svg, bytes);

    // xmllint --noout only parses the file, printing nothing unless the file is malformed.
    const Run lint = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
    QVERIFY2(lint.exitCode == 0, lint.out.constData());
    QXmlStreamReader xml(bytes);
    int paths = 0;
    QString title, desc;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The width is L in millimetres plus 1 mm of margin, so L = 30 gives 301mm. The viewBox
        // starts at −0.5 so that the outline's corner stays at 0, 0.
        if (xml.name() == u"svg") {
            // A 0.5 mm margin all round; the origin stays the outline's corner.
            QCOMPARE(xml.attributes().value("width").toString(), QString::number(L * 10 + 1) + "mm");
            QCOMPARE(xml.attributes().value("height").toString(), QString::number(D * 10 + 1) + "mm");
            QCOMPARE(xml.attributes().value("viewBox").toString(),
                     QStringLiteral("-0.5 -0.5 %1 %2").arg(L * 10 + 1).arg(D * 10 + 1));
        } else if (xml.name() == u"path") {
            ++paths;
            QCOMPARE(xml.attributes().value("fill").toString(), QStringLiteral("none"));
            // The path is unfilled and closed by Z.
            QVERIFY(xml.attributes().value("d").trimmed().endsWith(u"Z"));
        } else if (xml.name() == u"title") {
            title = xml.readElementText();
        } else if (xml.name() == u"desc") {
            desc = xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(paths, 1);
    for (const QString &text : {title, desc})
        QVERIFY2(text.contains(QString::number(D)) && text.contains(QString::number(L)), qPrintable(text));
    QVERIFY(desc.contains(ProgramName));

    // At 254 dpi a pixel is 0.1 mm.
    const QString png = m_dir.filePath(QStringLiteral("outline.png"));
    // -d and -p set 254 dpi on both axes, 10 pixels per millimetre. Any pixel with non-zero alpha
    // counts as drawn.
    const Run render = run(QStringLiteral("rsvg-convert"),
                           {QStringLiteral("-d"), QStringLiteral("254"), QStringLiteral("-p"), QStringLiteral("254"),
                            QStringLiteral("-o"), png, svg});
    QVERIFY2(render.exitCode == 0, render.out.constData());
    const QImage image(png);
    QVERIFY(!image.isNull());
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    const double pxPerMm = 10;
    // The stroke's outer halves now show too, a pixel more on either side.
    QVERIFY2(std::abs((right - left + 1) - L * 10 * pxPerMm) <= 2, qPrintable(QString::number(right - left + 1)));
    QVERIFY2(std::abs((bottom - top + 1) - D * 10 * pxPerMm) <= 2, qPrintable(QString::number(bottom - top + 1)));
    // The margin of 0.5 mm is 5 pixels. The stroke's outer half, 0.0125 mm (0.125 px), reaches
    // into pixel 4.
    QCOMPARE(left, 4); // the margin, 5 pixels, less the stroke's outer half
    QCOMPARE(top, 4);
    // The stroke only: inside the element nothing is painted, and y points
    // up: the taper's point at x = L/4 lies on the upper half.
    const QPointF inside((L * 10 / 4) * pxPerMm + 5, (D * 10 / 2) * pxPerMm + 5);
    QCOMPARE(qAlpha(image.pixel(inside.toPoint())), 0);
    // The taper's y at a quarter length is D/2 × cos(π/8). For D = 15 that is 6.93 cm, so the row
    // is 57 + 5 = 62 pixels from the top. Rows ±1 are searched as well to allow for rounding.
    const double y = D / 2 * std::cos(M_PI / 8);
    const QPoint onTaper(int(L / 4 * 10 * pxPerMm) + 5, int((D / 2 - y) * 10 * pxPerMm) + 5);
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
        found = found || qAlpha(image.pixel(onTaper + QPoint(0, dy))) > 0;
    QVERIFY(found);
}

// Inkscape's own measure of the outline: the path's visual box is the
// element's L x D plus its stroke, the numbers millimetres with no more
// than four decimals.
void tst_ExportFiles::svgMeasuresInInkscape()
{
    QFETCH(double, D);
    QFETCH(double, L);
    const QString inkscape = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
    QVERIFY2(!inkscape.isEmpty(), "inkscape");
    const QString svg = m_dir.filePath(QStringLiteral("measured.svg"));
    const QByteArray bytes = outlineSvg({D, L, 7.1L}, nevik::ThinnedContour(D, L));
    writeFile(svg, bytes);

    QXmlStreamReader xml(bytes);
    QString d;
    // Keeps the d attribute of the last path element, and the document has only one.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"path")
            d = xml.attributes().value("d").toString();
    // Splitting on M, L, Z, spaces and commas leaves only coordinates. There must be exactly two
    // per contour point, so every point is a single vertex.
    const QStringList numbers = d.split(QRegularExpression(QStringLiteral("[MLZ ,]+")), Qt::SkipEmptyParts);
    QCOMPARE(qsizetype(nevik::ThinnedContour(D, L).size() * 2), numbers.size());
    // Each number must be unsigned, with no exponent and at most four decimals.
    const QRegularExpression fourDecimals(QStringLiteral("^[0-9]+(\\.[0-9]{1,4})?$"));
    for (const QString &n : numbers)
        QVERIFY2(fourDecimals.match(n).hasMatch(), qPrintable(n));

    QProcess ink;
    ink.setProcessChannelMode(QProcess::SeparateChannels);
    // --query-all prints one line per object: id, x, y, width, height.
    ink.start(inkscape, {QStringLiteral("--query-all"), svg});
    QVERIFY(ink.waitForFinished(60000));
    const QString said = QString::fromUtf8(ink.readAllStandardOutput());
    QVERIFY2(ink.exitCode() == 0, qPrintable(said + QString::fromUtf8(ink.readAllStandardError())));
    // "id,x,y,width,height" in CSS pixels, 96 to the inch.
    QList<double> box;
    for (const QString &line : said.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("outline,")))
            for (const QString &v : line.split(QLatin1Char(',')).mid(1))
                box << v.toDouble() * 25.4 / 96;
    QVERIFY2(box.size() == 4, qPrintable(said));
    const double stroke = 0.025;
    qInfo("Inkscape: the outline at (%.4f, %.4f) mm, %.4f x %.4f mm", box[0], box[1], box[2], box[3]);
    // From the page's corner, the 0.5 mm margin.
    QVERIFY2(std::abs(box[0] - (0.5 - stroke / 2)) < 0.001, "the left edge 0.5 mm in");
    QVERIFY2(std::abs(box[2] - (L * 10 + stroke)) < 0.001, "L wide, with the stroke");
    // Above and below, the miter at the chamfer's sharp corner stands out
    // a little beyond the stroke.
    QVERIFY2(box[3] >= D * 10 + stroke - 0.001 && box[3] <= D * 10 + 3 * stroke, "D high, with the stroke");

    // Inkscape's picture of the page shows the whole line, the x = 0 edge
    // included: across it, at 10 pixels a millimetre, the coverage adds up
    // to the full 0.025 mm stroke, not the half left inside a page's edge.
    const QString png = m_dir.filePath(QStringLiteral("inkscape.png"));
    // The same QProcess is reused now that the query has finished.
    ink.start(inkscape, {QStringLiteral("--export-type=png"), QStringLiteral("--export-dpi=254"),
                         QStringLiteral("--export-area-page"), QStringLiteral("--export-filename=") + png, svg});
    QVERIFY(ink.waitForFinished(60000));
    QVERIFY2(ink.exitCode() == 0, ink.readAllStandardError().constData());
    const QImage image(png);
    QVERIFY(!image.isNull());
    // The page is (L × 10 + 1) mm at 10 pixels per millimetre: 3010 pixels for L = 30.
    QCOMPARE(image.width(), int(std::lround((L * 10 + 1) * 10)));
    // The row at half the element's height, below the 0.5 mm margin: row 755 for D = 15.
    const int row = int(std::lround((D * 10 / 2 + 0.5) * 10));
    int coverage = 0;
    // The first millimetre holds the margin and the x = 0 edge at pixel 5. The alpha must sum to
    // at least 0.8 × 0.25 px × 255 ≈ 51. A stroke cut in half would give about 32.
    for (int x = 0; x < 10; ++x)
        coverage += qAlpha(image.pixel(x, row));
    QVERIFY2(coverage >= 0.8 * stroke * 10 * 255, qPrintable(QStringLiteral("coverage %1").arg(coverage)));
}

void tst_ExportFiles::pdfTemplateMeasures_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QString>("pageSize"); // as pdfinfo names it
    QTest::newRow("default element on A4: two sheets side by side")
        << 15.0 << 30.0 << QPageSize::A4 << "595 x 842 pts (A4)";
    QTest::newRow("default element on Letter") << 15.0 << 30.0 << QPageSize::Letter << "612 x 792 pts (letter)";
    QTest::newRow("wide element on A4 turned: two sheets one above the other")
        << 25.0 << 20.0 << QPageSize::A4 << "842 x 595 pts (A4)";
}

void tst_ExportFiles::pdfTemplateMeasures()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QString, pageSize);
    // The fixed date is the one the text check below expects.
    const TemplateContent content{{D, L, 7.1L}, nevik::ThinnedContour(D, L), QDate(2026, 12, 16)};
    const TemplateLayout layout = layoutFor(content, QPageSize(paper));
    // The file is named after the data tag, so kept files from different rows don't overwrite each
    // other.
    const QString pdf = m_dir.filePath(QStringLiteral("template %1.pdf").arg(QTest::currentDataTag()));
    writeFile(pdf, templatePdf(content, QPageSize(paper)));

    // -f and -l make pdfinfo report each page's size as well as the page count.
    const Run info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                     QString::number(layout.pageCount()), pdf});
    QVERIFY2(info.exitCode == 0, info.out.constData());
    const QString infoText = QString::fromUtf8(info.out);
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(layout.pageCount()))),
             qPrintable(infoText));
    for (int page = 1; page <= layout.pageCount(); ++page)
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+%2")
                                                          .arg(page)
                                                          .arg(QRegularExpression::escape(pageSize)))),
                 qPrintable(infoText));

    const Run text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The PDF's text must include the scale bar's instruction, the labels, the frequency and the
    // program name.
    for (const char *expected : {"check this bar measures 100 mm before cutting", "Diameter", "Length",
                                 "Frequency 7.10 MHz", "ratio 1 :", "Antenna length", "Date 2026-12-16",
                                 "Nevik antenna shape designer"})
        QVERIFY2(text.out.contains(expected), expected);

    const QString stem = m_dir.filePath(QStringLiteral("page"));
    // pdftoppm writes stem-N.pgm, padding N with zeros to the page count's digits: with 12 pages,
    // the first page is page-01.pgm. The loop below builds the same names.
    const Run raster = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi),
                                                        QStringLiteral("-gray"), pdf, stem});
    QVERIFY2(raster.exitCode == 0, raster.out.constData());
    std::vector<QImage> pages;
    const int digits = int(QString::number(layout.pageCount()).size());
    for (int page = 1; page <= layout.pageCount(); ++page) {
        pages.emplace_back(stem + QStringLiteral("-%1.pgm").arg(page, digits, 10, QLatin1Char('0')));
        QVERIFY(!pages.back().isNull());
    }
    // Pages are in row-major order, so the sheet at row r, column c is page r × columns + c.
    const auto pageOf = [&](int row, int column) -> const QImage & { return pages[row * layout.columns + column]; };

    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            const QImage &page = pageOf(row, column);
            // The scale bar: the longest dark run along its middle row.
            const QRectF bar = layout.scaleBar;
            const int y = int(std::lround(pagePx(bar.center()).y()));
            int best = 0, current = 0;
            // The scan runs 60 pixels (about 5 mm) past each end of the bar. Its longest dark run
            // must measure 100 mm to within 0.2 mm, about ±2.4 pixels.
            for (int x = int(pagePx(bar.topLeft()).x()) - 60; x < int(pagePx(bar.topRight()).x()) + 60; ++x) {
                current = dark(page, x, y) ? current + 1 : 0;
                best = std::max(best, current);
            }
            const double barMm = best * 25.4 / Dpi;
            QVERIFY2(std::abs(barMm - 100) <= 0.2, qPrintable(QStringLiteral("%1 mm").arg(barMm)));
        }
    }

    // Every drawn point shows on a sheet whose window holds it.
    const auto lines = drawnOutlineMm(D, L);
    for (const auto &line : lines) {
        // Every point is checked when a line has fewer than 200; otherwise about 200 are sampled.
        // With 1000 points, every fifth is checked.
        for (std::size_t i = 0; i < line.size(); i += std::max<std::size_t>(1, line.size() / 200)) {
            const QPointF sheet = layout.toSheet(line[i].x, line[i].y);
            bool shown = false;
            for (int row = 0; row < layout.rows && !shown; ++row)
                for (int column = 0; column < layout.columns && !shown; ++column)
                    shown = layout.window(row, column).adjusted(0.5, 0.5, -0.5, -0.5).contains(sheet)
                        && darkNear(pageOf(row, column), pagePx(layout.toPage(sheet, row, column)), 2);
            QVERIFY2(shown, qPrintable(QStringLiteral("(%1, %2) mm").arg(line[i].x).arg(line[i].y)));
        }
    }

    // Where two sheets overlap they show the same: every dark pixel of one
    // band has a dark pixel at the same sheet place on the other, marks
    // included, and the band holds marks to align by.
    int bands = 0;
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            // Pairing each sheet only with its right and lower neighbours checks every overlap
            // band exactly once.
            for (const auto &[r2, c2] : {std::pair{row, column + 1}, std::pair{row + 1, column}}) {
                if (r2 >= layout.rows || c2 >= layout.columns)
                    continue;
                ++bands;
                const QRectF shared = layout.window(row, column).intersected(layout.window(r2, c2));
                // The band's narrow side is exactly TemplateLayout::Overlap.
                QCOMPARE(std::min(shared.width(), shared.height()), TemplateLayout::Overlap);
                // Only points at least 0.6 mm inside the band are compared.
                const QRectF inner = shared.adjusted(0.6, 0.6, -0.6, -0.6);
                int inked = 0;
                // The comparison runs both ways, so ink present on only one of the two sheets is
                // caught.
                for (const auto &[from, to] : {std::pair{std::pair{row, column}, std::pair{r2, c2}},
                                              std::pair{std::pair{r2, c2}, std::pair{row, column}}}) {
                    const QImage &a = pageOf(from.first, from.second);
                    const QImage &b = pageOf(to.first, to.second);
                    // The band is stepped one rendered pixel at a time, 25.4 / 300 ≈ 0.085 mm.
                    for (double sy = inner.top(); sy < inner.bottom(); sy += 25.4 / Dpi) {
                        for (double sx = inner.left(); sx < inner.right(); sx += 25.4 / Dpi) {
                            const QPointF pa = pagePx(layout.toPage({sx, sy}, from.first, from.second));
                            if (!dark(a, int(pa.x()), int(pa.y())))
                                continue;
                            ++inked;
                            const QPointF pb = pagePx(layout.toPage({sx, sy}, to.first, to.second));
                            QVERIFY2(darkNear(b, pb, 1), qPrintable(QStringLiteral("sheet (%1, %2) mm").arg(sx).arg(sy)));
                        }
                    }
                }
                // Every alignment mark inside the band must be inked on both sheets.
                const auto marks = layout.alignMarks(row, column);
                int inBand = 0;
                for (const QPointF &m : marks) {
                    if (!shared.contains(m))
                        continue;
                    ++inBand;
                    QVERIFY(darkNear(pageOf(row, column), pagePx(layout.toPage(m, row, column)), 1));
                    QVERIFY(darkNear(pageOf(r2, c2), pagePx(layout.toPage(m, r2, c2)), 1));
                }
                // A band needs at least one mark and some ink to compare.
                QVERIFY(inBand > 0);
                QVERIFY(inked > 0);
            }
        }
    }
    // Overlap bands exist exactly when the template runs to more than one page.
    QCOMPARE(bands > 0, layout.pageCount() > 1);
}

QTEST_MAIN(tst_ExportFiles)
#include "tst_exportfiles.moc"
