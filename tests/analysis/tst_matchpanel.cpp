// The match panel: a measurement opened through the injected asker, a bad
// file shown in the error box while the panel keeps what it had, the cable
// moving the measurement, the networks listed and the chosen one's sweep.

#include "MatchPanel.h"

#include "Cable.h"
#include "MeasurementComparison.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using electrical::NecPoint;
using Z = std::complex<double>;

namespace {

// The error box counted instead of shown.
class Panel : public MatchPanel {
public:
    // Each text passed to showErrorBox, in order. The tests read its size as the number of boxes
    // shown, and an empty list as proof that no box appeared.
    QStringList boxes;

protected:
    // This appends the text instead of opening a dialog, so a failing open or save cannot block
    // the test on a modal box.
    void showErrorBox(const QString &text) override { boxes << text; }
};

// A dipole-like sweep: R 60, X = 400 ln(f / f0), from 150 to 300 MHz.
std::vector<NecPoint> sweepResonantAt(double f0)
{
    // The sweep has 61 points, for i from 0 to 60, spaced evenly on a log scale. f = 150·2^(i/60)
    // runs from 150 to 300 MHz, and X is zero at f0. For f0 = 206, the first point has X =
    // 400·ln(150/206) ≈ −127 Ω.
    std::vector<NecPoint> out;
    for (int i = 0; i <= 60; ++i) {
        const double f = 150 * std::pow(2.0, i / 60.0);
        out.push_back({f, Z(60, 400 * std::log(f / f0)), 1});
    }
    return out;
}

// The sweep is written as a one-port Touchstone file: a comment, then an option line for MHz, S
// parameters as real and imaginary parts, and a 50 Ω reference. The lines end in CRLF.
QByteArray touchstoneOf(const std::vector<NecPoint> &points)
{
    QByteArray out = "! measured\r\n# MHz S RI R 50\r\n";
    for (const NecPoint &p : points) {
        // Each impedance becomes a reflection coefficient against 50 Ω. For z = 60 + 0j, s =
        // 10/110 ≈ 0.0909.
        const Z s = (p.z - 50.0) / (p.z + 50.0);
        // Seventeen significant digits let the reader recover the doubles, which is what the later
        // 1e-9 relative comparisons rely on.
        out += QByteArray::number(p.frequencyMHz, 'g', 17) + ' ' + QByteArray::number(s.real(), 'g', 17) + ' '
            + QByteArray::number(s.imag(), 'g', 17) + "\r\n";
    }
    return out;
}

// If the open fails, nothing is written, but the path is still returned.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace

// Each private slot is one test. The slots named with a _data suffix supply rows to the test of
// the same name.
class tst_MatchPanel : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test function. The C locale keeps the decimal point a dot in texts
    // such as "206.0 MHz".
    void init() { QLocale::setDefault(QLocale::c()); }
    void opensAMeasurementThroughTheAsker();
    void badFileIsShownAndTheMeasurementKept_data();
    void badFileIsShownAndTheMeasurementKept();
    void cancelledAskerChangesNothing();
    void cableMovesTheMeasurement();
    void networksListedAndChosen();
    void loadingCoilForAShortElement();
    void savesTheMatchedSweep();
    void everyControlIsLabelled();
};

// The measurement is resonant at 206 MHz and the model at 212.6 MHz. One click on Open should read
// the file, emit it once and fill all four texts.
void tst_MatchPanel::opensAMeasurementThroughTheAsker()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("antenna.s1p"), touchstoneOf(sweepResonantAt(206)));
    Panel panel;
    panel.setSweep(sweepResonantAt(212.6), 50, 212.6, 30);
    QStringList asked;
    // The asker stands in for the file dialog: it records the offered filters and returns the path
    // with no user action.
    panel.setOpenNameAsker([&](QWidget *, const QStringList &filters, const QString &) -> std::optional<QString> {
        asked = filters;
        return path;
    });
    std::vector<std::vector<NecPoint>> emitted;
    QStringList names;
    // This is connected before the click, so the single emission from opening the file is
    // captured.
    connect(&panel, &MatchPanel::measurementChanged, this, [&](const std::vector<NecPoint> &p, const QString &n) {
        emitted.push_back(p);
        names << n;
    });
    panel.openButton->click();
    QCOMPARE(panel.boxes, QStringList());
    // The first filter offered must name *.s1p files.
    QVERIFY(asked.first().contains(QLatin1String("*.s1p")));
    QCOMPARE(names, QStringList{QStringLiteral("antenna.s1p")});
    QCOMPARE(emitted.size(), std::size_t(1));
    QCOMPARE(emitted[0].size(), std::size_t(61));
    // Point 10 survives the Touchstone round trip to within a 1e-9 relative error.
    QVERIFY(std::abs(emitted[0][10].z - sweepResonantAt(206)[10].z) < 1e-9 * std::abs(emitted[0][10].z));
    QVERIFY2(panel.measurementName->text().contains(QLatin1String("antenna.s1p")),
             qPrintable(panel.measurementName->text()));
    QVERIFY2(panel.measuredText->text().contains(QLatin1String("resonance 206.0 MHz")),
             qPrintable(panel.measuredText->text()));
    QVERIFY2(panel.modelText->text().contains(QLatin1String("resonance 212.6 MHz")),
             qPrintable(panel.modelText->text()));
    // (212.6 − 206)/212.6 = 6.6/212.6 ≈ 3.10 %, which is the "3.1 % below" expected here.
    QVERIFY2(panel.comparisonText->text().startsWith(QLatin1String("Measured resonance 3.1 % below the model; a Length "
                                                                   "of 31.0 cm")),
             qPrintable(panel.comparisonText->text()));
}

// Each row gives the file's bytes, an optional size in MB to extend the file to, and the start of
// the expected error text.
void tst_MatchPanel::badFileIsShownAndTheMeasurementKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sizeMB"); // a sparse file of this size instead
    QTest::addColumn<QString>("message");
    QTest::newRow("a number missing") << QByteArray("# MHz S RI R 50\n200 0.1 0\n210 0.1\n") << 0
                                      << "Line 3: a number is missing: the line has 2 of the 3 columns.";
    QTest::newRow("unknown unit") << QByteArray("# MHZZ S RI R 50\n200 0 0\n") << 0 << "Line 1: unknown unit \"MHZZ\"";
    QTest::newRow("text in a column") << QByteArray("# MHz S RI R 50\n200 abc 0\n") << 0
                                      << "Line 2: column 2 holds \"abc\"";
    QTest::newRow("empty") << QByteArray() << 0 << "The file holds no data: it is empty.";
    // Only a header is written, then the file is resized to 50·1024·1024 bytes, so the message
    // reports the size rather than the content.
    QTest::newRow("50 MB") << QByteArray("# MHz S RI R 50\n") << 50 << "The file is 50.0 MB";
}

// A good file is opened first and its state recorded. The bad file must then raise one box and
// leave the measurement, the texts and the file name as they were.
void tst_MatchPanel::badFileIsShownAndTheMeasurementKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sizeMB);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString good = writeFile(dir, QStringLiteral("good.s1p"), touchstoneOf(sweepResonantAt(206)));
    const QString bad = writeFile(dir, QStringLiteral("bad.s1p"), bytes);
    if (sizeMB > 0)
        QVERIFY(QFile::resize(bad, qint64(sizeMB) * 1024 * 1024));
    Panel panel;
    panel.setSweep(sweepResonantAt(212.6), 50, 212.6, 30);
    QString path = good;
    // The lambda captures path by reference and reads it on each click, so the reassignment below
    // makes the second click open the bad file.
    panel.setOpenNameAsker([&](QWidget *, const QStringList &, const QString &) { return std::optional(path); });
    panel.openButton->click();
    const std::vector<NecPoint> before = panel.measurement();
    const QString shownBefore =
        panel.measuredText->text() + panel.measurementName->text() + panel.comparisonText->text();
    int changes = 0;
    // This is connected only after the good open, so only emissions from the bad open are counted.
    connect(&panel, &MatchPanel::measurementChanged, this, [&] { ++changes; });

    path = bad;
    panel.openButton->click();
    QCOMPARE(panel.boxes.size(), 1);
    QVERIFY2(panel.boxes[0].startsWith(message), qPrintable(panel.boxes[0]));
    QCOMPARE(changes, 0);
    QCOMPARE(panel.measurement().size(), before.size());
    // An exact equality shows the stored point is untouched, not recomputed.
    QVERIFY(panel.measurement()[5].z == before[5].z);
    QCOMPARE(panel.measuredText->text() + panel.measurementName->text() + panel.comparisonText->text(), shownBefore);
    QCOMPARE(panel.measurementFileName(), QStringLiteral("good.s1p"));
}

// An asker that returns nullopt is a cancelled dialog. It is called once, and no box, signal or
// label change may follow.
void tst_MatchPanel::cancelledAskerChangesNothing()
{
    Panel panel;
    int asked = 0, changes = 0;
    panel.setOpenNameAsker([&](QWidget *, const QStringList &, const QString &) -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    });
    connect(&panel, &MatchPanel::measurementChanged, this, [&] { ++changes; });
    panel.openButton->click();
    QCOMPARE(asked, 1);
    QCOMPARE(changes, 0);
    QCOMPARE(panel.boxes, QStringList());
    QCOMPARE(panel.measurementName->text(), QStringLiteral("No measurement opened"));
}

void tst_MatchPanel::cableMovesTheMeasurement()
{
    // The analyser saw the feed point through 10 m of RG-58.
    electrical::Cable rg58{50, 0.66, 10, electrical::cablePresets()[1].lossDbPer100mAt100MHz};
    // The feed-point sweep is pushed through the cable to get what an analyser would read at the
    // far end, and the file holds that.
    std::vector<NecPoint> atAnalyser = sweepResonantAt(206);
    for (NecPoint &p : atAnalyser)
        p.z = electrical::throughCable(rg58, p.z, p.frequencyMHz);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("through cable.s1p"), touchstoneOf(atAnalyser));
    Panel panel;
    panel.setOpenNameAsker([&](QWidget *, const QStringList &, const QString &) { return std::optional(path); });
    panel.openButton->click();
    std::vector<NecPoint> last;
    // This is connected after the open, so last only holds measurements recomputed from cable
    // changes.
    connect(&panel, &MatchPanel::measurementChanged, this, [&](const std::vector<NecPoint> &p) { last = p; });
    // Preset index 1 is the same entry whose loss built the file. Choosing it must enable the
    // length box.
    panel.cablePreset->setCurrentIndex(1);
    QVERIFY(panel.cableLength->isEnabled());
    // Setting 10 m makes the panel carry the measurement back through the same cable. Every tenth
    // point should then equal the feed sweep to within 1e-6 relative.
    panel.cableLength->setValue(10);
    QCOMPARE(panel.boxes, QStringList());
    QCOMPARE(last.size(), std::size_t(61));
    const std::vector<NecPoint> feed = sweepResonantAt(206);
    for (std::size_t i = 0; i < feed.size(); i += 10)
        QVERIFY2(std::abs(last[i].z - feed[i].z) < 1e-6 * std::abs(feed[i].z),
                 qPrintable(QStringLiteral("%1 %2").arg(last[i].z.real()).arg(last[i].z.imag())));
    // With the cable undone, the measured resonance is back at 206 MHz.
    QVERIFY(panel.measuredText->text().contains(QLatin1String("resonance 206.0 MHz")));
    // Without the loss counted, the figures move.
    panel.cableLoss->setChecked(false);
    // Unticking the loss re-emits, so last changes, and point 30 moves by more than 1e-3 Ω.
    QVERIFY(std::abs(last[30].z - feed[30].z) > 1e-3);
}

// Each listed network, once selected, must give a matched sweep of the same length with a low
// reflection next to the chosen frequency.
void tst_MatchPanel::networksListedAndChosen()
{
    Panel panel;
    std::vector<std::vector<NecPoint>> matched;
    // Every matchedChanged emission is kept; each check reads the most recent one.
    connect(&panel, &MatchPanel::matchedChanged, this, [&](const std::vector<NecPoint> &p) { matched.push_back(p); });
    const std::vector<NecPoint> sweep = sweepResonantAt(212.6);
    // 190 MHz lies between points: the model is interpolated there.
    const double f = 190;
    panel.setSweep(sweep, 50, f, 30);
    const int count = panel.networks->count();
    QVERIFY(count >= 2);
    QCOMPARE(panel.networks->currentRow(), 0);
    QVERIFY2(panel.networks->item(0)->text().contains(QLatin1String("SWR below 2")),
             qPrintable(panel.networks->item(0)->text()));
    QVERIFY(!matched.empty());
    for (int row = 0; row < count; ++row) {
        // Selecting a row emits matchedChanged, which is why matched.back() belongs to this row.
        panel.networks->setCurrentRow(row);
        const std::vector<NecPoint> &m = matched.back();
        QCOMPARE(m.size(), sweep.size());
        // Its SWR at the points next to f is low: the network matches near f.
        const auto near = std::min_element(m.begin(), m.end(), [&](const NecPoint &a, const NecPoint &b) {
            return std::abs(a.frequencyMHz - f) < std::abs(b.frequencyMHz - f);
        });
        QVERIFY(std::abs(near->frequencyMHz - f) < 2.5);
        // |Γ| < 0.15 means SWR < 1.15/0.85 ≈ 1.35.
        QVERIFY2(std::abs((near->z - 50.0) / (near->z + 50.0)) < 0.15, qPrintable(panel.networks->item(row)->text()));
    }
    // The transformer changes what is matched, and the list with it.
    const QString first = panel.networks->item(0)->text();
    // Transformer index 1 gives a ratio of 4, and the first network text must change with it.
    panel.transformer->setCurrentIndex(1);
    QVERIFY(panel.networks->item(0)->text() != first);
    QCOMPARE(panel.chain().transformerRatio, 4.0);
    // Index 3 is the custom choice and enables the ratio box, whose value then becomes the chain's
    // ratio.
    panel.transformer->setCurrentIndex(3);
    QVERIFY(panel.customRatio->isEnabled());
    panel.customRatio->setValue(2.25);
    QCOMPARE(panel.chain().transformerRatio, 2.25);
    // Outside its range, nothing is computed and the panel says why.
    panel.customRatio->setValue(1000);
    QCOMPARE(panel.networks->count(), 0);
    QVERIFY(matched.back().empty());
    QVERIFY2(panel.status->text().contains(QLatin1String("Custom transformer ratio must be")),
             qPrintable(panel.status->text()));
    QCOMPARE(panel.boxes, QStringList());
}

// The element is capacitive at 7.1 MHz. A loading coil cancelling X = −4213 Ω needs L =
// 4213/(2π·7.1e6) ≈ 94.4 µH. At Q 200 its loss is 4213/200 ≈ 21.1 Ω, which, added to 0.0312 Ω, is
// what the network sees.
void tst_MatchPanel::loadingCoilForAShortElement()
{
    Panel panel;
    // The default element at HF: a few pF.
    const std::vector<NecPoint> sweep{{7.0, Z(0.030, -4270), 1}, {7.1, Z(0.0312, -4213), 1}, {7.2, Z(0.032, -4150), 1}};
    panel.setSweep(sweep, 50, 7.1, 30);
    panel.loadingCoil->setChecked(true);
    QVERIFY2(panel.coilText->text().startsWith(
                 QStringLiteral("Loading coil 94.4 µH, its loss 21.1 Ω at Q 200; the network sees 21.1")),
             qPrintable(panel.coilText->text()));
    // With the coil on, two networks are expected.
    QCOMPARE(panel.networks->count(), 2);
    const electrical::MatchChain c = panel.chain();
    QVERIFY(c.network);
    // The chain is applied to the 7.1 MHz point. |Γ| < 0.05 means SWR below about 1.105.
    const Z seen = electrical::matchedImpedance(c, Z(0.0312, -4213), 7.1);
    // The network's own coil has Q 200 too: near 50, not on it.
    QVERIFY2(std::abs((seen - 50.0) / (seen + 50.0)) < 0.05, qPrintable(QString::number(seen.real())));
}

// Saving writes the matched sweep as Touchstone. Reading it back must give 61 points equal to
// matched(), and a failed save must show one box.
void tst_MatchPanel::savesTheMatchedSweep()
{
    Panel panel;
    panel.setSweep(sweepResonantAt(212.6), 50, 212.6, 30);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("matched.s1p"));
    panel.setSaveNameAsker([&](QWidget *, const QStringList &, const QString &) { return std::optional(path); });
    // The save button is enabled once a sweep is set.
    QVERIFY(panel.saveMatchedButton->isEnabled());
    panel.saveMatchedButton->click();
    QCOMPARE(panel.boxes, QStringList());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const electrical::Measurement back = electrical::readTouchstone(f.readAll().toStdString());
    QCOMPARE(back.frequenciesMHz.size(), std::size_t(61));
    // There must be four comment lines, the second beginning with "matched through"; rfind at
    // position 0 is a starts-with test.
    QVERIFY(back.comments.size() == 4 && back.comments[1].rfind("matched through", 0) == 0);
    for (std::size_t i = 0; i < back.impedances.size(); ++i)
        QVERIFY(std::abs(back.impedances[i] - panel.matched()[i].z) < 1e-9 * std::abs(back.impedances[i]));
    // A save the folder refuses is shown.
    panel.setSaveNameAsker([&](QWidget *, const QStringList &, const QString &) {
        return std::optional(dir.filePath(QStringLiteral("absent/matched.s1p")));
    });
    panel.saveMatchedButton->click();
    QCOMPARE(panel.boxes.size(), 1);
}

// Each input needs an accessible name and a buddy label carrying an & mnemonic. Mnemonic letters
// must not repeat across the captions and the buttons, compared in lower case.
void tst_MatchPanel::everyControlIsLabelled()
{
    Panel panel;
    const QList<QWidget *> inputs{panel.cablePreset, panel.cableLength, panel.velocityFactor, panel.transformer,
                                  panel.customRatio, panel.coilQ,       panel.networks};
    QSet<QChar> mnemonics;
    for (QWidget *input : inputs) {
        QVERIFY2(!input->accessibleName().isEmpty(), input->metaObject()->className());
        QLabel *caption = nullptr;
        // If several labels share a buddy, the last one found is kept.
        for (QLabel *l : panel.findChildren<QLabel *>())
            if (l->buddy() == input)
                caption = l;
        QVERIFY2(caption, qPrintable(input->accessibleName()));
        const int amp = caption->text().indexOf(QLatin1Char('&'));
        QVERIFY2(amp >= 0, qPrintable(caption->text()));
        // The mnemonic is the character after the first ampersand.
        const QChar key = caption->text().at(amp + 1).toLower();
        QVERIFY2(!mnemonics.contains(key), qPrintable(caption->text()));
        mnemonics.insert(key);
    }
    // The buttons carry their mnemonics in their own text and share the same set, so a button
    // cannot reuse a caption's key.
    for (QAbstractButton *b :
         QList<QAbstractButton *>{panel.openButton, panel.saveMatchedButton, panel.cableLoss, panel.loadingCoil}) {
        const int amp = b->text().indexOf(QLatin1Char('&'));
        QVERIFY2(amp >= 0, qPrintable(b->text()));
        const QChar key = b->text().at(amp + 1).toLower();
        QVERIFY2(!mnemonics.contains(key), qPrintable(b->text()));
        mnemonics.insert(key);
    }
    // These labels only show figures, so they need an accessible name but no mnemonic.
    for (QLabel *figure : {panel.measurementName, panel.measuredText, panel.modelText, panel.comparisonText,
                           panel.coilText, panel.status})
        QVERIFY(!figure->accessibleName().isEmpty());
}

// QTEST_MAIN creates a QApplication, which the panel's widgets require.
QTEST_MAIN(tst_MatchPanel)
#include "tst_matchpanel.moc"
