// The analysis's three views and what is drawn over the sweep: a
// measurement and a matched sweep show in every view, in their own colours
// and named in the legends, and go with an empty vector; the keys switch
// the views; the Smith chart holds the sweep and its marks.

#include "AnalysisCharts.h"
#include "SmithChart.h"
#include "TextContrast.h"

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTabWidget>
#include <QtTest>

namespace {

using Setter = void (*)(AnalysisCharts &, const std::vector<electrical::NecPoint> &);

// The file name given here is the name the measurement must show under in each legend.
void setMeasured(AnalysisCharts &c, const std::vector<electrical::NecPoint> &points)
{
    c.setMeasurement(points, QStringLiteral("antenna.s1p"));
}

void setMatched(AnalysisCharts &c, const std::vector<electrical::NecPoint> &points) { c.setMatched(points); }

// A capacitor-like sweep far from 50 Ω, as the default element gives.
std::vector<electrical::NecPoint> sweep()
{
    std::vector<electrical::NecPoint> points;
    // Steps of 5 % from 1 to 30 MHz, about 70 points; X runs from −3000 Ω at 1 MHz to −100 Ω at 30
    // MHz.
    for (double f = 1; f <= 30; f *= 1.05)
        points.push_back({f, {2 + f, -3000 / f}, 1.0});
    return points;
}

// Near 50 Ω across the band, so that its SWR is drawn.
std::vector<electrical::NecPoint> nearFifty()
{
    std::vector<electrical::NecPoint> points;
    for (double f = 1; f <= 30; f *= 1.02)
        points.push_back({f, {40 + f, 30 - 2 * f}, 1.0});
    return points;
}

// Pixels of about this colour, as a line's antialiased core shows it.
int pixelsOf(const QImage &image, const QColor &colour)
{
    // Counts pixels whose squared RGB distance from the colour is under 900, i.e. within 30 in
    // Euclidean distance.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int dr = c.red() - colour.red(), dg = c.green() - colour.green(), db = c.blue() - colour.blue();
            n += dr * dr + dg * dg + db * db < 30 * 30;
        }
    return n;
}

QImage viewPicture(AnalysisCharts &charts, AnalysisCharts::View view)
{
    // Processing events lets the newly current view lay out and paint before it is grabbed.
    charts.setView(view);
    QCoreApplication::processEvents();
    return charts.views()->currentWidget()->grab().toImage();
}

// The names a chart's legend shows.
QStringList legendNames(const QChart *chart)
{
    QStringList names;
    // Only visible markers count, and none at all while the legend is hidden.
    for (const QLegendMarker *m : chart->legend()->markers())
        if (m->isVisible() && chart->legend()->isVisible())
            names << m->label();
    return names;
}

QChart *chartOf(const AnalysisCharts &charts, AnalysisCharts::View view)
{
    // Widget index int(view) follows the view enum; the cast is to a chart view, and it is only
    // called with Impedance and Swr.
    return static_cast<QChartView *>(charts.views()->widget(int(view)))->chart();
}

QStringList smithNames(const AnalysisCharts &charts)
{
    QStringList names;
    for (const SmithCurve &c : charts.smith()->curves())
        names << c.name;
    return names;
}

} // namespace

// Lets QFETCH carry the setter and the view through the test data.
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(AnalysisCharts::View)

class tst_AnalysisViews : public QObject {
    Q_OBJECT

private slots:
    // Run before each test; the C locale keeps number formats such as "12.50 MHz" fixed.
    void init() { QLocale::setDefault(QLocale::c()); }
    void overlayShowsInEveryViewAndGoes_data();
    void overlayShowsInEveryViewAndGoes();
    void overlayColoursReadOnLightAndDark();
    void keysSwitchTheViews_data();
    void keysSwitchTheViews();
    void smithHoldsTheSweepAndItsMarks();
};

void tst_AnalysisViews::overlayShowsInEveryViewAndGoes_data()
{
    QTest::addColumn<Setter>("set");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("name");
    QTest::newRow("measurement") << Setter(setMeasured) << AnalysisCharts::measurementColour()
                                 << QStringLiteral("antenna.s1p");
    QTest::newRow("matched sweep") << Setter(setMatched) << AnalysisCharts::matchedColour()
                                   << QStringLiteral("matched");
}

void tst_AnalysisViews::overlayShowsInEveryViewAndGoes()
{
    QFETCH(Setter, set);
    QFETCH(QColor, colour);
    QFETCH(QString, name);
    using View = AnalysisCharts::View;
    AnalysisCharts charts;
    charts.resize(700, 600);
    // The marker at 7.1 MHz and the 1–30 MHz band; the Smith chart's first marker is at 7.1.
    charts.reset(7.1, 1, 30);
    charts.setPoints(sweep(), 50);
    charts.show();
    QVERIFY(QTest::qWaitForWindowExposed(&charts));
    const View views[] = {View::Impedance, View::Swr, View::Smith};
    for (View v : views)
        QCOMPARE(pixelsOf(viewPicture(charts, v), colour), 0);

    set(charts, nearFifty());
    for (View v : views)
        QVERIFY2(pixelsOf(viewPicture(charts, v), colour) > 100, qPrintable(QString::number(int(v))));
    // One entry a sweep, whole: R, X and |Z| share its colour.
    QCOMPARE(legendNames(chartOf(charts, View::Impedance)).count(name), 1);
    QCOMPARE(legendNames(chartOf(charts, View::Swr)).count(name), 1);
    QVERIFY(smithNames(charts).contains(name));

    // A new sweep and another reference keep it, redrawn.
    charts.setPoints(sweep(), 75);
    QVERIFY(pixelsOf(viewPicture(charts, View::Swr), colour) > 100);
    QCOMPARE(charts.smith()->reference(), 75.0);

    set(charts, {});
    for (View v : views)
        QCOMPARE(pixelsOf(viewPicture(charts, v), colour), 0);
    QVERIFY(!legendNames(chartOf(charts, View::Impedance)).join(' ').contains(name));
    QVERIFY(!legendNames(chartOf(charts, View::Swr)).join(' ').contains(name));
    QVERIFY(!smithNames(charts).contains(name));
}

void tst_AnalysisViews::overlayColoursReadOnLightAndDark()
{
    // The sweep's line colours; the grey has zero saturation, so it is skipped in the hue check
    // below.
    const QColor sweepColours[] = {QColor(0, 90, 200), QColor(200, 40, 30), QColor(90, 90, 90), QColor(0, 140, 60),
                                   QColor(160, 0, 160)};
    for (const QColor &c : {AnalysisCharts::measurementColour(), AnalysisCharts::matchedColour()}) {
        // A contrast of at least 3 against both white and near-black backgrounds.
        QVERIFY(wcagContrast(c.rgb(), qRgb(255, 255, 255)) >= 3);
        QVERIFY(wcagContrast(c.rgb(), qRgb(30, 30, 30)) >= 3);
        // Apart in hue from each coloured line of the sweep, and no grey.
        QVERIFY(c.hsvSaturation() > 200);
        for (const QColor &s : sweepColours)
            if (s.hsvSaturation() > 0) {
                // Hue distance wraps round the circle: hues 350 and 10 give 340, then 360 − 340 =
                // 20, which falls short of 25.
                const int apart = std::abs(c.hsvHue() - s.hsvHue());
                QVERIFY2(std::min(apart, 360 - apart) >= 25, qPrintable(c.name() + ' ' + s.name()));
            }
    }
}

void tst_AnalysisViews::keysSwitchTheViews_data()
{
    using View = AnalysisCharts::View;
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<View>("view");
    QTest::newRow("Ctrl+3 shows the Smith chart") << int(Qt::Key_3) << int(Qt::ControlModifier) << View::Smith;
    QTest::newRow("Ctrl+2 shows the SWR") << int(Qt::Key_2) << int(Qt::ControlModifier) << View::Swr;
    QTest::newRow("Ctrl+1 shows the impedance") << int(Qt::Key_1) << int(Qt::ControlModifier) << View::Impedance;
    QTest::newRow("Alt+M shows the Smith chart") << int(Qt::Key_M) << int(Qt::AltModifier) << View::Smith;
    QTest::newRow("Alt+S shows the SWR") << int(Qt::Key_S) << int(Qt::AltModifier) << View::Swr;
    QTest::newRow("Alt+I shows the impedance") << int(Qt::Key_I) << int(Qt::AltModifier) << View::Impedance;
}

void tst_AnalysisViews::keysSwitchTheViews()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(AnalysisCharts::View, view);
    AnalysisCharts charts;
    charts.resize(700, 600);
    // Starts on a view other than the target, so the key must switch it.
    charts.setView(view == AnalysisCharts::View::Impedance ? AnalysisCharts::View::Smith
                                                           : AnalysisCharts::View::Impedance);
    charts.show();
    charts.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&charts));
    // Sent to the focused widget, where a key press would arrive; the charts widget itself if none
    // has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &charts, Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
    QCOMPARE(charts.view(), view);
    QVERIFY(charts.views()->currentWidget()->isVisible());
}

void tst_AnalysisViews::smithHoldsTheSweepAndItsMarks()
{
    AnalysisCharts charts;
    charts.reset(7.1, 1, 30);
    const auto points = sweep();
    charts.setPoints(points, 50);
    // Adds a resonance marker beside the entered one; clearing it with nullopt leaves only the 7.1
    // MHz marker.
    charts.setResonance(12.5);
    const SmithChart *smith = charts.smith();
    QCOMPARE(smith->curves().size(), std::size_t(1));
    QCOMPARE(smith->curves()[0].samples.size(), points.size());
    QVERIFY(smith->curves()[0].samples[3].value == points[3].z);
    QCOMPARE(smith->reference(), 50.0);
    QCOMPARE(smith->markers().size(), std::size_t(2));
    QCOMPARE(smith->markers()[0].frequency, 7.1);
    QCOMPARE(smith->markers()[1].frequency, 12.5);
    QVERIFY(smith->accessibleDescription().contains(QStringLiteral("Marker resonance 12.5 MHz at 12.50 MHz")));
    charts.setResonance(std::nullopt);
    QCOMPARE(smith->markers().size(), std::size_t(1));
    // Against an unusable reference no reflection is drawn, as no SWR is.
    charts.setPoints(points, std::numeric_limits<double>::quiet_NaN());
    QVERIFY(smith->accessibleDescription().contains(QStringLiteral("sweep: nothing drawn")));
}

QTEST_MAIN(tst_AnalysisViews)
#include "tst_analysisviews.moc"
