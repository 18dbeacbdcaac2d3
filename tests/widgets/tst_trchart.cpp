/*
 * Tests a chart widget by driving it with a small text drawing language and comparing the pixels
 * it produces along several paths: direct render(), a naive reference where each item is drawn
 * alone, paintEvent through the kept picture, widget grabs, the window's backing store and the
 * clipboard. run() interprets the programs, setUpDefault() gives every chart the same 1004 x 502
 * size, margins and ranges, and naiveAt() builds reference images on a hidden twin chart. A
 * replaced global operator new shares one flag with failedAllocationRefusesItem so that
 * allocations can be made to fail. Tests that count paints first show the chart, wait for exposure
 * and process pending events, so only the paints their own steps cause are seen.
 */
#include "ImageDifference.h"
#include "TRChart.h"
#include "TestSupport.h"

#include <QBackingStore>
#include <QClipboard>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <qpa/qplatformbackingstore.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Allocation failure on demand, to drive the list's out-of-memory path.
static bool g_failAllocations = false;

// With g_failAllocations set, every global allocation throws bad_alloc before touching malloc.
// Otherwise a zero-byte request is rounded up to one byte, so a distinct non-null pointer still
// comes back, and a malloc failure throws as operator new must.
void *operator new(std::size_t n)
{
    if (g_failAllocations)
        throw std::bad_alloc();
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Both the unsized and the sized delete hand memory back to free, matching the malloc in the
// replaced new.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

// Registered so GridStyleType can be a QTest data column in gridStyles_data.
Q_DECLARE_METATYPE(GridStyleType)

namespace {

// With the margins set in setUpDefault, the frame spans columns 50..984 (934 pixel steps for 30
// units) and rows 20..462 (442 steps for 15 units); the pixel numbers in the data rows are derived
// from this.
constexpr QSize DefaultSize(1004, 502);

// Raises the high end first, so the low end is never set above the high end currently held. For
// example, moving 0..30 to 40..50 sets the high end to 50, then the low end to 40, then the high
// end to 50 again; moving to a lower range leaves the first call at the old high end and lowers it
// last.
void setRange(TRChartScale &s, double low, double high)
{
    s.setRangeHigh(std::max(high, s.RangeHigh()));
    s.setRangeLow(low);
    s.setRangeHigh(high);
}

// The designer's start-up chart: Diameter 15, Length 30.
void setUpDefault(TRChart &c)
{
    // Left, top, right, bottom, in the same order as the "margins" program step.
    c.setMargins(50, 20, 20, 40);
    c.resize(DefaultSize);
    setRange(c.Scale1X(), 0, 30);
    setRange(c.Scale1Y(), -7.5, 7.5);
}

// A dense outline as the designer draws it: two quarter-cosine runs of
// points 0.001 apart and the closing lines.
void appendOutline(TRChart &c)
{
    // R is half the Diameter and L the Length. The constant converts degrees to radians, so y
    // falls from R at x = 0 towards 0 at x = L.
    const double R = 7.5, L = 30;
    double endX = 0, endY = R;
    // Both sides compute the same unsigned y, so endX and endY end up the same for either side.
    // The closing lines join (endX, endY) to (L, 0) and then to (endX, -endY).
    for (int side : {1, -1}) {
        c.MoveTo(0, side * R);
        c.setDataColor(Qt::blue);
        for (int i = 0;; ++i) {
            const double x = i * 0.001;
            const double y = R * std::cos(x * 90 / L * 0.017453292519943295769);
            // Stops at the first x where the curve no longer lies above the line y = x - (L - R).
            // With R 7.5 and L 30 this happens between x 24 and 25: at 24 the curve is about 2.32
            // against 1.5, at 25 it is about 1.94 against 2.5. That leaves roughly 24,000 points
            // per side.
            if (!(y > x - (L - R)))
                break;
            c.DrawTo(x, side * y);
            endX = x;
            endY = y;
        }
    }
    c.MoveTo(endX, endY);
    c.DrawTo(L, 0);
    c.DrawTo(endX, -endY);
}

// Runs a little drawing program: "M x y" pen move, "L x y" line to, "C name"
// colour, "W n" line width, "P n" pen style, "X lo hi" / "Y lo hi" ranges,
// "O" a whole outline, "S" ShowGraf. The chart's other settings go by name:
// "clear", "grid-on", "grid-off", "size w h", "margins l t r b",
// "chart-colour", "grid-colour", "frame-colour", "scale-colour" and
// "wind-colour" with a colour name, "hold" and "release" around steps whose
// repaints are held back.
void run(TRChart &c, const QString &program)
{
    // Splitting skips empty pieces, so repeated spaces are harmless and an empty program runs no
    // steps.
    const QStringList t = program.split(' ', Qt::SkipEmptyParts);
    // Each "hold" pushes a RepaintHold and each "release" destroys the newest one. Holds still
    // open when the program ends are destroyed when run returns.
    std::vector<std::unique_ptr<TRChart::RepaintHold>> holds;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QString &op = t[i];
        // Each operand lambda advances i before reading, so the loop's own ++i then lands on the
        // next operation.
        auto num = [&] { return t[++i].toDouble(); };
        auto colour = [&] { return QColor(t[++i]); };
        if (op == "clear") {
            c.ClearGraf();
        } else if (op == "grid-on" || op == "grid-off") {
            c.setGridStyle(op == "grid-on" ? gsDotLines : gsNone);
        } else if (op == "size") {
            // The two operands are read in separate statements because the order in which function
            // arguments are evaluated is unspecified. Reading them as arguments of one call could
            // swap width and height. The margins, pen moves, lines and ranges below use the same
            // pattern for the same reason.
            const int w = int(num());
            c.resize(w, int(num()));
        } else if (op == "margins") {
            const int l = int(num()), tp = int(num()), r = int(num());
            c.setMargins(l, tp, r, int(num()));
        } else if (op == "chart-colour") {
            c.setChartColor(colour());
        } else if (op == "grid-colour") {
            c.setGridColor(colour());
        } else if (op == "frame-colour") {
            c.setChartFrameColor(colour());
        } else if (op == "scale-colour") {
            c.setColorScale(colour());
        } else if (op == "wind-colour") {
            c.setWindColor(colour());
        } else if (op == "hold") {
            holds.push_back(std::make_unique<TRChart::RepaintHold>(c));
        } else if (op == "release") {
            holds.pop_back();
        } else if (op == "M") {
            const double x = num();
            c.MoveTo(x, num());
        } else if (op == "L") {
            const double x = num();
            c.DrawTo(x, num());
        } else if (op == "C") {
            c.setDataColor(QColor(t[++i]));
        } else if (op == "W") {
            c.setLineWidth(int(num()));
        } else if (op == "P") {
            // The number is taken as a Qt::PenStyle value; for example "P 2" is Qt::DashLine.
            c.setPenStyle(Qt::PenStyle(int(num())));
        } else if (op == "X" || op == "Y") {
            const double lo = num();
            setRange(op == "X" ? c.Scale1X() : c.Scale1Y(), lo, num());
        } else if (op == "O") {
            appendOutline(c);
        } else if (op == "S") {
            c.ShowGraf();
        } else {
            // An unknown step ends the whole run, so a misspelt data row cannot pass silently. The
            // "G " prefix used by batchedMatchesNaive is stripped before the program gets here.
            qFatal("bad program step %s", qPrintable(op));
        }
    }
}

// Calls the chart's own render(painter, rect) at a device pixel ratio of 1, so each image pixel is
// one widget pixel.
QImage rendered(const TRChart &c)
{
    QImage image(c.size(), QImage::Format_RGB32);
    QPainter p(&image);
    c.render(p, c.rect());
    return image;
}

// Naive rendering is switched off again afterwards, so later renders of the same chart take the
// batched path once more.
QImage renderedNaive(TRChart &c)
{
    c.setNaiveRendering(true);
    QImage image = rendered(c);
    c.setNaiveRendering(false);
    return image;
}

// grab() goes through paintEvent. The result is converted to RGB32 so it has the same format as
// the images it is compared with.
QImage grabbed(TRChart &c) { return c.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The reference: the same program on a chart of its own that is never
// shown, every item its own drawLine, at the given pixel ratio. (Switching
// the chart under test to naive rendering would repaint its screen.)
QImage naiveAt(const QString &program, qreal density, QSize size = DefaultSize)
{
    TRChart twin;
    setUpDefault(twin);
    twin.resize(size);
    twin.setNaiveRendering(true);
    run(twin, program);
    // The image is sized in device pixels. At 1.25, 1004 x 502 becomes 1255 x 627.5, which toSize
    // rounds to 1255 x 628. The red fill makes any pixel the render leaves untouched show up as a
    // difference.
    QImage image((QSizeF(twin.size()) * density).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(density);
    image.fill(Qt::red);
    {
        QPainter p(&image);
        twin.render(p, twin.rect());
    }
    // The ratio is reset so the comparison is made pixel by pixel in device pixels, like
    // onScreen's image.
    image.setDevicePixelRatio(1);
    return image;
}

// Through paintEvent, and so through the kept picture, at the given ratio.
QImage throughPictureAt(TRChart &c, qreal density)
{
    QImage image((QSizeF(c.size()) * density).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(density);
    image.fill(Qt::red);
    // The QWidget:: qualifier is needed because TRChart's own render(painter, rect) hides the base
    // class's render overloads. This call goes through paintEvent.
    c.QWidget::render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// What the window system has been given to show: the top-level chart's
// backing store, in device pixels.
QImage onScreen(TRChart &c)
{
    // Reads what the platform backing store holds for the top-level window. The copy keeps only
    // the chart's rect, scaled to device pixels.
    QImage image = c.backingStore()->handle()->toImage();
    image.setDevicePixelRatio(1);
    return image.copy(QRect(QPoint(0, 0), (QSizeF(c.size()) * c.devicePixelRatioF()).toSize()))
        .convertToFormat(QImage::Format_RGB32);
}

QImage clipboardImage()
{
    return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
}

// Counts pure black pixels in r; the bottom and right edges are included, as QRect defines them.
int blackIn(const QImage &image, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) == qRgb(0, 0, 0);
    return n;
}

// Returns false as soon as a black pixel has a black neighbour to its right or below inside r.
// Dotted grid lines pass and solid ones fail; neighbours outside r are not examined.
bool noTwoAdjacentBlack(const QImage &image, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0) &&
                ((x < r.right() && image.pixel(x + 1, y) == qRgb(0, 0, 0)) ||
                 (y < r.bottom() && image.pixel(x, y + 1) == qRgb(0, 0, 0))))
                return false;
    return true;
}

// The single step repaintTiming performs on a shown chart before checking which paints happened at
// once.
enum Action { GridOn, RangeLow, RangeHigh, Show, Clear, PointerMove, Copy };

} // namespace

Q_DECLARE_METATYPE(Action)

class TstTRChart : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and fixes the default locale, so locale-dependent formatting
    // is the same on every machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    void defaultPicture_data();
    void defaultPicture();
    void labelsAreDrawn();
    void items_data();
    void items();
    void clearGrafEmptiesTheList();
    void gridStyles_data();
    void gridStyles();
    void repaintTiming_data();
    void repaintTiming();
    void nothingPaintedBeforeShown();
    void pointerPosition_data();
    void pointerPosition();
    void pointerModifiersPassThrough();
    void doubleClick_data();
    void doubleClick();
    void copyToClipboard();
    void copyToClipboardBlackWhite();
    void batchedMatchesNaive_data();
    void batchedMatchesNaive();
    void cachedMatchesDirectAtFractionalDensity_data();
    void cachedMatchesDirectAtFractionalDensity();
    void capacityLimitRefusesItem();
    void failedAllocationRefusesItem();
    void tallChartCachesOnlyVisiblePart();
    void keepsMinimumSize();

    void screenMatchesNaive_data();
    void screenMatchesNaive();
    void pictureMatchesNaiveAtDensity_data();
    void pictureMatchesNaiveAtDensity();
    void itemsRenderedByChange_data();
    void itemsRenderedByChange();
    void holdRepaintsOnceAtTheEnd_data();
    void holdRepaintsOnceAtTheEnd();
    void copyOfTallChartMatchesNaive();
};

// Tick positions follow from the frame: x 10 lies at 50 + 10 * 934 / 30 = 361.3, so column 361; x
// 2 at 112.3, so column 112. y 6 lies at 20 + 1.5 * 442 / 15 = 64.2, so row 64; y 6.5 at row 49.4,
// so row 49. Major ticks are checked as 7 pixels long (rows 463..469, or columns 49..44), and
// minor ticks as 4.
void TstTRChart::defaultPicture_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("expected"); // "white", "black" or "wind"

    QTest::newRow("data area inside") << QPoint(500, 241) << "white";
    QTest::newRow("data area next to the left frame") << QPoint(51, 21) << "white";
    QTest::newRow("data area next to the bottom-right frame") << QPoint(983, 461) << "white";
    QTest::newRow("frame top-left corner") << QPoint(50, 20) << "black";
    QTest::newRow("frame left column") << QPoint(50, 300) << "black";
    QTest::newRow("frame right column 984") << QPoint(984, 300) << "black";
    QTest::newRow("frame top row") << QPoint(500, 20) << "black";
    QTest::newRow("frame bottom row 462") << QPoint(500, 462) << "black";
    QTest::newRow("left margin") << QPoint(49, 310) << "wind";
    QTest::newRow("right margin") << QPoint(985, 310) << "wind";
    QTest::newRow("top margin") << QPoint(500, 19) << "wind";
    QTest::newRow("bottom margin") << QPoint(500, 463) << "wind";
    QTest::newRow("x major tick at 10, first row") << QPoint(361, 463) << "black";
    QTest::newRow("x major tick at 10, seventh row") << QPoint(361, 469) << "black";
    QTest::newRow("x minor tick at 2, fourth row") << QPoint(112, 466) << "black";
    QTest::newRow("x minor tick at 2 ends after 4") << QPoint(112, 467) << "wind";
    QTest::newRow("y major tick at 6, sixth column") << QPoint(44, 64) << "black";
    QTest::newRow("y major tick at 6 ends after 6") << QPoint(43, 64) << "wind";
    QTest::newRow("y minor tick at 6.5, fourth column") << QPoint(46, 49) << "black";
    QTest::newRow("y minor tick at 6.5 ends after 4") << QPoint(45, 49) << "wind";
    QTest::newRow("no grid at start") << QPoint(112, 100) << "white";
}

void TstTRChart::defaultPicture()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, expected);
    TRChart c;
    setUpDefault(c);
    const QImage image = rendered(c);
    // "wind" stands for whatever the chart reports as its WindColor, the colour of the margins
    // outside the frame.
    const QRgb want = expected == "white" ? qRgb(255, 255, 255)
                      : expected == "black" ? qRgb(0, 0, 0)
                                            : c.WindColor().rgb();
    QCOMPARE(QColor(image.pixel(pixel)), QColor(want));
}

void TstTRChart::labelsAreDrawn()
{
    TRChart c;
    setUpDefault(c);
    const QImage image = rendered(c);
    const QRgb wind = c.WindColor().rgb();
    // Any pixel differing from the margin colour counts as ink.
    auto inked = [&](const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixel(x, y) != wind)
                    return true;
        return false;
    };
    // "10.0" under its tick, "6.0" left of its tick; nothing between labels.
    QVERIFY(inked(QRect(341, 470, 41, 20)));
    QVERIFY(inked(QRect(2, 56, 40, 17)));
    QVERIFY(!inked(QRect(400, 470, 100, 20)));
    QVERIFY(!inked(QRect(2, 70, 40, 20)));
}

// y 0 maps to row 20 + 7.5 * 442 / 15 = 241. Column 517 is x (517 - 50) * 30 / 934 = 15 exactly,
// so it falls in the gap between 10 and 20 and on the vertical line at 15. Column 300 is about x
// 8.0 and column 700 about x 20.9, on either side of the colour change at 15. An invalid colour in
// a row means the margin colour, i.e. the line is clipped there.
void TstTRChart::items_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");

    const QColor white(Qt::white), blue(Qt::blue), red(Qt::red), black(Qt::black);
    QTest::newRow("line at y 0 in its colour") << "C blue M 0 0 L 30 0" << QPoint(500, 241) << blue;
    QTest::newRow("line is about 4 px wide") << "C blue M 0 0 L 30 0" << QPoint(500, 239) << blue;
    QTest::newRow("line is not wider") << "C blue M 0 0 L 30 0" << QPoint(500, 237) << white;
    QTest::newRow("frame lies on a line along the top") << "C blue M 0 7.5 L 30 7.5" << QPoint(500, 20)
                                                         << black;
    QTest::newRow("line along the top shows under the frame") << "C blue M 0 7.5 L 30 7.5"
                                                               << QPoint(500, 21) << blue;
    QTest::newRow("line clipped at the left margin") << "C blue M -10 0 L 40 0" << QPoint(30, 241)
                                                     << QColor();
    QTest::newRow("line clipped at the right margin") << "C blue M -10 0 L 40 0" << QPoint(990, 241)
                                                      << QColor();
    QTest::newRow("colour before a change") << "C red M 0 0 L 15 0 C blue L 30 0" << QPoint(300, 241)
                                            << red;
    QTest::newRow("colour after a change") << "C red M 0 0 L 15 0 C blue L 30 0" << QPoint(700, 241)
                                           << blue;
    QTest::newRow("pen move leaves a gap") << "M 0 0 L 10 0 M 20 0 L 30 0" << QPoint(517, 241) << white;
    QTest::newRow("later items paint over earlier") << "C red M 0 0 L 30 0 C blue M 15 -7 L 15 7"
                                                    << QPoint(517, 241) << blue;
}

void TstTRChart::items()
{
    QFETCH(QString, program);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    TRChart c;
    setUpDefault(c);
    run(c, program);
    // An invalid expected colour is replaced by the chart's margin colour before comparing.
    const QColor want = colour.isValid() ? colour : c.WindColor();
    QCOMPARE(QColor(rendered(c).pixel(pixel)), want);
}

void TstTRChart::clearGrafEmptiesTheList()
{
    TRChart c;
    setUpDefault(c);
    const QImage empty = rendered(c);
    run(c, "O O");
    QVERIFY(c.itemCount() > 0);
    c.ClearGraf();
    QCOMPARE(c.itemCount(), std::size_t(0));
    // After clearing, the picture must be exactly the one rendered before any items were added.
    QCOMPARE(rendered(c), empty);
    run(c, "C red M 0 0 L 30 0"); // the list works again after clearing
    QCOMPARE(QColor(rendered(c).pixel(500, 241)), QColor(Qt::red));
}

// vertical and horizontal give 0 for no line, 1 for dotted and 2 for solid. crossing asks for
// black where the x 2 and y 7 grid lines meet, at pixel (112, 35).
void TstTRChart::gridStyles_data()
{
    QTest::addColumn<GridStyleType>("style");
    QTest::addColumn<int>("vertical");   // 0 none, 1 dotted, 2 solid
    QTest::addColumn<int>("horizontal"); // along the rows
    QTest::addColumn<bool>("crossing");

    QTest::newRow("gsNone") << gsNone << 0 << 0 << false;
    QTest::newRow("gsPoints") << gsPoints << 0 << 0 << true;
    QTest::newRow("gsVertLines") << gsVertLines << 2 << 0 << true;
    QTest::newRow("gsHorizLines") << gsHorizLines << 0 << 2 << true;
    QTest::newRow("gsLines") << gsLines << 2 << 2 << true;
    QTest::newRow("gsHorizDotLines") << gsHorizDotLines << 0 << 1 << false;
    QTest::newRow("gsVertDotLines") << gsVertDotLines << 1 << 0 << false;
    QTest::newRow("gsDotLines") << gsDotLines << 1 << 1 << false;
}

void TstTRChart::gridStyles()
{
    QFETCH(GridStyleType, style);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    QFETCH(bool, crossing);
    TRChart c;
    setUpDefault(c);
    c.setGridStyle(style);
    const QImage image = rendered(c);

    // Column of x = 2 between the rows of y = 7 and 6.5, row of y = 7
    // between the columns of x = 2 and 4.
    const QRect column(112, 36, 1, 13);
    const QRect row(113, 35, 61, 1);
    const int counts[] = {blackIn(image, column), blackIn(image, row)};
    const int lengths[] = {13, 61};
    const int expected[] = {vertical, horizontal};
    for (int i = 0; i < 2; ++i) {
        if (expected[i] == 0)
            QCOMPARE(counts[i], 0);
        else if (expected[i] == 2)
            QCOMPARE(counts[i], lengths[i]);
        else
            QVERIFY2(std::abs(2 * counts[i] - lengths[i]) <= 1, qPrintable(QString::number(counts[i])));
    }
    QVERIFY(noTwoAdjacentBlack(image, column) || vertical == 2);
    QVERIFY(noTwoAdjacentBlack(image, row) || horizontal == 2);
    if (crossing)
        QCOMPARE(QColor(image.pixel(112, 35)), QColor(Qt::black));
    // The area between the lines must stay free of black, so gsPoints may draw only at the
    // crossings.
    QCOMPARE(blackIn(image, QRect(113, 36, 61, 13)), 0); // between grid lines
}

void TstTRChart::repaintTiming_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("whole"); // else the data area only
    QTest::addColumn<int>("paints");

    QTest::newRow("grid style repaints the whole chart") << GridOn << true << 1;
    QTest::newRow("range low repaints the whole chart") << RangeLow << true << 1;
    QTest::newRow("range high repaints the whole chart") << RangeHigh << true << 1;
    QTest::newRow("ShowGraf repaints the data area") << Show << false << 1;
    QTest::newRow("ClearGraf repaints the data area") << Clear << false << 1;
    QTest::newRow("pointer move paints nothing") << PointerMove << false << 0;
    QTest::newRow("clipboard copy leaves the screen alone") << Copy << false << 0;
}

// Events are processed after exposure so that paints from showing the chart are finished before
// the log starts.
void TstTRChart::repaintTiming()
{
    QFETCH(Action, action);
    QFETCH(bool, whole);
    QFETCH(int, paints);
    TRChart c;
    setUpDefault(c);
    run(c, "O");
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QCoreApplication::processEvents();
    // Created only after the chart has settled, so it records just the paints the action causes.
    PaintLog log(&c);

    switch (action) {
    case GridOn: c.setGridStyle(gsDotLines); break;
    case RangeLow: c.Scale1X().setRangeLow(1); break;
    case RangeHigh: c.Scale1Y().setRangeHigh(8); break;
    case Show: run(c, "O S"); break;
    case Clear: c.ClearGraf(); break;
    case PointerMove: QTest::mouseMove(&c, QPoint(300, 200)); break;
    case Copy: c.CopyToClipboard(false); break;
    }
    QCOMPARE(log.rects.size(), paints); // at once: no events were processed
    if (paints)
        QCOMPARE(log.rects.front(), whole ? c.rect() : c.dataArea());
}

// The log exists before any setup, and a chart that was never shown must not paint for any of
// these calls, yet the settings must still take effect.
void TstTRChart::nothingPaintedBeforeShown()
{
    TRChart c;
    PaintLog log(&c);
    setUpDefault(c);
    run(c, "O S");
    c.setGridStyle(gsDotLines);
    c.ClearGraf();
    QCOMPARE(log.rects.size(), 0);
    QCOMPARE(c.Scale1X().RangeHigh(), 30.0);
    QCOMPARE(c.GridStyle(), gsDotLines);
}

// The mapping checked is x = (px - 50) * 30 / 934 and y = 7.5 - (py - 20) * 15 / 442. Frame pixels
// map exactly to the range ends, and one pixel outside moves by one step, e.g. column 985 gives 30
// + 30 / 934. inChart holds only for pixels on or inside the frame.
void TstTRChart::pointerPosition_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inChart");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("data area top-left") << QPoint(50, 20) << true << 0.0 << 7.5;
    QTest::newRow("data area bottom-right") << QPoint(984, 462) << true << 30.0 << -7.5;
    QTest::newRow("left margin: x negative") << QPoint(10, 241) << false << -40.0 * 30 / 934 << 0.0;
    QTest::newRow("right of the data area") << QPoint(985, 241) << false << 30 + 30.0 / 934 << 0.0;
    QTest::newRow("above the data area") << QPoint(50, 19) << false << 0.0 << 7.5 + 15.0 / 442;
    QTest::newRow("below the data area") << QPoint(984, 463) << false << 30.0 << -7.5 - 15.0 / 442;
    QTest::newRow("inside, not snapped to pixels or ticks") << QPoint(51, 21) << true << 30.0 / 934
                                                            << 7.5 - 15.0 / 442;
}

void TstTRChart::pointerPosition()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, inChart);
    QFETCH(double, x);
    QFETCH(double, y);
    TRChart c;
    setUpDefault(c);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // The signal's arguments are read as: in chart, modifiers, x, y. QCOMPARE on doubles compares
    // fuzzily, so the exact quotients in the data rows need not match bit for bit.
    QSignalSpy spy(&c, &TRChart::OnMouseMoveInChart);
    QTest::mouseMove(&c, pixel); // no button: arrives through mouse tracking
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toBool(), inChart);
    QCOMPARE(spy[0][2].toDouble(), x);
    QCOMPARE(spy[0][3].toDouble(), y);
}

void TstTRChart::pointerModifiersPassThrough()
{
    TRChart c;
    setUpDefault(c);
    QSignalSpy spy(&c, &TRChart::OnMouseMoveInChart);
    // The event is sent straight to the hidden chart, so no window or mouse tracking is involved;
    // only the Shift modifier must arrive in the signal.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), QPointF(100, 100), Qt::NoButton,
                     Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&c, &move);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][1].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
}

void TstTRChart::doubleClick_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("in the data area") << QPoint(500, 241);
    // (5, 495) lies in the bottom-left margin; the signal must fire there as well as in the data
    // area.
    QTest::newRow("in the margin") << QPoint(5, 495);
}

void TstTRChart::doubleClick()
{
    QFETCH(QPoint, pixel);
    TRChart c;
    setUpDefault(c);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QSignalSpy spy(&c, &TRChart::OnDblClick);
    QTest::mouseDClick(&c, Qt::LeftButton, {}, pixel);
    QCOMPARE(spy.size(), 1);
}

void TstTRChart::copyToClipboard()
{
    TRChart c;
    setUpDefault(c);
    c.setGridStyle(gsDotLines);
    run(c, "O");
    c.CopyToClipboard(false);
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), DefaultSize);
    QVERIFY2(firstDifference(copied, rendered(c)).isEmpty(), qPrintable(firstDifference(copied, rendered(c))));
    // The top-left pixel lies in the margin, so the copy must keep the margin colour when not in
    // black and white.
    QCOMPARE(QColor(copied.pixel(0, 0)), c.WindColor());
}

void TstTRChart::copyToClipboardBlackWhite()
{
    TRChart c;
    setUpDefault(c);
    run(c, "C blue M 0 0 L 30 0");
    // With true, the margin must turn white and the blue line black.
    c.CopyToClipboard(true);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(QColor(copied.pixel(0, 0)), QColor(Qt::white));
    QCOMPARE(QColor(copied.pixel(500, 241)), QColor(Qt::black));
}

void TstTRChart::batchedMatchesNaive_data()
{
    QTest::addColumn<QString>("program");

    // With ranges of 0..934 and 0..442 over a 934 x 442 pixel frame, each unit is one pixel step,
    // so points can be put on exact pixels or half pixels. The rows cover the cases where
    // consecutive items might be merged into one draw: runs that continue, reverse or shrink,
    // changes inside a run, extreme coordinates and ShowGraf between items.
    const QString unit = "X 0 934 Y 0 442 "; // one pixel per unit
    QTest::newRow("shallow line") << "M 0 0 L 30 2";
    QTest::newRow("steep line") << "M 10 -7 L 11 7";
    QTest::newRow("45-degree lines") << unit + "M 100 100 L 300 300 L 500 100";
    QTest::newRow("straight continuation along a row") << unit + "M 100 100 L 110 100 L 111 100 L 200 100";
    QTest::newRow("reversal along a row") << unit + "M 100 100 L 200 100 L 150 100";
    QTest::newRow("column continuation, then reversal") << unit + "M 300 50 L 300 60 L 300 200 L 300 100";
    QTest::newRow("zero-length segment inside a run") << "M 5 1 L 5 1 L 10 2";
    QTest::newRow("one-point run") << "M 5 1 L 5 1";
    QTest::newRow("run shrinking to one pixel") << "M 5 1 L 5.001 1 L 5.002 1.0001";
    QTest::newRow("line-to first in the list") << "L 5 1 L 10 2";
    QTest::newRow("colour change inside a run") << "C blue M 0 0 L 10 3 C red L 20 -3 L 30 0";
    QTest::newRow("width change inside a run") << "M 0 0 L 10 3 W 1 L 20 -3 W 9 L 30 0";
    QTest::newRow("move inside a run") << "M 0 0 L 10 3 M 10 -3 L 20 0 L 25 5";
    QTest::newRow("points at half pixels") << unit + "M 10.5 20.5 L 11.5 21.5 L 400.5 100.5 L 401.5 300.5";
    QTest::newRow("points outside the data area") << "M -10 -10 L 40 10 L 15 20 L 15 -20";
    QTest::newRow("points beyond the pixel limit") << "M 0 0 L 1e9 1 L 15 -1e9 L -1e300 0";
    QTest::newRow("one-pixel pen paints zero-length lines") << "W 1 M 5 1 L 5 1 L 10 2 L 10.001 2 M 20 0 L 20 0";
    QTest::newRow("cosmetic pen") << "W 0 M 5 1 L 5 1 L 10 2 L 10.001 2";
    QTest::newRow("dash pen") << "P 2 M 0 0 L 10 3 L 20 -3 L 30 3";
    QTest::newRow("dense outline twice") << "O O";
    QTest::newRow("ShowGraf between items") << "C blue M 0 0 L 10 3 S L 20 -3 S C red L 30 0 S";
    QTest::newRow("ShowGraf after a move") << "M 0 0 L 10 3 M 10 -3 S L 20 0 S";
    QTest::newRow("outline after an earlier ShowGraf") << "O S O S M 0 0 S";
    QTest::newRow("grid under items") << "G O S C red M 0 0 L 30 1";
}

void TstTRChart::batchedMatchesNaive()
{
    QFETCH(QString, program);
    // A leading "G " asks for the dotted grid. It is removed because run() does not know that
    // step.
    const bool grid = program.startsWith("G ");
    if (grid)
        program.remove(0, 2);

    // Straight through render(), walking the whole list in batches.
    {
        TRChart c;
        setUpDefault(c);
        c.setGridStyle(grid ? gsDotLines : gsNone);
        run(c, program);
        const QImage naive = renderedNaive(c);
        const QString diff = firstDifference(rendered(c), naive);
        QVERIFY2(diff.isEmpty(), qPrintable("render: " + diff));
    }
    // At twice the pixel density, where a one-pixel pen is two device pixels.
    {
        TRChart c;
        setUpDefault(c);
        c.setGridStyle(grid ? gsDotLines : gsNone);
        run(c, program);
        // Renders at twice the pixel density, where a one-pixel pen is two device pixels, first in
        // batched mode and then, after the switch, naively.
        auto atDensity2 = [&] {
            QImage image(c.size() * 2, QImage::Format_RGB32);
            image.setDevicePixelRatio(2);
            QPainter p(&image);
            c.render(p, c.rect());
            return image;
        };
        const QImage batched = atDensity2();
        c.setNaiveRendering(true);
        const QString diff = firstDifference(batched, atDensity2());
        QVERIFY2(diff.isEmpty(), qPrintable("density 2: " + diff));
    }
    // On screen, through the cache, painting each ShowGraf's new items only.
    {
        TRChart c;
        setUpDefault(c);
        c.setGridStyle(grid ? gsDotLines : gsNone);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        run(c, program);
        // A non-empty cache shows that the picture really came through the cached path.
        QVERIFY(!c.cacheImageSize().isEmpty());
        const QImage screen = grabbed(c); // before the naive render drops the cache
        const QString diff = firstDifference(screen, renderedNaive(c));
        QVERIFY2(diff.isEmpty(), qPrintable("cached: " + diff));
    }
}

void TstTRChart::cachedMatchesDirectAtFractionalDensity_data()
{
    QTest::addColumn<qreal>("density");
    QTest::newRow("125 %") << qreal(1.25);
    QTest::newRow("150 %") << qreal(1.5);
    QTest::newRow("175 %") << qreal(1.75);
    QTest::newRow("200 %") << qreal(2);
}

// Rendering the shown widget into an image of another density goes through
// paintEvent and so through the cache, built at the image's density; it must
// match the direct paint, which never uses the cache.
void TstTRChart::cachedMatchesDirectAtFractionalDensity()
{
    QFETCH(qreal, density);
    TRChart c;
    setUpDefault(c);
    c.setGridStyle(gsDotLines);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    appendOutline(c);
    c.ShowGraf();

    auto image = [&] {
        QImage i((QSizeF(c.size()) * density).toSize(), QImage::Format_RGB32);
        i.setDevicePixelRatio(density);
        i.fill(Qt::red);
        return i;
    };
    QImage throughCache = image();
    // Goes through paintEvent via QWidget::render, since the chart's own render overload hides it.
    c.QWidget::render(&throughCache);
    QImage direct = image();
    {
        QPainter p(&direct);
        c.render(p, c.rect());
    }
    QVERIFY(!c.cacheImageSize().isEmpty());
    const QString diff = firstDifference(throughCache, direct);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// With a limit of 3, the move and two lines fill the list. A fourth item of either kind must
// throw, and the list and the picture must stay as they were.
void TstTRChart::capacityLimitRefusesItem()
{
    TRChart c;
    setUpDefault(c);
    c.setItemCapacityLimit(3);
    run(c, "C blue M 0 0 L 10 3 L 20 -3");
    const QImage before = rendered(c);
    try {
        c.DrawTo(30, 0);
        QFAIL("the fourth item was accepted");
    } catch (const ChartOutOfMemory &e) {
        QCOMPARE(QString(e.what()), QString("Out of memory"));
    }
    QVERIFY_THROWS_EXCEPTION(ChartOutOfMemory, c.MoveTo(30, 0));
    QCOMPARE(c.itemCount(), std::size_t(3));
    QCOMPARE(rendered(c), before);
}

// While allocations are set to fail, each DrawTo succeeds only if its item fits into storage the
// list already holds. The first item that needs new storage must be refused. The 100000 cap bounds
// the loop.
void TstTRChart::failedAllocationRefusesItem()
{
    TRChart c;
    setUpDefault(c);
    c.MoveTo(0, 0);
    // Append while allocations fail, until an item needs new storage.
    int accepted = 0;
    for (bool refused = false; !refused && accepted < 100000;) {
        g_failAllocations = true;
        try {
            c.DrawTo(accepted * 0.001, 1);
        } catch (const ChartOutOfMemory &) {
            refused = true;
        }
        // Reset straight after each attempt, so the test's own code, which also allocates, is
        // never affected.
        g_failAllocations = false;
        accepted += !refused;
    }
    QVERIFY(accepted < 100000);
    // The extra item is the initial MoveTo.
    QCOMPARE(c.itemCount(), std::size_t(accepted) + 1);

    TRChart same;
    setUpDefault(same);
    same.MoveTo(0, 0);
    for (int i = 0; i < accepted; ++i)
        same.DrawTo(i * 0.001, 1);
    // The refused item must leave no trace: the picture equals that of a chart given only the
    // accepted items.
    QCOMPARE(rendered(c), rendered(same));

    c.DrawTo(30, 0); // with memory back, the list grows again
    QCOMPARE(c.itemCount(), std::size_t(accepted) + 2);
}

void TstTRChart::tallChartCachesOnlyVisiblePart()
{
    QWidget window;
    window.resize(1004, 612);
    TRChart c(&window);
    setUpDefault(c);
    c.setGridStyle(gsDotLines);
    c.setGeometry(0, 0, 1004, 100000);
    QCOMPARE(c.height(), 100000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    run(c, "O S");
    const QSize cache = c.cacheImageSize();
    QVERIFY(!cache.isEmpty());
    // The cache must cover no more than the visible window (612 rows) and the frame's 935 columns
    // (50..984), even though the chart is 100000 pixels tall.
    QVERIFY2(cache.height() <= 612 && cache.width() <= 935,
             qPrintable(QString("%1 x %2").arg(cache.width()).arg(cache.height())));

    // What is visible is right: the top frame, the outline just under it.
    const QImage shown = window.grab().toImage();
    QCOMPARE(QColor(shown.pixel(500, 20)), QColor(Qt::black));
    // The outline starts at (0, 7.5), which maps to the top-left frame corner (50, 20), so the
    // pixel just inside that corner is blue.
    QCOMPARE(QColor(shown.pixel(51, 21)), QColor(Qt::blue));
    QVERIFY(c.cacheImageSize().height() <= 612);
}

void TstTRChart::keepsMinimumSize()
{
    TRChart c;
    c.resize(100, 50);
    // Requested 100 x 50, the chart keeps 150 x 80.
    QCOMPARE(c.size(), QSize(150, 80));
}

// Programs run on a shown chart after "O S" (one outline shown), as the
// window and its handlers drive it; each leaves a picture that must be the
// naive one, whatever layers it went through.
static void pictureChanges()
{
    QTest::addColumn<QString>("steps");

    QTest::newRow("the outline as shown") << "";
    QTest::newRow("a second outline shown") << "O S";
    QTest::newRow("new items in another colour") << "C red M 0 0 L 30 3 S";
    QTest::newRow("items shown in several steps") << "C red M 0 0 L 10 3 S L 20 -3 S M 25 0 L 25 7 S";
    QTest::newRow("grid on after the outline") << "grid-on";
    QTest::newRow("grid on, then off") << "grid-on grid-off";
    QTest::newRow("grid on, then more items") << "grid-on O S C red M 0 0 L 30 1 S";
    QTest::newRow("chart colour changed") << "grid-on chart-colour yellow";
    QTest::newRow("grid colour changed") << "grid-on grid-colour red";
    QTest::newRow("frame, scale and margin colours changed")
        << "frame-colour red scale-colour green wind-colour cyan";
    QTest::newRow("horizontal range changed") << "grid-on X 0 40";
    QTest::newRow("vertical range changed") << "Y -10 10";
    // Qt repaints a resized widget later; under a hold it is at once.
    QTest::newRow("chart resized") << "grid-on size 900 420";
    QTest::newRow("chart resized under a hold") << "grid-on hold size 900 420 release";
    QTest::newRow("margins changed") << "margins 60 30 25 50";
    QTest::newRow("cleared") << "clear";
    QTest::newRow("cleared, grid on, outline again") << "clear grid-on O S";
    QTest::newRow("a Length keystroke's steps under a hold")
        << "hold size 1004 495 X 0 30.5 clear release";
    QTest::newRow("a Diameter keystroke's steps under a hold")
        << "hold size 1004 518 Y -7.75 7.75 clear release";
    QTest::newRow("a held range change with the outline kept") << "hold X 0 35 release";
    QTest::newRow("nested holds") << "hold hold X 0 35 release grid-on release";
    QTest::newRow("translucent items") << "C #80ff0000 M 0 -5 L 30 -5 S";
    QTest::newRow("translucent items under a grid change") << "C #80ff0000 M 0 -5 L 30 -5 S grid-on";
    // Blending one translucent item over another on a layer, then the layer
    // over this background, rounds otherwise than blending them in turn.
    const QString crossing = "chart-colour #267627 C #9206f3f5 M 0 -5 L 30 -5 C #1854c64c M 15 -7 L 15 7 S";
    QTest::newRow("translucent items over each other") << crossing;
    QTest::newRow("translucent items over each other, grid on") << crossing + " grid-on";
    QTest::newRow("translucent items, cleared, opaque again")
        << "C #80ff0000 M 0 -5 L 30 -5 S clear grid-on O S";
}

void TstTRChart::screenMatchesNaive_data() { pictureChanges(); }

// Run again under QT_SCALE_FACTOR by CTest, so that the screen itself is at
// 125, 150 and 200 %.
void TstTRChart::screenMatchesNaive()
{
    QFETCH(QString, steps);
    TRChart c;
    setUpDefault(c);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    const QString program = "O S " + steps;
    run(c, program);
    const qreal density = c.devicePixelRatioF();
    // What each step repainted at once is on the screen, no event processed.
    const QImage screen = onScreen(c);
    const QImage grab = grabbed(c);
    c.CopyToClipboard(false);
    const QImage copy = clipboardImage();
    QCoreApplication::processEvents();
    const QImage screenAfterEvents = onScreen(c);

    const QImage naive = naiveAt(program, density);
    QString diff;
    // Rows whose tag ends in "resized" skip the immediate screen check, because that repaint only
    // happens later. "chart resized under a hold" does not end that way, so it is checked at once.
    if (!QString(QTest::currentDataTag()).endsWith("resized")) {
        diff = firstDifference(screen, naive);
        QVERIFY2(diff.isEmpty(), qPrintable("screen: " + diff));
    }
    diff = firstDifference(grab, naive);
    QVERIFY2(diff.isEmpty(), qPrintable("grab: " + diff));
    diff = firstDifference(copy, naiveAt(program, 1));
    QVERIFY2(diff.isEmpty(), qPrintable("clipboard: " + diff));
    diff = firstDifference(screenAfterEvents, naive);
    QVERIFY2(diff.isEmpty(), qPrintable("screen after the events: " + diff));
}

void TstTRChart::pictureMatchesNaiveAtDensity_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qreal>("density");
    // Each pair is a row-name stem and its steps. Rows are named like "grid on at 125 %", from
    // int(1.25 * 100).
    const QString steps[][2] = {
        {"grid on", "grid-on"},
        {"grid colour", "grid-on grid-colour red"},
        {"more items", "grid-on C red M 0 0 L 30 3 S"},
        {"range", "grid-on X 0 40"},
        {"cleared, outline again", "clear grid-on O S"},
        {"translucent items, grid on", "C #80ff0000 M 0 -5 L 30 -5 S grid-on"},
    };
    for (const auto &[name, program] : steps)
        for (qreal density : {1.0, 1.25, 1.5, 2.0})
            QTest::addRow("%s at %d %%", qPrintable(name), int(density * 100)) << program << density;
}

// A hidden chart keeps its picture at the density it was last painted at,
// so each change is recomposed (or re-rendered) at that density.
void TstTRChart::pictureMatchesNaiveAtDensity()
{
    QFETCH(QString, steps);
    QFETCH(qreal, density);
    TRChart c;
    setUpDefault(c);
    run(c, "O S");
    // The first pass through paintEvent builds the kept picture at this density. The steps must
    // then update it at that density.
    throughPictureAt(c, density);
    QVERIFY(!c.cacheImageSize().isEmpty());
    run(c, steps);
    const QImage picture = throughPictureAt(c, density);
    const QString diff = firstDifference(picture, naiveAt("O S " + steps, density));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// "none" means the change redraws no item, "new" only the items it added, and "all" every item in
// the list.
void TstTRChart::itemsRenderedByChange_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("rendered"); // "none", "new" or "all"

    QTest::newRow("grid on") << "grid-on" << "none";
    QTest::newRow("grid on and off") << "grid-on grid-off" << "none";
    QTest::newRow("chart colour") << "chart-colour yellow" << "none";
    QTest::newRow("grid colour") << "grid-on grid-colour red" << "none";
    QTest::newRow("frame, scale and margin colours") << "frame-colour red scale-colour red wind-colour red"
                                                    << "none";
    QTest::newRow("clear") << "clear" << "none";
    QTest::newRow("Length keystroke under a hold") << "hold size 1004 495 X 0 30.5 clear release" << "none";
    QTest::newRow("Diameter keystroke under a hold") << "hold size 1004 518 Y -7.75 7.75 clear release"
                                                     << "none";
    QTest::newRow("another outline shown") << "O S" << "new";
    QTest::newRow("two ShowGraf, one list") << "O S S" << "new";
    QTest::newRow("a range change") << "X 0 40" << "all";
    QTest::newRow("two range ends under a hold") << "hold X 1 40 release" << "all";
    QTest::newRow("resize") << "size 900 420" << "all";
}

// What a change costs in items painted, its deferred paints included.
void TstTRChart::itemsRenderedByChange()
{
    QFETCH(QString, steps);
    QFETCH(QString, rendered);
    TRChart c;
    setUpDefault(c);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    run(c, "O O S");
    QCoreApplication::processEvents();
    const std::size_t before = c.itemCount();
    const std::size_t start = c.renderedItemCount();
    run(c, steps);
    // The copy is included so that any items it redraws count toward the change's cost.
    c.CopyToClipboard(false);
    QCoreApplication::processEvents();
    // Guarded because clearing shrinks the list, which would otherwise make an unsigned difference
    // wrap around.
    const std::size_t added = c.itemCount() > before ? c.itemCount() - before : 0;
    const std::size_t want = rendered == "none" ? 0 : rendered == "new" ? added : c.itemCount();
    QCOMPARE(c.renderedItemCount() - start, want);
}

void TstTRChart::holdRepaintsOnceAtTheEnd_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("whole"); // else the data area only; no paint when neither

    QTest::newRow("ranges, size and clear: the whole chart") << "size 1004 495 X 0 30.5 clear" << true;
    QTest::newRow("clear alone: the data area") << "clear" << false;
    QTest::newRow("ShowGraf: the data area") << "O S" << false;
}

void TstTRChart::holdRepaintsOnceAtTheEnd()
{
    QFETCH(QString, steps);
    QFETCH(bool, whole);
    TRChart c;
    setUpDefault(c);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    run(c, "O S");
    QCoreApplication::processEvents();
    PaintLog log(&c);
    {
        // Two nested holds: releasing the inner one must paint nothing, and releasing the outer
        // one must paint exactly once, over the whole chart or only the data area depending on
        // what changed.
        const TRChart::RepaintHold outer(c);
        {
            const TRChart::RepaintHold inner(c);
            run(c, steps);
        }
        QCOMPARE(log.rects.size(), 0);
    }
    QCOMPARE(log.rects.size(), 1); // at once: no events were processed
    QCOMPARE(log.rects.front(), whole ? c.rect() : c.dataArea());
    const QImage screen = onScreen(c);
    const QString diff = firstDifference(screen, naiveAt("O S " + steps, c.devicePixelRatioF()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    log.rects.clear();
    { const TRChart::RepaintHold nothingChanged(c); }
    QCOMPARE(log.rects.size(), 0);
}

// A copy of a chart taller than its window cannot come from the kept
// picture, which holds only the visible part; it is painted afresh.
void TstTRChart::copyOfTallChartMatchesNaive()
{
    QWidget window;
    window.resize(1004, 612);
    TRChart c(&window);
    setUpDefault(c);
    c.setGridStyle(gsDotLines);
    c.setGeometry(0, 0, 1004, 2008);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    run(c, "O S");
    QVERIFY(c.cacheImageSize().height() <= 612);
    c.CopyToClipboard(false);
    // The twin starts without a grid, so "grid-on" is prepended to match this chart's setup. The
    // reference is rendered at the chart's full 1004 x 2008 size, at density 1.
    const QString diff = firstDifference(clipboardImage(), naiveAt("grid-on O S", 1, c.size()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstTRChart)
#include "tst_trchart.moc"
