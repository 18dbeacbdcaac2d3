/*
 * Checks two functions from TemplateLayout.h: localePaper, which picks a paper size for a locale,
 * and layoutTemplate, which tiles the drawing of an element of given length and diameter over
 * sheets of that paper. The two tiling tests read one data table, so each case is checked both for
 * coverage and for how neighbouring tiles meet. Coverage means the frame, scale bar and title
 * block fit inside the blank margin, the windows together hold the element plus DrawingMargin, and
 * no row or column could be dropped.
 */
#include "TemplateLayout.h"

#include <QtTest>

#include <algorithm>

class tst_TemplateLayout : public QObject {
    Q_OBJECT

private slots:
    void paperFollowsTheLocale_data();
    void paperFollowsTheLocale();
    void tilesCoverTheDrawing_data();
    void tilesCoverTheDrawing();
    void neighboursShareTheirMarks_data() { tilesCoverTheDrawing_data(); }
    void neighboursShareTheirMarks();
};

void tst_TemplateLayout::paperFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    // Of these locales only the United States row expects Letter; the other three, the C locale
    // included, expect A4.
    QTest::newRow("United States: Letter") << QLocale(QLocale::English, QLocale::UnitedStates) << QPageSize::Letter;
    QTest::newRow("United Kingdom: A4") << QLocale(QLocale::English, QLocale::UnitedKingdom) << QPageSize::A4;
    QTest::newRow("Norway: A4") << QLocale(QLocale::NorwegianBokmal, QLocale::Norway) << QPageSize::A4;
    QTest::newRow("C locale: A4") << QLocale::c() << QPageSize::A4;
}

void tst_TemplateLayout::paperFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QPageSize::PageSizeId, paper);
    QCOMPARE(localePaper(locale).id(), paper);
}

void tst_TemplateLayout::tilesCoverTheDrawing_data()
{
    QTest::addColumn<double>("lengthMm");
    QTest::addColumn<double>("diameterMm");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("default element on A4") << 300.0 << 150.0 << QPageSize::A4 << 1 << 2 << QPageLayout::Portrait;
    QTest::newRow("default element on Letter") << 300.0 << 150.0 << QPageSize::Letter << 1 << 2
                                               << QPageLayout::Portrait;
    QTest::newRow("small element on one sheet") << 100.0 << 50.0 << QPageSize::A4 << 1 << 1
                                                << QPageLayout::Portrait;
    // Here the 250 mm diameter runs down the sheets, so the tiles stack into two rows of one
    // turned sheet each.
    QTest::newRow("wide element, turned sheets") << 200.0 << 250.0 << QPageSize::A4 << 2 << 1
                                                 << QPageLayout::Landscape;
    QTest::newRow("widest field values") << 1000.0 << 500.0 << QPageSize::A4 << 4 << 4
                                         << QPageLayout::Landscape;
}

void tst_TemplateLayout::tilesCoverTheDrawing()
{
    QFETCH(double, lengthMm);
    QFETCH(double, diameterMm);
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QPageLayout::Orientation, orientation);
    const TemplateLayout t = layoutTemplate(lengthMm, diameterMm, QPageSize(paper));
    QCOMPARE(t.rows, rows);
    QCOMPARE(t.columns, columns);
    QCOMPARE(t.orientation, orientation);
    // The frame, scale bar and title block stay on the paper, inside the
    // margin printers leave blank.
    const QRectF printable = QRectF(QPointF(), t.page).adjusted(9.99, 9.99, -9.99, -9.99);
    for (const QRectF &r : {t.frame, t.scaleBar, t.titleBlock})
        QVERIFY(printable.contains(r));
    QCOMPARE(t.scaleBar.width(), 100.0);
    // The element with its margin lies within the union of the windows.
    const QRectF element(t.toSheet(0, diameterMm / 2), t.toSheet(lengthMm, -diameterMm / 2));
    // A default QRectF is null, and uniting with a null rectangle returns the other one, so the
    // first window starts the union.
    QRectF all;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c)
            all = all.united(t.window(r, c));
    QVERIFY(all.contains(element.adjusted(-TemplateLayout::DrawingMargin, -TemplateLayout::DrawingMargin,
                                          TemplateLayout::DrawingMargin, TemplateLayout::DrawingMargin)));
    // One tile fewer along either way would not hold it.
    QVERIFY(t.window(0, t.columns - 1).left() + TemplateLayout::Overlap < t.drawing.width() || t.columns == 1);
    QVERIFY(t.window(t.rows - 1, 0).top() + TemplateLayout::Overlap < t.drawing.height() || t.rows == 1);
}

void tst_TemplateLayout::neighboursShareTheirMarks()
{
    QFETCH(double, lengthMm);
    QFETCH(double, diameterMm);
    QFETCH(QPageSize::PageSizeId, paper);
    const TemplateLayout t = layoutTemplate(lengthMm, diameterMm, QPageSize(paper));
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < t.columns; ++c) {
            // Only the right and the lower neighbour, so each adjacent pair is checked once.
            for (const auto &[r2, c2] : {std::pair{r, c + 1}, std::pair{r + 1, c}}) {
                if (r2 >= t.rows || c2 >= t.columns)
                    continue;
                const QRectF shared = t.window(r, c).intersected(t.window(r2, c2));
                // The shared band is Overlap thick one way and runs along the common edge the
                // other way.
                QCOMPARE(std::min(shared.width(), shared.height()), TemplateLayout::Overlap);
                // Marks of one tile that fall in the band, sorted by x then y so the two tiles'
                // lists compare equal whatever order alignMarks returns them in.
                const auto inBand = [&](int row, int column) {
                    std::vector<QPointF> marks;
                    for (const QPointF &m : t.alignMarks(row, column))
                        if (shared.contains(m))
                            marks.push_back(m);
                    std::sort(marks.begin(), marks.end(),
                              [](QPointF a, QPointF b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
                    return marks;
                };
                const auto mine = inBand(r, c);
                QVERIFY(!mine.empty());
                QCOMPARE(mine, inBand(r2, c2));
            }
        }
    }
}

QTEST_APPLESS_MAIN(tst_TemplateLayout)
#include "tst_templatelayout.moc"
