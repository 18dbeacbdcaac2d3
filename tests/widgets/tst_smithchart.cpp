// The Smith chart as a person reads it: where its points land on the
// picture, the SWR circle's size, the read-out under the pointer and from
// the keys, what a screen reader is told, and its curves under a dark theme.

#include "SmithChart.h"
#include "SmithGeometry.h"
#include "TextContrast.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

using smith::Complex;

// Registers the types so they can serve as QTest data columns.
Q_DECLARE_METATYPE(Complex)
Q_DECLARE_METATYPE(SmithCurve::Kind)

namespace {

// Pure red, used only for the marker, so its pixels can be told from the blue curve and the grid.
const QColor MarkerRed(220, 0, 0);
// An infinite resistance is an open circuit.
constexpr double Inf = std::numeric_limits<double>::infinity();

// A fixed white base and black text keep the pixel checks independent of the platform theme.
QPalette lightPalette()
{
    QPalette p;
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    return p;
}

// Loose thresholds also catch the marker's antialiased edge pixels.
bool isMarkerRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 70 && qBlue(c) < 70; }

// The centre of the pixels of one colour; (-1, -1) when there are none.
QPointF centroid(const QImage &image, bool (*match)(QRgb))
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixel(x, y))) {
                // Adding 0.5 measures from pixel centres, matching the coordinates pixelOf
                // returns.
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

// A chart of one curve with a red marker on its only sample.
void showOnePoint(SmithChart &chart, SmithCurve::Kind kind, Complex value)
{
    // The curve is a single sample at frequency 10, and the marker is set at that same frequency,
    // so the red dot lands on that sample.
    chart.setPalette(lightPalette());
    chart.resize(420, 460);
    chart.setReference(50);
    chart.setCurves({{QStringLiteral("point"), QColor(0, 0, 255), kind, {{10, value}}}});
    chart.setMarkers({{10, QString(), MarkerRed}});
}

// A sweep whose third point is Z = 100 Ω, SWR 2 against 50 Ω.
std::vector<SmithSample> fivePoints()
{
    // Against 50 Ω the reflections' sizes are about 0.56, 0.16, 0.33, 0.24 and 0.63, so the 14.10
    // MHz point lies closest to the centre, as descriptionTellsExtremesAndMarkers expects.
    return {{14.0, {20, -30}}, {14.1, {40, -10}}, {14.2, {100, 0}}, {14.3, {60, 25}}, {14.4, {30, 60}}};
}

} // namespace

class tst_SmithChart : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void reflection_data();
    void reflection();
    void pointLandsWhereItsReflectionSays_data();
    void pointLandsWhereItsReflectionSays();
    void swrCircleHasItsRadius_data();
    void swrCircleHasItsRadius();
    void pointerReadsTheNearestPoint_data();
    void pointerReadsTheNearestPoint();
    void keysStepAlongTheFirstCurve_data();
    void keysStepAlongTheFirstCurve();
    void cursorKeepsItsFrequencyAsTheSweepFillsIn();
    void descriptionTellsExtremesAndMarkers();
    void curvesReadUnderADarkTheme();
    void denseCurveKeepsItsShape();
};

void tst_SmithChart::reflection_data()
{
    QTest::addColumn<Complex>("z");
    QTest::addColumn<Complex>("gamma");
    // Each row fits (Z - 50)/(Z + 50): 100 Ω gives 50/150 = 1/3, and 25 Ω gives -25/75 = -1/3.
    QTest::newRow("the reference is the centre") << Complex(50, 0) << Complex(0, 0);
    QTest::newRow("a short is -1") << Complex(0, 0) << Complex(-1, 0);
    QTest::newRow("an open is +1") << Complex(Inf, 0) << Complex(1, 0);
    QTest::newRow("inductive reactance of R0 is +j") << Complex(0, 50) << Complex(0, 1);
    QTest::newRow("capacitive reactance of R0 is -j") << Complex(0, -50) << Complex(0, -1);
    QTest::newRow("twice the reference is a third") << Complex(100, 0) << Complex(1.0 / 3, 0);
    QTest::newRow("half the reference is minus a third") << Complex(25, 0) << Complex(-1.0 / 3, 0);
}

void tst_SmithChart::reflection()
{
    QFETCH(Complex, z);
    QFETCH(Complex, gamma);
    const Complex got = smith::reflectionOf(z, 50);
    QVERIFY2(std::abs(got - gamma) < 1e-12, qPrintable(QStringLiteral("%1%2j").arg(got.real()).arg(got.imag())));
    // The open has no finite impedance to recover, so only the other rows are checked both ways.
    if (std::isfinite(z.real()))
        QVERIFY(std::abs(smith::impedanceOf(gamma, 50) - z) < 1e-9);
}

void tst_SmithChart::pointLandsWhereItsReflectionSays_data()
{
    QTest::addColumn<SmithCurve::Kind>("kind");
    QTest::addColumn<Complex>("value");
    QTest::addColumn<Complex>("gamma");
    using K = SmithCurve::Kind;
    QTest::newRow("50 ohms at the centre") << K::Impedance << Complex(50, 0) << Complex(0, 0);
    QTest::newRow("a short at the left end") << K::Impedance << Complex(0, 0) << Complex(-1, 0);
    QTest::newRow("an open at the right end") << K::Impedance << Complex(Inf, 0) << Complex(1, 0);
    QTest::newRow("an open given as reflection") << K::Reflection << Complex(1, 0) << Complex(1, 0);
    QTest::newRow("an inductance on the circle's top") << K::Impedance << Complex(0, 50) << Complex(0, 1);
    QTest::newRow("a capacitance on the circle's bottom") << K::Impedance << Complex(0, -50) << Complex(0, -1);
    // The expected position is taken from reflectionOf itself, so this row checks the drawing, not
    // the formula.
    QTest::newRow("a reactance elsewhere on the circle")
        << K::Impedance << Complex(0, 120) << smith::reflectionOf({0, 120}, 50);
}

void tst_SmithChart::pointLandsWhereItsReflectionSays()
{
    QFETCH(SmithCurve::Kind, kind);
    QFETCH(Complex, value);
    QFETCH(Complex, gamma);
    SmithChart chart;
    showOnePoint(chart, kind, value);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    // The circle lies centred across the widget, a short left and an open
    // right, inductance above.
    const QPointF centre = chart.pixelOf(0.0);
    // pixelOf takes a reflection coefficient, so 0 is the chart centre.
    QCOMPARE(centre.x(), chart.width() / 2.0);
    const double radius = chart.pixelOf(1.0).x() - centre.x();
    QVERIFY(radius > 150);
    QCOMPARE(chart.pixelOf(-1.0), centre - QPointF(radius, 0));
    // Positive imaginary parts are drawn upward, against the screen's downward y axis.
    QCOMPARE(chart.pixelOf(Complex(0, 1)), centre - QPointF(0, radius));

    const QImage picture = chart.grab().toImage();
    const QPointF dot = centroid(picture, isMarkerRed);
    // The imaginary part is negated for the same flip; the dot must lie within 1.5 px of this
    // point.
    const QPointF want = centre + QPointF(gamma.real(), -gamma.imag()) * radius;
    QVERIFY2(
        QLineF(dot, want).length() < 1.5,
        qPrintable(QStringLiteral("dot at %1,%2, want %3,%4").arg(dot.x()).arg(dot.y()).arg(want.x()).arg(want.y())));
}

void tst_SmithChart::swrCircleHasItsRadius_data()
{
    QTest::addColumn<double>("swr");
    QTest::addColumn<double>("reflection");
    QTest::newRow("SWR 2 at a third") << 2.0 << 1.0 / 3;
    QTest::newRow("SWR 3 at a half") << 3.0 << 0.5;
    QTest::newRow("SWR 1.5 at a fifth") << 1.5 << 0.2;
}

void tst_SmithChart::swrCircleHasItsRadius()
{
    QFETCH(double, swr);
    QFETCH(double, reflection);
    SmithChart chart;
    chart.setPalette(lightPalette());
    chart.resize(420, 460);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The chart draws an SWR 2 circle by default.
    QCOMPARE(chart.swrCircle(), 2.0);
    // SWR 1 has a reflection of 0, so this image serves as the chart without a visible circle.
    chart.setSwrCircle(1);
    const QImage without = chart.grab().toImage();
    chart.setSwrCircle(swr);
    const QImage with = chart.grab().toImage();

    // What the circle adds lies at its radius: the median distance of the
    // changed pixels from the centre, away from its label at the lower right.
    const QPointF centre = chart.pixelOf(0.0);
    const double radius = chart.pixelOf(1.0).x() - centre.x();
    std::vector<double> distances;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y) && (x < centre.x() || y < centre.y()))
                distances.push_back(QLineF(centre, QPointF(x + 0.5, y + 0.5)).length());
    QVERIFY(distances.size() > 50);
    // The median ignores stray changed pixels that a mean would count; radius is |Γ| = (SWR -
    // 1)/(SWR + 1), for example 3 gives 2/4 = 0.5.
    std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
    QVERIFY2(std::abs(distances[distances.size() / 2] - reflection * radius) < 1.5,
             qPrintable(QString::number(distances[distances.size() / 2] / radius)));
}

void tst_SmithChart::pointerReadsTheNearestPoint_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QString>("readOut");
    const QString third = QStringLiteral("14.20 MHz: Z = 100.0 + j0 \u03a9, SWR 2.00");
    QTest::newRow("on the point") << QPointF(0, 0) << third;
    // A 3 px offset is still picked up as the third point, which sits at pixelOf(1/3) because its
    // Γ is 1/3; 25 px away nothing is, and the read-out keeps its idle text.
    QTest::newRow("a few pixels off") << QPointF(3, -3) << third;
    QTest::newRow("far off") << QPointF(25, 25) << QString();
}

void tst_SmithChart::pointerReadsTheNearestPoint()
{
    QFETCH(QPointF, offset);
    QFETCH(QString, readOut);
    SmithChart chart;
    chart.setPalette(lightPalette());
    chart.resize(420, 460);
    chart.setCurves({{QStringLiteral("sweep"), QColor(0, 0, 255), SmithCurve::Kind::Impedance, fivePoints()}});
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QString idle = chart.readOut();
    QTest::mouseMove(&chart, (chart.pixelOf(1.0 / 3) + offset).toPoint());
    // The mouse move is handled through the event loop, so the comparison retries until it takes
    // effect.
    QTRY_COMPARE(chart.readOut(), readOut.isEmpty() ? idle : readOut);
    QCOMPARE(chart.readOutLabel()->text(), chart.readOut());
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(chart.readOutLabel());
    QVERIFY(read);
    // The read-out label's accessible name follows its text, so a screen reader hears the same
    // words.
    QCOMPARE(read->text(QAccessible::Name), chart.readOut());
}

void tst_SmithChart::keysStepAlongTheFirstCurve_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("frequency");
    QTest::newRow("Right starts at the lowest") << QList<int>{Qt::Key_Right} << 0 << QStringLiteral("14.00 MHz");
    // With no cursor yet, Right starts at the first sample and Left at the last; Up steps like
    // Right and Down like Left.
    QTest::newRow("Left starts at the highest") << QList<int>{Qt::Key_Left} << 4 << QStringLiteral("14.40 MHz");
    QTest::newRow("three steps up") << QList<int>{Qt::Key_Right, Qt::Key_Up, Qt::Key_Right} << 2
                                    << QStringLiteral("14.20 MHz");
    QTest::newRow("End then back one") << QList<int>{Qt::Key_End, Qt::Key_Down} << 3 << QStringLiteral("14.30 MHz");
    // At the last sample, Right and PageUp leave the cursor at index 4.
    QTest::newRow("no step past the end")
        << QList<int>{Qt::Key_End, Qt::Key_Right, Qt::Key_PageUp} << 4 << QStringLiteral("14.40 MHz");
    QTest::newRow("Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0 << QStringLiteral("14.00 MHz");
}

void tst_SmithChart::keysStepAlongTheFirstCurve()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, index);
    QFETCH(QString, frequency);
    SmithChart chart;
    chart.resize(420, 460);
    // Only the first curve has a cursor.
    chart.setCurves({{QStringLiteral("sweep"), QColor(0, 0, 255), SmithCurve::Kind::Impedance, fivePoints()},
                     {QStringLiteral("other"), QColor(255, 0, 0), SmithCurve::Kind::Impedance, {{1, {5, 5}}}}});
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy moved(&chart, &SmithChart::cursorIndexChanged);
    for (int key : keys)
        QTest::keyClick(&chart, Qt::Key(key));
    QCOMPARE(chart.cursorIndex(), index);
    // The last emission of cursorIndexChanged carries the final index.
    QCOMPARE(moved.last().at(0).toInt(), index);
    // With two curves the read-out names the curve; the one-curve read-outs in the other tests
    // carry no name.
    QVERIFY2(chart.readOut().startsWith(frequency + QStringLiteral(" (sweep): Z = ")), qPrintable(chart.readOut()));
}

void tst_SmithChart::cursorKeepsItsFrequencyAsTheSweepFillsIn()
{
    SmithChart chart;
    chart.resize(420, 460);
    chart.setCurves({{QStringLiteral("sweep"), QColor(0, 0, 255), SmithCurve::Kind::Impedance, fivePoints()}});
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setCursorIndex(2);
    std::vector<SmithSample> more = fivePoints();
    // Both new samples come after the original five in the vector but fall between them in
    // frequency.
    more.push_back({14.05, {30, -20}});
    more.push_back({14.15, {70, -5}});
    chart.setCurves({{QStringLiteral("sweep"), QColor(0, 0, 255), SmithCurve::Kind::Impedance, more}});
    // Ordered by frequency, 14.00, 14.05, 14.10, 14.15 and 14.20 put the cursor's 14.20 MHz sample
    // at index 4, so the cursor follows the frequency, not the old index 2.
    QCOMPARE(chart.cursorIndex(), 4);
    QVERIFY2(chart.readOut().startsWith(QStringLiteral("14.20 MHz: Z = 100.0")), qPrintable(chart.readOut()));
}

void tst_SmithChart::descriptionTellsExtremesAndMarkers()
{
    SmithChart chart;
    chart.setCurves({{QStringLiteral("sweep"), QColor(0, 0, 255), SmithCurve::Kind::Impedance, fivePoints()}});
    // The 3.5 MHz marker lies outside the 14.0 to 14.4 MHz sweep, so it has no point to describe.
    chart.setMarkers({{14.2, QStringLiteral("resonance"), QColor()}, {3.5, QStringLiteral("entered"), QColor()}});
    const QString words = chart.accessibleDescription();
    // The extremes are written with two decimals and a true minus sign, U+2212, while marker lines
    // use one decimal and add the SWR.
    QVERIFY2(words.contains(QStringLiteral("sweep, 5 points: from 14.00 MHz: Z = 20.00 \u2212 j30.00 \u03a9")),
             qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("to 14.40 MHz: Z = 30.00 + j60.00 \u03a9")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("closest to the centre at 14.10 MHz")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("Marker resonance at 14.20 MHz: Z = 100.0 + j0 \u03a9, SWR 2.00")),
             qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("Marker entered: off the curve")), qPrintable(words));
    // The default SWR 2 circle is described too.
    QVERIFY(words.contains(QStringLiteral("SWR 2")));
    QCOMPARE(chart.accessibleName(), QStringLiteral("Smith chart"));
}

void tst_SmithChart::curvesReadUnderADarkTheme()
{
    SmithChart chart;
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    chart.setPalette(dark);
    chart.resize(420, 460);
    // A dark blue that would all but vanish on the dark base as it is.
    chart.setCurves({{QStringLiteral("sweep"),
                      QColor(0, 40, 140),
                      SmithCurve::Kind::Reflection,
                      {{1, {-0.5, 0}}, {2, {0.5, 0.0}}}}});
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QImage picture = chart.grab().toImage();
    // The curve's pixels are the only blue ones: the best of them reads.
    double best = 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            if (qBlue(c) > qRed(c) + 20)
                best = std::max(best, wcagContrast(c, dark.color(QPalette::Base).rgb()));
        }
    // Demands at least 3:1, the WCAG contrast for graphics, from the curve's best pixel.
    QVERIFY2(best >= 3, qPrintable(QString::number(best)));
}

void tst_SmithChart::denseCurveKeepsItsShape()
{
    // Ten thousand points on most of the SWR 4 circle, a fraction of a
    // pixel apart: what is drawn follows the circle, no chord across it.
    SmithChart chart;
    chart.setPalette(lightPalette());
    chart.resize(420, 460);
    chart.setSwrCircle(1);
    std::vector<SmithSample> circle;
    // The points span 1.8π, which leaves a 36 degree gap; a line drawn back across that gap would
    // show as a chord.
    constexpr int n = 10001;
    for (int i = 0; i < n; ++i)
        circle.push_back({1.0 + i, std::polar(0.6, 1.8 * M_PI * i / (n - 1))});
    chart.setCurves({{QStringLiteral("circle"), QColor(0, 0, 255), SmithCurve::Kind::Reflection, circle}});
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QImage picture = chart.grab().toImage();
    const QPointF centre = chart.pixelOf(0.0);
    const double radius = 0.6 * (chart.pixelOf(1.0).x() - centre.x());
    // The legend in the top-left corner also carries the curve's blue and is left out of the
    // check.
    const QRectF legend(0, 0, 120, 40);
    const auto blue = [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (blue(picture.pixel(x, y)) && !legend.contains(x, y)) {
                const double off = QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() - radius;
                // Every blue pixel outside the legend must lie within 2.5 px of the circle.
                QVERIFY2(std::abs(off) < 2.5, qPrintable(QStringLiteral("%1,%2 is %3 px off").arg(x).arg(y).arg(off)));
            }
    // The 31 checkpoints spaced along the drawn arc must each have a blue pixel within 2 px, so
    // the curve runs the full length of the arc.
    for (int k = 0; k <= 30; ++k) {
        const QPointF on = chart.pixelOf(std::polar(0.6, 1.8 * M_PI * k / 30));
        bool found = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                found = found || blue(picture.pixel(int(on.x()) + dx, int(on.y()) + dy));
        QVERIFY2(found, qPrintable(QString::number(k)));
    }
}

QTEST_MAIN(tst_SmithChart)
#include "tst_smithchart.moc"
