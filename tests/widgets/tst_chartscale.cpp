/*
 * Checks the chart's scale arithmetic against fixed expectations, row by row. scaleTicks picks
 * major and minor steps and positions for a range, gridPositions derives grid lines from those
 * ticks, and tickLabel and tickLabels turn majors into text in one shared form; the same texts are
 * then caught from a real TRChart render by a paint device that records only text. withLow and
 * withHigh keep ranges from collapsing, ScaleMap maps values to rounded pixels and back, and
 * FastPixelMap must match ScaleMap's pixel exactly, at 1x and at device densities.
 */
#include "ChartScale.h"
#include "TRChart.h"

#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <limits>

using namespace chart;

// Lets ScaleMap values travel in QTest data columns.
Q_DECLARE_METATYPE(chart::ScaleMap)

namespace {

QList<double> list(const std::vector<double> &v) { return QList<double>(v.begin(), v.end()); }

// Gives count values `step` apart, starting at `from`; steps(-6, 2, 7) is -6, -4, ..., 6.
QList<double> steps(double from, double step, int count)
{
    QList<double> out;
    for (int i = 0; i < count; ++i)
        out << from + i * step;
    return out;
}

// The sizes must be equal and each pair within 1e-12 relative to the expected value, or absolute
// below magnitude 1, since computed ticks such as 3 * 0.1 are not exact in binary.
bool sameValues(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-12 * std::max(1.0, std::fabs(b[i])))
            return false;
    return true;
}

// The default 1004 x 502 chart with margins 50/20/20/40.
ScaleMap xDefault() { return {{0, 30}, 50, 934, false}; }
ScaleMap yDefault() { return {{-7.5, 7.5}, 20, 442, true}; }

} // namespace


// A paint device that keeps the texts drawn on it, in order.
class TextRecorder : public QPaintDevice {
public:
    // Every text item drawn while painting, in drawing order.
    QStringList texts;

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // Reports a 1004 x 502 device at 96 dpi and ratio 1, the size the chart is resized to, so
    // layout matches the default window.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 1004;
        case PdmHeight: return 502;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    // Accepts every call and ignores all drawing except text, whose string it appends to the
    // owner's list.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder *owner) : m_owner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_owner->texts << item.text(); }
        Type type() const override { return User; }

    private:
        TextRecorder *m_owner;
    };
    // Mutable because paintEngine is const yet hands out a non-const pointer.
    mutable Engine m_engine{this};
};

class TstChartScale : public QObject {
    Q_OBJECT
private slots:
    // The C locale gives "." as the decimal point, as every expected label assumes.
    void init() { std::setlocale(LC_ALL, "C"); }

    void ticks_data();
    void ticks();
    void gridLeavesOutUpperEnd_data();
    void gridLeavesOutUpperEnd();
    void labels_data();
    void labels();
    void scaleLabels_data();
    void scaleLabels();
    void chartDrawsScaleLabels_data();
    void chartDrawsScaleLabels();
    void minRange_data();
    void minRange();
    void pixels_data();
    void pixels();
    void inverse_data();
    void inverse();
    void fastMapAgreesWithExact_data();
    void fastMapAgreesWithExact();
    void fastMapAgreesOnDevice_data();
    void fastMapAgreesOnDevice();
    void devicePixel_data();
    void devicePixel();
};

// Rows give the range, the expected step and minor step, the majors, and the first minor with the
// minor count. For radius -7.5..7.5 the minors run from -7.5 to 7.5 by 0.5, (15 / 0.5) + 1 = 31 of
// them, while majors at step 2 only reach -6..6.
void TstChartScale::ticks_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("minorStep");
    QTest::addColumn<QList<double>>("major");
    QTest::addColumn<double>("firstMinor");
    QTest::addColumn<int>("minorCount");

    QTest::newRow("length 0..30: step 10, minor 2") << 0.0 << 30.0 << 10.0 << 2.0
                                                     << steps(0, 10, 4) << 0.0 << 16;
    QTest::newRow("radius -7.5..7.5: step 2, minor 0.5") << -7.5 << 7.5 << 2.0 << 0.5
                                                          << steps(-6, 2, 7) << -7.5 << 31;
    QTest::newRow("start-up 0..90: step 20, minor 5") << 0.0 << 90.0 << 20.0 << 5.0
                                                       << steps(0, 20, 5) << 0.0 << 19;
    QTest::newRow("start-up -1..1: step 0.5, minor 0.1") << -1.0 << 1.0 << 0.5 << 0.1
                                                          << steps(-1, 0.5, 5) << -1.0 << 21;
    QTest::newRow("width 3 gives step 1") << 0.0 << 3.0 << 1.0 << 0.2 << steps(0, 1, 4) << 0.0 << 16;
    QTest::newRow("width 6: q at log10 2 keeps step 1") << 0.0 << 6.0 << 1.0 << 0.2
                                                        << steps(0, 1, 7) << 0.0 << 31;
    QTest::newRow("width 7: step 2") << 0.0 << 7.0 << 2.0 << 0.5 << steps(0, 2, 4) << 0.0 << 15;
    QTest::newRow("width 16: step 5") << 0.0 << 16.0 << 5.0 << 1.0 << steps(0, 5, 4) << 0.0 << 17;
    // log10(0.3 / 3) lies a hair below -1 in extended precision.
    QTest::newRow("width 0.3: q a hair below -1") << 0.0 << 0.3 << 0.1 << 0.02
                                                  << steps(0, 0.1, 4) << 0.0 << 16;
    // Majors land on multiples of 2 inside 1.3..8.7, so 2 to 8; minors of 0.5 run from 1.5 to 8.5,
    // fifteen of them.
    QTest::newRow("range not on a step") << 1.3 << 8.7 << 2.0 << 0.5 << steps(2, 2, 4) << 1.5 << 15;
    // step / 1000 is 0.01, so 0 and 30 stay majors although 0 lies below 0.005; minors take no
    // such slack, starting at 2 and ending at 30, 15 in all.
    QTest::newRow("majors within step/1000 outside the range, minors inside")
        << 0.005 << 30.005 << 10.0 << 2.0 << steps(0, 10, 4) << 2.0 << 15;
    QTest::newRow("reversed range ticks its span") << 30.0 << 0.0 << 10.0 << 2.0 << steps(0, 10, 4)
                                                   << 0.0 << 16;
}

void TstChartScale::ticks()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, step);
    QFETCH(double, minorStep);
    QFETCH(QList<double>, major);
    QFETCH(double, firstMinor);
    QFETCH(int, minorCount);

    const Ticks t = scaleTicks(low, high, 3);
    QCOMPARE(t.step, step);
    QCOMPARE(t.minorStep, minorStep);
    QVERIFY2(sameValues(list(t.major), major),
             qPrintable(QString("got %1 major ticks from %2").arg(t.major.size()).arg(t.major.empty() ? 0 : t.major[0])));
    QCOMPARE(int(t.minor.size()), minorCount);
    QCOMPARE(t.minor.front(), firstMinor);
}

// The grid is the minor ticks without the range's upper end: 0..30 has minors 0 to 30, so the grid
// stops at 28 with 15 lines; for 0..31 the last minor, 30, is below the end and stays, giving 16.
void TstChartScale::gridLeavesOutUpperEnd_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QList<double>>("grid");

    QTest::newRow("length 0..30: 0 to 28") << 0.0 << 30.0 << steps(0, 2, 15);
    QTest::newRow("radius -7.5..7.5: -7.5 to 7.0") << -7.5 << 7.5 << steps(-7.5, 0.5, 30);
    QTest::newRow("upper end off the ticks keeps the last tick") << 0.0 << 31.0 << steps(0, 2, 16);
}

void TstChartScale::gridLeavesOutUpperEnd()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QList<double>, grid);
    QVERIFY(sameValues(list(gridPositions(scaleTicks(low, high, 3), low, high)), grid));
}

// Decimals follow the width: one for 30 and 15, two for 2 and 0.3, none for 90 and 100, four for
// 0.01; very small or very large widths switch to exponent form, where zero is a plain "0".
void TstChartScale::labels_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("width 30: one decimal") << 0.0 << 30.0 << QStringList{"0.0", "10.0", "20.0", "30.0"};
    QTest::newRow("width 15: one decimal")
        << -7.5 << 7.5 << QStringList{"-6.0", "-4.0", "-2.0", "0.0", "2.0", "4.0", "6.0"};
    QTest::newRow("width 2: two decimals")
        << -1.0 << 1.0 << QStringList{"-1.00", "-0.50", "0.00", "0.50", "1.00"};
    QTest::newRow("width 90: none") << 0.0 << 90.0 << QStringList{"0", "20", "40", "60", "80"};
    QTest::newRow("width 100: none") << 0.0 << 100.0 << QStringList{"0", "20", "40", "60", "80", "100"};
    QTest::newRow("width 0.3: two decimals") << 0.0 << 0.3 << QStringList{"0.00", "0.10", "0.20", "0.30"};
    QTest::newRow("width 0.01: four decimals")
        << 0.0 << 0.01 << QStringList{"0.0000", "0.0020", "0.0040", "0.0060", "0.0080", "0.0100"};
    // 0 is a major of -1..29, and it must print as "0.0" with no minus sign.
    QTest::newRow("zero reached from below has no sign")
        << -1.0 << 29.0 << QStringList{"0.0", "10.0", "20.0"};
    QTest::newRow("width 1e-5: exponent form") << 0.0 << 1e-5 << QStringList{"0", "2.0E-6", "4.0E-6", "6.0E-6", "8.0E-6", "1.0E-5"};
    QTest::newRow("width 3e6: exponent form") << 0.0 << 3e6 << QStringList{"0", "1E6", "2E6", "3E6"};
    // A width of 1e6 at 1e9 keeps four mantissa decimals, so that neighbours differ: 1.0002E9,
    // 1.0004E9.
    QTest::newRow("large offset keeps its digits")
        << 1e9 << 1e9 + 1e6 << QStringList{"1.0000E9", "1.0002E9", "1.0004E9", "1.0006E9", "1.0008E9", "1.0010E9"};
}

void TstChartScale::labels()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QStringList, texts);
    const Ticks t = scaleTicks(low, high, 3);
    QStringList got;
    for (double v : t.major)
        got << QString::fromStdString(tickLabel(v, high - low, t));
    QCOMPARE(got, texts);
}

void TstChartScale::scaleLabels_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("Length 1000000: one decimal throughout")
        << 0.0 << 1e6 << QStringList{"0", "2.0E5", "4.0E5", "6.0E5", "8.0E5", "1.0E6"};
    QTest::newRow("Length 2000000: halves need one decimal")
        << 0.0 << 2e6 << QStringList{"0", "5.0E5", "1.0E6", "1.5E6", "2.0E6"};
    QTest::newRow("width 3e6: whole mantissas") << 0.0 << 3e6 << QStringList{"0", "1E6", "2E6", "3E6"};
    QTest::newRow("Diameter 2000000: symmetric")
        << -1e6 << 1e6 << QStringList{"-1.0E6", "-5.0E5", "0", "5.0E5", "1.0E6"};
    // Across 1e7 the mantissas keep two decimals, 9.50E6 as well as 1.05E7, so the step of 5e5
    // shows in each.
    QTest::newRow("ticks across a power of ten")
        << 9.5e6 << 1.15e7 << QStringList{"9.50E6", "1.00E7", "1.05E7", "1.10E7", "1.15E7"};
    QTest::newRow("large offset keeps its digits")
        << 1e9 << 1e9 + 1e6 << QStringList{"1.0000E9", "1.0002E9", "1.0004E9", "1.0006E9", "1.0008E9", "1.0010E9"};
    QTest::newRow("width 1e-4: one decimal throughout")
        << 0.0 << 1e-4 << QStringList{"0", "2.0E-5", "4.0E-5", "6.0E-5", "8.0E-5", "1.0E-4"};
    QTest::newRow("width 1e-5: one decimal throughout")
        << 0.0 << 1e-5 << QStringList{"0", "2.0E-6", "4.0E-6", "6.0E-6", "8.0E-6", "1.0E-5"};
    QTest::newRow("width 1e-4 about zero: whole mantissas")
        << -5e-5 << 5e-5 << QStringList{"-4E-5", "-2E-5", "0", "2E-5", "4E-5"};
    // Steps of 1e-8 at 1 need eight decimals, so each label shows its offset from 1.
    QTest::newRow("width 3e-8 at 1: offset digits")
        << 1.0 << 1.0 + 3e-8 << QStringList{"1.00000000E0", "1.00000001E0", "1.00000002E0", "1.00000003E0"};
    QTest::newRow("fixed point below 1e6") << 0.0 << 30.0 << QStringList{"0.0", "10.0", "20.0", "30.0"};
}

// Every label of a scale in one form: the list and each label alone agree.
void TstChartScale::scaleLabels()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QStringList, texts);
    const Ticks t = scaleTicks(low, high, 3);
    QStringList all, single;
    for (const std::string &text : tickLabels(t, high - low))
        all << QString::fromStdString(text);
    for (double v : t.major)
        single << QString::fromStdString(tickLabel(v, high - low, t));
    QCOMPARE(all, texts);
    QCOMPARE(single, texts);
}

void TstChartScale::chartDrawsScaleLabels_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Length 1000000") << 1e6 << QStringList{"0", "2.0E5", "4.0E5", "6.0E5", "8.0E5", "1.0E6"};
    QTest::newRow("Length 2000000") << 2e6 << QStringList{"0", "5.0E5", "1.0E6", "1.5E6", "2.0E6"};
    QTest::newRow("Length 30") << 30.0 << QStringList{"0.0", "10.0", "20.0", "30.0"};
}

// The chart itself puts a scale's labels on screen in that one form.
void TstChartScale::chartDrawsScaleLabels()
{
    QFETCH(double, length);
    QFETCH(QStringList, texts);
    // The y range is fixed at -7.5..7.5, so its labels are the same in every row.
    TRChart chart;
    chart.resize(1004, 502);
    chart.Scale1X().setRangeHigh(length);
    chart.Scale1Y().setRangeLow(-7.5);
    chart.Scale1Y().setRangeHigh(7.5);
    TextRecorder device;
    {
        QPainter p(&device);
        chart.render(p, chart.rect());
    }
    const QStringList vertical{"-6.0", "-4.0", "-2.0", "0.0", "2.0", "4.0", "6.0"};
    // The x labels are drawn first, then the y labels, and no other text reaches the device.
    QCOMPARE(device.texts, texts + vertical);
}

// Each row sets low or high on the starting range. When the new end lies on the other end or
// within 1e-10 inside it, the other end moves to keep exactly 1e-10 between them; an end set past
// the other is kept, giving a reversed range.
void TstChartScale::minRange_data()
{
    QTest::addColumn<bool>("setLow");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    // Starting range 0..30, MinRange 1e-10.
    QTest::newRow("low well inside") << true << 10.0 << 10.0 << 30.0;
    QTest::newRow("low beyond high is kept") << true << 40.0 << 40.0 << 30.0;
    QTest::newRow("low onto high pushes high up") << true << 30.0 << 30.0 << 30.0 + 1e-10;
    // 30 - 5e-11 is only 5e-11 below high, so high becomes 30 - 5e-11 + 1e-10 = 30 + 5e-11.
    QTest::newRow("low just below high pushes high up") << true << 30.0 - 5e-11 << 30.0 - 5e-11
                                                        << 30.0 - 5e-11 + 1e-10;
    QTest::newRow("high well inside") << false << 20.0 << 0.0 << 20.0;
    QTest::newRow("high below low is kept") << false << -5.0 << 0.0 << -5.0;
    QTest::newRow("high onto low pushes low down") << false << 0.0 << -1e-10 << 0.0;
}

void TstChartScale::minRange()
{
    QFETCH(bool, setLow);
    QFETCH(double, v);
    QFETCH(double, low);
    QFETCH(double, high);
    const Range start{0, 30};
    const Range r = setLow ? withLow(start, v, 1e-10) : withHigh(start, v, 1e-10);
    QCOMPARE(r.low, low);
    QCOMPARE(r.high, high);
}

// pixel rounds the exact position, halves to even, and clamps it to ±30000. x 10 lies at 50 + 10 *
// 934 / 30 = 361.33, so it maps to 361; y 0 lies at 20 + 7.5 * 442 / 15 = 241.
void TstChartScale::pixels_data()
{
    QTest::addColumn<ScaleMap>("map");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("pixel");

    QTest::newRow("x low on the left frame") << xDefault() << 0.0 << 50;
    QTest::newRow("x high on the right frame") << xDefault() << 30.0 << 984;
    QTest::newRow("x 10 rounds down from 361.33") << xDefault() << 10.0 << 361;
    QTest::newRow("y high on the top frame") << yDefault() << 7.5 << 20;
    QTest::newRow("y low on the bottom frame") << yDefault() << -7.5 << 462;
    QTest::newRow("y 0 in the middle") << yDefault() << 0.0 << 241;

    // With one unit per pixel from 50, 0.5 lies at 50.5 and goes to the even 50, 1.5 lies at 51.5
    // and goes to 52, and -51.5 lies at -1.5 and goes to -2.
    const ScaleMap unit{{0, 100}, 50, 100, false}; // one pixel per unit
    QTest::newRow("half rounds down to even") << unit << 0.5 << 50;
    QTest::newRow("half rounds up to even") << unit << 1.5 << 52;
    QTest::newRow("negative half to even") << unit << -51.5 << -2;
    QTest::newRow("just above a half rounds up") << unit << 0.5000001 << 51;
    QTest::newRow("far right clamps") << unit << 1e9 << 30000;
    QTest::newRow("far left clamps") << unit << -1e9 << -30000;
    QTest::newRow("infinity clamps") << unit << std::numeric_limits<double>::infinity() << 30000;
    QTest::newRow("NaN goes out of sight") << unit << std::numeric_limits<double>::quiet_NaN()
                                           << -30000;
    // Vertical maps count down from the high end: 99.5 lies at 20 + 0.5 = 20.5 and goes to the
    // even 20, and a value far below the range clamps at +30000.
    const ScaleMap down{{0, 100}, 20, 100, true};
    QTest::newRow("vertical half to even") << down << 99.5 << 20;
    QTest::newRow("vertical far below clamps") << down << -1e12 << 30000;
}

void TstChartScale::pixels()
{
    QFETCH(ScaleMap, map);
    QFETCH(double, value);
    QFETCH(int, pixel);
    QCOMPARE(map.pixel(value), pixel);
}

// value is the inverse of pixel without rounding, and it extrapolates into the margins: pixel 0 on
// x is -50 * 30 / 934.
void TstChartScale::inverse_data()
{
    QTest::addColumn<ScaleMap>("map");
    QTest::addColumn<double>("pixel");
    QTest::addColumn<double>("value");

    QTest::newRow("left frame is x low") << xDefault() << 50.0 << 0.0;
    QTest::newRow("right frame is x high") << xDefault() << 984.0 << 30.0;
    QTest::newRow("left margin is negative") << xDefault() << 0.0 << -50.0 * 30 / 934;
    QTest::newRow("right margin beyond high") << xDefault() << 1003.0 << 30 + 19.0 * 30 / 934;
    QTest::newRow("between pixels, not snapped") << xDefault() << 50.5 << 0.5 * 30 / 934;
    QTest::newRow("top frame is y high") << yDefault() << 20.0 << 7.5;
    QTest::newRow("bottom frame is y low") << yDefault() << 462.0 << -7.5;
    // On y, pixel 0 is 462 pixels above the low end, hence -7.5 + 462 * 15 / 442.
    QTest::newRow("top margin above y high") << yDefault() << 0.0 << -7.5 + 462.0 * 15 / 442;
    QTest::newRow("bottom margin below y low") << yDefault() << 501.0 << -7.5 - 39.0 * 15 / 442;
}

void TstChartScale::inverse()
{
    QFETCH(ScaleMap, map);
    QFETCH(double, pixel);
    QFETCH(double, value);
    QCOMPARE(map.value(pixel), value);
}

// Besides the default maps, rows try a range far from zero, a tiny range over 99980 pixels, a
// reversed range and an empty one.
void TstChartScale::fastMapAgreesWithExact_data()
{
    QTest::addColumn<ScaleMap>("map");

    QTest::newRow("default x") << xDefault();
    QTest::newRow("default y") << yDefault();
    QTest::newRow("one unit per pixel") << ScaleMap{{0, 100}, 50, 100, false};
    QTest::newRow("far from zero") << ScaleMap{{1e9, 1e9 + 1}, 50, 934, false};
    QTest::newRow("tiny range") << ScaleMap{{0, 1e-10}, 20, 99980, true};
    QTest::newRow("reversed range") << ScaleMap{{30, 0}, 50, 934, false};
    QTest::newRow("empty range") << ScaleMap{{5, 5}, 50, 934, false};
}

void TstChartScale::fastMapAgreesWithExact()
{
    QFETCH(ScaleMap, map);
    const FastPixelMap fast(map);
    // Values at and a hair around every half pixel, where rounding decides.
    for (int k = -1200; k <= 31000; k += (k < 1200 ? 1 : 997)) {
        const double half = map.value(k + 0.5);
        // Around each half pixel it tries the value itself, its two neighbouring doubles and
        // relative nudges of 1e-13, plus a whole pixel and a point 0.3 along.
        for (double v : {half, std::nextafter(half, -INFINITY), std::nextafter(half, INFINITY),
                         half * (1 + 1e-13), half * (1 - 1e-13), map.value(k), map.value(k + 0.3)}) {
            // Any mismatch fails at once and prints the value with 17 significant digits, so the
            // exact double can be reproduced.
            if (fast.pixel(v) != map.pixel(v))
                QFAIL(qPrintable(QString("value %1: %2 vs %3").arg(v, 0, 'g', 17).arg(fast.pixel(v)).arg(map.pixel(v))));
        }
    }
}

void TstChartScale::fastMapAgreesOnDevice_data()
{
    QTest::addColumn<ScaleMap>("map");
    QTest::addColumn<double>("density");

    for (double density : {1.25, 1.5, 2.0}) {
        QTest::addRow("default x at %g", density) << xDefault() << density;
        QTest::addRow("default y at %g", density) << yDefault() << density;
        QTest::addRow("far from zero at %g", density) << ScaleMap{{1e9, 1e9 + 1}, 50, 934, false} << density;
        QTest::addRow("reversed range at %g", density) << ScaleMap{{30, 0}, 50, 934, false} << density;
    }
}

// Values at and a hair around every half device pixel, and out to the
// limit, which lies as many pixels out as at 1x.
void TstChartScale::fastMapAgreesOnDevice()
{
    QFETCH(ScaleMap, map);
    QFETCH(double, density);
    const FastPixelMap fast(map, density);
    // There are density times as many device pixels, so k goes to 62000, past the ±60000 limit at
    // density 2, with single steps up to 2400.
    for (int k = -1200; k <= 62000; k += (k < 2400 ? 1 : 997)) {
        // The value at device half pixel k + 0.5, found through the widget-pixel inverse by
        // dividing by density.
        const double half = map.value((k + 0.5) / density);
        for (double v : {half, std::nextafter(half, -INFINITY), std::nextafter(half, INFINITY),
                         half * (1 + 1e-13), half * (1 - 1e-13), map.value(k / density)}) {
            if (fast.pixel(v) != map.devicePixel(v, density))
                QFAIL(qPrintable(QString("value %1: %2 vs %3").arg(v, 0, 'g', 17).arg(fast.pixel(v)).arg(map.devicePixel(v, density))));
        }
    }
}

// The device pixel is 50 + v times density, rounded half to even: 10.25 at 2 gives 120.5, so 120;
// 10 + 2/3 at 1.5 gives 91 exactly.
void TstChartScale::devicePixel_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("density");
    QTest::addColumn<int>("pixel");

    // One unit per pixel from column 50: value v lies at 50 + v.
    QTest::newRow("whole pixel at 2") << 10.0 << 2.0 << 120;
    QTest::newRow("half pixel at 2 is a device pixel") << 10.5 << 2.0 << 121;
    QTest::newRow("quarter pixel at 2 rounds half to even, down") << 10.25 << 2.0 << 120;
    QTest::newRow("three quarters at 2 rounds half to even, up") << 10.75 << 2.0 << 122;
    QTest::newRow("two thirds at 1.5 is a device pixel") << 10.0 + 2 / 3.0 << 1.5 << 91;
    QTest::newRow("at 1 as ever: half to even") << 10.5 << 1.0 << 60;
    // The clamp scales with density: 30000 widget pixels are 60000 device pixels at 2.
    QTest::newRow("beyond the limit at 2: as many pixels out as at 1") << 1e9 << 2.0 << 60000;
    QTest::newRow("NaN at 2: out of sight") << double(NAN) << 2.0 << -60000;
}

void TstChartScale::devicePixel()
{
    QFETCH(double, value);
    QFETCH(double, density);
    QFETCH(int, pixel);
    const ScaleMap unit{{0, 100}, 50, 100, false};
    QCOMPARE(unit.devicePixel(value, density), pixel);
    // The fast map built for the same density must give the same device pixel.
    QCOMPARE(FastPixelMap(unit, density).pixel(value), pixel);
}

QTEST_MAIN(TstChartScale)
#include "tst_chartscale.moc"
