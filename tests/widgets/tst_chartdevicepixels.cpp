// The chart on a device with more pixels than the widget has: its points go
// to the device's own pixels, and every way of getting the picture (the
// screen, grab(), a render into an image) shows the same one.
#include "ImageDifference.h"
#include "TRChart.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <qpa/qplatformbackingstore.h>

#include <QBackingStore>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

Q_DECLARE_METATYPE(Qt::Orientation)

namespace {

constexpr QSize ChartSize(1004, 502);

// One data unit per widget pixel: x = 0 on column 50, y = 0 on row 462.
void setUpUnitChart(TRChart &c)
{
    c.setMargins(50, 20, 20, 40);
    c.resize(ChartSize);
    c.Scale1X().setRangeHigh(934);
    c.Scale1Y().setRangeLow(0);
    c.Scale1Y().setRangeHigh(442);
}

// The designer's default chart (Diameter 15, Length 30) and its outline's
// upper run: a quarter cosine in points 0.001 cm apart.
double upperRun(double x) { return 7.5 * std::cos(x * 90 / 30 * 0.017453292519943295769); }

void drawUpperRun(TRChart &c)
{
    c.setMargins(50, 20, 20, 40);
    c.resize(ChartSize);
    c.Scale1X().setRangeHigh(30);
    c.Scale1Y().setRangeLow(-7.5);
    c.Scale1Y().setRangeHigh(7.5);
    c.setDataColor(Qt::blue);
    c.MoveTo(0, 7.5);
    for (int i = 1; i <= 22500; ++i)
        c.DrawTo(i * 0.001, upperRun(i * 0.001));
    c.ShowGraf();
}

// Short lines, each a quarter of a pixel further along than the one before,
// across (Horizontal: lines along rows, stepping down the rows) or along the
// columns.
constexpr int Steps = 9;
double stepOffset(int k) { return 200 + k / 4.0; }
int stepAlong(int k) { return 100 + 40 * k; } // where line k starts, in data units

void drawSteps(TRChart &c, Qt::Orientation lines)
{
    for (int k = 0; k < Steps; ++k) {
        if (lines == Qt::Horizontal) {
            c.MoveTo(stepAlong(k), stepOffset(k));
            c.DrawTo(stepAlong(k) + 20, stepOffset(k));
        } else {
            c.MoveTo(stepOffset(k), stepAlong(k));
            c.DrawTo(stepOffset(k), stepAlong(k) + 20);
        }
    }
    c.ShowGraf();
}

QImage blankAt(QSize size, qreal ratio)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::red);
    return image;
}

QImage flat(QImage image)
{
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The one paint routine straight into an image: no kept picture involved.
QImage directAt(const TRChart &c, qreal ratio)
{
    QImage image = blankAt(c.size(), ratio);
    {
        QPainter p(&image);
        c.render(p, c.rect());
    }
    return flat(image);
}

// Through paintEvent and the kept picture, as grab() renders.
QImage throughPictureAt(TRChart &c, qreal ratio)
{
    QImage image = blankAt(c.size(), ratio);
    c.QWidget::render(&image);
    return flat(image);
}

// What the window system has been given to show, in device pixels.
QImage onScreen(TRChart &c)
{
    QImage image = flat(c.backingStore()->handle()->toImage());
    return image.copy(QRect(QPoint(0, 0), (QSizeF(c.size()) * c.devicePixelRatioF()).toSize()));
}

// The first device row (Horizontal) or column of `colour` across the middle
// of line k.
int leadingEdge(const QImage &image, Qt::Orientation lines, int k, qreal ratio, QRgb colour)
{
    const int middle = int(std::floor((50 + stepAlong(k) + 10) * ratio));
    const int along = lines == Qt::Horizontal ? middle : int(std::floor((462 - stepAlong(k) - 10) * ratio));
    // From just inside the frame.
    const int extent = lines == Qt::Horizontal ? image.height() : image.width();
    for (int i = int(std::ceil((lines == Qt::Horizontal ? 21 : 51) * ratio)); i < extent; ++i) {
        const QRgb c = lines == Qt::Horizontal ? image.pixel(along, i) : image.pixel(i, along);
        if (c == colour)
            return i;
    }
    return -1;
}

// Where line k's centre lies on the device grid: the nearest device pixel to
// its exact position, halves to the even one.
int deviceCentre(Qt::Orientation lines, int k, qreal ratio)
{
    const double widget = lines == Qt::Horizontal ? 462 - stepOffset(k) : 50 + stepOffset(k);
    return int(std::nearbyint(widget * ratio));
}

void addRatios()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("100 %") << qreal(1);
    QTest::newRow("150 %") << qreal(1.5);
    QTest::newRow("200 %") << qreal(2);
}

} // namespace

class TstChartDevicePixels : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void pointsLandOnDevicePixels_data();
    void pointsLandOnDevicePixels();
    void outlineFollowsTheCurveToADevicePixel_data() { addRatios(); }
    void outlineFollowsTheCurveToADevicePixel();
    void everyPathShowsOnePicture_data() { addRatios(); }
    void everyPathShowsOnePicture();
    void screenGrabAndCopyAgree();
};

void TstChartDevicePixels::pointsLandOnDevicePixels_data()
{
    QTest::addColumn<Qt::Orientation>("lines");
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        QTest::addRow("rows at %d %%", int(ratio * 100)) << Qt::Horizontal << ratio;
        QTest::addRow("columns at %d %%", int(ratio * 100)) << Qt::Vertical << ratio;
    }
}

// Lines a quarter pixel apart move as their centres do on the device grid:
// at 200 % by one device pixel per half pixel, not two at every whole one;
// at 100 % as they always have.
void TstChartDevicePixels::pointsLandOnDevicePixels()
{
    QFETCH(Qt::Orientation, lines);
    QFETCH(qreal, ratio);
    TRChart c;
    setUpUnitChart(c);
    drawSteps(c, lines);
    const QImage image = directAt(c, ratio);
    const QRgb black = qRgb(0, 0, 0);
    const int first = leadingEdge(image, lines, 0, ratio, black);
    QVERIFY(first >= 0);
    std::vector<int> edges;
    for (int k = 0; k < Steps; ++k) {
        const int edge = leadingEdge(image, lines, k, ratio, black);
        edges.push_back(edge);
        const int moved = (lines == Qt::Horizontal ? -1 : 1) * (edge - first);
        const int want = std::abs(deviceCentre(lines, k, ratio) - deviceCentre(lines, 0, ratio));
        QVERIFY2(moved == want, qPrintable(QString("line %1: moved %2 device pixels, not %3").arg(k).arg(moved).arg(want)));
    }
    if (ratio == 2) {
        // Both parities: the lines are not a 1x picture's pixels doubled.
        const bool odd = std::any_of(edges.begin(), edges.end(), [&](int e) { return (e - first) % 2 != 0; });
        QVERIFY(odd);
    }
}

// The top edge of the outline's upper run against the exact curve: with its
// points on device pixels it is within one device pixel everywhere; from
// whole widget pixels it would stray by up to one and a half at 200 %.
void TstChartDevicePixels::outlineFollowsTheCurveToADevicePixel()
{
    QFETCH(qreal, ratio);
    TRChart c;
    drawUpperRun(c);
    const QImage image = directAt(c, ratio);
    const QRgb blue = qRgb(0, 0, 255);
    const double penHalf = 4 * ratio / 2;
    double worst = 0;
    // Columns of x = 5 to 20 cm, where the run lies clear of the frame.
    for (int col = int(std::ceil((50 + 934 * 5 / 30.0) * ratio)); col < int((50 + 934 * 20 / 30.0) * ratio); ++col) {
        const double x = ((col + 0.5) / ratio - 50) * 30 / 934;
        const double slope = -7.5 * std::numbers::pi / 60 * std::sin(x * std::numbers::pi / 60) * (442 / 15.0) / (934 / 30.0);
        const double centre = (20 + (7.5 - upperRun(x)) * 442 / 15) * ratio;
        const double exactTop = centre - penHalf * std::sqrt(1 + slope * slope);
        int top = -1;
        for (int row = int((20 + 1) * ratio); row < image.height() && top < 0; ++row)
            if (image.pixel(col, row) == blue)
                top = row;
        QVERIFY2(top >= 0, qPrintable(QString("no outline in device column %1").arg(col)));
        worst = std::max(worst, std::abs(top - exactTop));
    }
    QVERIFY2(worst <= 1, qPrintable(QString("the top edge strays %1 device pixels").arg(worst)));
}

// Through the kept picture, as the screen and grab() go, and straight
// through the paint routine: the same device pixels. The clipboard copy is
// the control's own size, the picture at 100 %.
void TstChartDevicePixels::everyPathShowsOnePicture()
{
    QFETCH(qreal, ratio);
    TRChart c;
    drawUpperRun(c);
    const QImage direct = directAt(c, ratio);
    QString diff = firstDifference(throughPictureAt(c, ratio), direct);
    QVERIFY2(diff.isEmpty(), qPrintable("picture: " + diff));
    QVERIFY(!c.cacheImageSize().isEmpty());
    // New items on the kept picture are painted onto it alone.
    c.setDataColor(Qt::red);
    c.MoveTo(3, -5);
    c.DrawTo(27.3, 4.1);
    c.ShowGraf();
    diff = firstDifference(throughPictureAt(c, ratio), directAt(c, ratio));
    QVERIFY2(diff.isEmpty(), qPrintable("picture after more items: " + diff));
    c.CopyToClipboard(false);
    diff = firstDifference(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), directAt(c, 1));
    QVERIFY2(diff.isEmpty(), qPrintable("clipboard: " + diff));
}

// Run by CTest on screens of 150 and 200 % as well (QT_SCALE_FACTOR).
void TstChartDevicePixels::screenGrabAndCopyAgree()
{
    TRChart c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    drawUpperRun(c);
    const qreal ratio = c.devicePixelRatioF();
    const QImage direct = directAt(c, ratio);
    QString diff = firstDifference(onScreen(c), direct);
    QVERIFY2(diff.isEmpty(), qPrintable("screen: " + diff));
    diff = firstDifference(flat(c.grab().toImage()), direct);
    QVERIFY2(diff.isEmpty(), qPrintable("grab: " + diff));
    c.CopyToClipboard(false);
    diff = firstDifference(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), directAt(c, 1));
    QVERIFY2(diff.isEmpty(), qPrintable("clipboard: " + diff));
}

QTEST_MAIN(TstChartDevicePixels)
#include "tst_chartdevicepixels.moc"
