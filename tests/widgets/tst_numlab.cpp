/*
 * Checks the TNumLab read-out widget under the C locale with a fixed Tahoma 11 font: the text it
 * makes from a value and precision, when it gives way to the overflow indicator, and where the
 * caption, lowered box, number and unit land in a grabbed image. inkIn finds the bounding box of
 * ink pixels in a region, and the pixel tests compare against it. Further tests cover repainting
 * only on a changed value, staying out of the focus chain, box edges scaling cleanly at fractional
 * device pixel ratios, and text contrast on dark button faces.
 */
#include "TNumLab.h"
#include "BetweenEdits.h"
#include "ScaledPicture.h"
#include "TestSupport.h"
#include "TextContrast.h"

#include <QtTest>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Bounding box of ink pixels; every edge stays -1 while none has been found.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
    // left is set on the first ink pixel and never returns below zero, so it alone tells whether
    // any was seen.
    bool any() const { return left >= 0; }
};

// Scans r inclusively, so QRect(0, 0, 35, h) covers columns 0 to 34, up to the box outline at 35.
Ink inkIn(const QImage &img, const QRect &r)
{
    Ink ink;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (isInk(img.pixel(x, y))) {
                // The ternaries seed left and top from the first hit; right and bottom can start
                // from qMax against -1 because pixel coordinates are never negative.
                ink.left = ink.left < 0 ? x : qMin(ink.left, x);
                ink.right = qMax(ink.right, x);
                ink.top = ink.top < 0 ? y : qMin(ink.top, y);
                ink.bottom = qMax(ink.bottom, y);
            }
    return ink;
}

} // namespace

class TstNumLab : public QObject {
    Q_OBJECT

private slots:
    void init();
    void displayText_data();
    void displayText();
    void overflowThreshold();
    void layout();
    void overflowClippedToBox();
    void repaintsAtOnceOnlyOnChange();
    void takesNoFocus();
    void boxOnWholeDevicePixels_data();
    void boxOnWholeDevicePixels();
    void readableOnDarkFace_data();
    void readableOnDarkFace();
};

// Fixes the decimal point to '.' so the expected strings hold on any system locale.
void TstNumLab::init() { QLocale::setDefault(QLocale::c()); }

void TstNumLab::displayText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("expected");

    QTest::newRow("starts at zero") << 0.0 << 1 << "0.0";
    QTest::newRow("one decimal") << 7.5 << 1 << "7.5";
    QTest::newRow("pointer left of chart") << -3.21 << 1 << "-3.2";
    // -0.04 rounds to 0.0, which is shown without a minus sign.
    QTest::newRow("small negative has no sign") << -0.04 << 1 << "0.0";
    QTest::newRow("tie on exact value away from zero") << -2.25 << 1 << "-2.3";
    // 0.15 is stored a hair below 0.15, so it rounds down to 0.1, while 0.05 is stored a hair
    // above and rounds up.
    QTest::newRow("double just below a tie") << 0.15 << 1 << "0.1";
    QTest::newRow("double just above a tie") << 0.05 << 1 << "0.1";
    QTest::newRow("more decimals") << 12.345 << 2 << "12.35";
    // A number too wide for the box is shown as the default indicator, nine asterisks.
    QTest::newRow("far too wide") << 123456789.5 << 1 << "*********";
    QTest::newRow("huge") << 1e300 << 1 << "*********";
}

void TstNumLab::displayText()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    TNumLab label;
    label.setFont(tahoma11());
    label.setPrecision(precision);
    label.setValue(value);
    QTEST(label.displayText(), "expected");
}

// The indicator replaces a text only once it is wider than LabelWidth - 6.
void TstNumLab::overflowThreshold()
{
    TNumLab label;
    label.setFont(tahoma11());
    label.setValue(-88.8);
    // With the box 6 px wider than the text, "-88.8" still fits; 1 px less and the indicator takes
    // over.
    const int width = QFontMetrics(tahoma11()).horizontalAdvance(QStringLiteral("-88.8"));
    label.setLabelWidth(width + 6);
    QCOMPARE(label.displayText(), QStringLiteral("-88.8"));
    label.setLabelWidth(width + 5);
    QCOMPARE(label.displayText(), QStringLiteral("*********"));
}

void TstNumLab::layout()
{
    TNumLab label;
    label.setFont(tahoma11());
    // At 120 px wide the grey box outline sits at columns 35 and 86, leaving 35 px for the caption
    // and 33 for the unit.
    label.resize(120, 21);
    label.setLeftText(QStringLiteral("X"));
    label.setRightText(QStringLiteral("cm"));
    const QImage img = label.grab().toImage();
    const int h = img.height();
    const QRgb face = label.palette().color(QPalette::Button).rgb();
    const QRgb grey = qRgb(0x80, 0x80, 0x80);

    for (int y = 0; y < h; ++y) {
        QCOMPARE(img.pixel(34, y), face);
        QCOMPARE(img.pixel(35, y), grey);
        QCOMPARE(img.pixel(86, y), grey);
        QCOMPARE(img.pixel(87, y), face);
    }
    for (int x = 35; x < 87; ++x) {
        QCOMPARE(img.pixel(x, 0), grey);
        QCOMPARE(img.pixel(x, h - 1), grey);
    }
    // Just inside the outline, the left column is dark and the right one white, giving the lowered
    // edge.
    QVERIFY(qGray(img.pixel(36, h / 2)) < 0x60);
    QCOMPARE(img.pixel(85, h / 2), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(40, 3), face); // the box is button face too
    QCOMPARE(img.pixel(0, 0), face);
    QCOMPARE(img.pixel(119, h - 1), face);

    const Ink x = inkIn(img, QRect(0, 0, 35, h));
    QVERIFY(x.any());
    // The caption's ink ends a few pixels before the box, at column 27 to 29.
    QVERIFY2(x.right < 30 && x.right >= 27, qPrintable(QString::number(x.right)));
    const Ink cm = inkIn(img, QRect(87, 0, 33, h));
    QVERIFY2(cm.left >= 92 && cm.left <= 94, qPrintable(QString::number(cm.left)));

    // "0.0" centred in the box, horizontally and vertically.
    const Ink number = inkIn(img, QRect(37, 2, 48, h - 4));
    QVERIFY(number.any());
    const int leftGap = number.left - 35, rightGap = 86 - number.right;
    QVERIFY2(qAbs(leftGap - rightGap) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(leftGap).arg(rightGap)));
    const int topGap = number.top, bottomGap = h - 1 - number.bottom;
    // Vertical centring is allowed 3 px of slack, more than the 1 px horizontally, since the glyph
    // ink is not symmetric about the text's centre line.
    QVERIFY2(qAbs(topGap - bottomGap) <= 3, qPrintable(QStringLiteral("%1 vs %2").arg(topGap).arg(bottomGap)));
    // Columns 30 to 34 and 87 to 91 stay bare, the gaps between the box and the caption and unit.
    QVERIFY(!inkIn(img, QRect(30, 0, 5, h)).any());
    QVERIFY(!inkIn(img, QRect(87, 0, 5, h)).any());
}

void TstNumLab::overflowClippedToBox()
{
    TNumLab label;
    label.setFont(tahoma11());
    // The 18-character indicator is far wider than the box, so its ink must be clipped at the
    // outline.
    label.setOverflowIndicator(QStringLiteral("##################"));
    label.resize(120, 21);
    label.setValue(1e12);
    QCOMPARE(label.displayText(), QStringLiteral("##################"));
    const QImage img = label.grab().toImage();
    const int h = img.height();
    QVERIFY(!inkIn(img, QRect(0, 0, 35, h)).any());
    QVERIFY(!inkIn(img, QRect(87, 0, 33, h)).any());
    const Ink ink = inkIn(img, QRect(37, 2, 48, h - 4));
    // The clipped indicator fills the box's inner width from about column 39 to 82.
    QVERIFY2(ink.left <= 39 && ink.right >= 82, qPrintable(QStringLiteral("%1..%2").arg(ink.left).arg(ink.right)));
    for (int y = 0; y < h; ++y) {
        QCOMPARE(img.pixel(35, y), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(img.pixel(86, y), qRgb(0x80, 0x80, 0x80));
    }
}

void TstNumLab::repaintsAtOnceOnlyOnChange()
{
    TNumLab label;
    label.setFont(tahoma11());
    label.resize(120, 21);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QCoreApplication::processEvents();
    PaintLog paints(&label);

    // 0 equals the starting value, so nothing is repainted.
    label.setValue(0);
    QCOMPARE(paints.rects.size(), 0);
    label.setValue(12.3);
    // The paint happens inside setValue itself, not from a queued update.
    QCOMPARE(paints.rects.size(), 1); // before any event loop runs
    label.setValue(12.3);
    QCOMPARE(paints.rects.size(), 1);
    label.setValue(-7.5);
    QCOMPARE(paints.rects.size(), 2);
}

void TstNumLab::takesNoFocus()
{
    BetweenEdits<TNumLab> window;
    // BetweenEdits places the label between two line edits, so Tab from the first must skip it.
    const auto [before, label, after] = window.widgets();
    QVERIFY(window.showActive());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    // Clicking the label leaves focus where it was.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(after->hasFocus());
}

void TstNumLab::boxOnWholeDevicePixels_data()
{
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0})
        QTest::newRow(QByteArray::number(ratio) + "x") << ratio;
}

// The label X as the window places it: outline and lowered edge at any
// ratio are the 1x ones scaled.
void TstNumLab::boxOnWholeDevicePixels()
{
    QFETCH(qreal, ratio);
    TNumLab label;
    label.setFont(tahoma11());
    label.resize(114, 23);
    label.setLeftText(QStringLiteral("X"));
    label.setRightText(QStringLiteral("cm"));
    label.setValue(7.5);

    const QImage one = renderAt(label, 1);
    // At this 114 x 23 size the box's left outline still sits at column 35 at 1x.
    QCOMPARE(one.pixel(35, 11), qRgb(0x80, 0x80, 0x80));
    const QImage scaled = renderAt(label, ratio);
    // The scaled render is compared with the 1x one in a band around the box's edges; an empty
    // string means no fault was found.
    const QString fault = firstScalingFault(one, scaled, ratio, boxEdgeBand(label.boxRect()));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TstNumLab::readableOnDarkFace_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("box");

    const QPalette grey = darkPalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xee));
    // An invalid QColor leaves ColorLabBakG unset, so the box takes the palette's face.
    QTest::newRow("dark grey theme") << grey << QColor();
    QTest::newRow("black face") << darkPalette(Qt::black, Qt::white) << QColor();
    QTest::newRow("dark face, dim theme text") << darkPalette(QColor(0x30, 0x30, 0x40), QColor(0x50, 0x50, 0x50))
                                               << QColor();
    // A box colour of its own must survive the dark theme, as the check at 255 confirms.
    QTest::newRow("box of its own keeps its text") << grey << QColor(Qt::white);
    QTest::newRow("default light theme") << QPalette() << QColor();
}

// Caption, number and unit stand out from what they are drawn on.
void TstNumLab::readableOnDarkFace()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, box);
    TNumLab label;
    label.setPalette(palette);
    label.ColorLabBakG = box;
    label.setFont(tahoma11());
    label.resize(114, 23);
    label.setLeftText(QStringLiteral("X"));
    label.setRightText(QStringLiteral("cm"));
    label.setValue(-12.5);
    const QImage img = renderAt(label, 1);

    QCOMPARE(img.pixel(0, 0), palette.color(QPalette::Button).rgb());
    // The caption, the inside of the box and the unit, each checked for at least the 4.5:1
    // contrast that WCAG asks of normal text.
    const QRect areas[] = {QRect(0, 0, 30, 23), QRect(37, 2, 48, 19), QRect(92, 0, 22, 23)};
    for (const QRect &area : areas) {
        const double contrast = textContrast(img, area);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(area.x()).arg(contrast)));
    }
    if (box.isValid())
        QCOMPARE(img.pixel(40, 3), box.rgb());
}

QTEST_MAIN(TstNumLab)
#include "tst_numlab.moc"
