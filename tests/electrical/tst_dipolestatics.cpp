// The default element's dipole as a static problem on the analysis's own
// grid, and its capacitance against what the real nec2c makes of the same
// grid at 7.1 MHz.
#include "Band.h"
#include "WireRadius.h"
#include "Deck.h"
#include "Electrostatic.h"
#include "Mesh.h"
#include "NecOutput.h"
#include "SmallAntennaCircuit.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>

using electrical::DipoleShape;
using electrical::FeedLayout;

Q_DECLARE_METATYPE(FeedLayout)

namespace {

constexpr double FrequencyMHz = 7.1;

DipoleShape defaultDipole(FeedLayout layout)
{
    DipoleShape shape;
    shape.layout = layout;
    return shape;
}

// The grid spacing the analysis takes for the default band.
double analysisSpacing(const DipoleShape &shape)
{
    const electrical::Band band = electrical::defaultBand(shape, FrequencyMHz);
    return electrical::meshSpacing(shape, std::max(band.stopMHz, FrequencyMHz) * 1e6);
}

electrical::StaticResult statics(const DipoleShape &shape, double spacing)
{
    return electrical::dipoleStatics(electrical::platePanels(electrical::makeDipoleMesh(shape, spacing, 0.3)));
}

// One run of nec2c on the grid at 7.1 MHz, with the average gain.
electrical::NecPoint solve(const DipoleShape &shape, double spacing, double radiusFactor)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const electrical::Mesh mesh = electrical::makeDipoleMesh(shape, spacing, radiusFactor);
    QFile deck(dir.filePath("dipole.nec"));
    if (!deck.open(QIODevice::WriteOnly))
        qFatal("cannot write the deck");
    deck.write(QByteArray::fromStdString(electrical::necDeck(mesh, {FrequencyMHz}, true)));
    deck.close();
    QProcess nec2c;
    nec2c.start("nec2c", {"-i", deck.fileName(), "-o", dir.filePath("dipole.out")});
    if (!nec2c.waitForFinished(120000) || nec2c.exitStatus() != QProcess::NormalExit || nec2c.exitCode() != 0)
        qFatal("nec2c did not run: %s", qPrintable(nec2c.errorString()));
    QFile out(dir.filePath("dipole.out"));
    if (!out.open(QIODevice::ReadOnly))
        qFatal("nec2c wrote no output");
    return electrical::parseNecOutput(out.readAll().toStdString()).front();
}

// The wire radius the analysis would settle on: the first trials, then the
// secant through the best two, until the average gain is close enough to 1
// or six trials have run.
electrical::NecPoint calibrated(const DipoleShape &shape, double spacing)
{
    std::vector<std::pair<double, electrical::NecPoint>> tried;
    for (double k : electrical::FirstRadiusFactors)
        tried.emplace_back(k, solve(shape, spacing, k));
    const auto error = [](const auto &t) { return std::abs(t.second.averageGain - 1); };
    for (;;) {
        std::sort(tried.begin(), tried.end(), [&](const auto &a, const auto &b) { return error(a) < error(b); });
        if (error(tried[0]) <= electrical::CalibrationTolerance || tried.size() >= 6)
            break;
        const double k = electrical::secantRadiusFactor(tried[0].first, tried[0].second.averageGain, tried[1].first,
                                                        tried[1].second.averageGain);
        if (std::any_of(tried.begin(), tried.end(), [k](const auto &t) { return std::abs(t.first - k) < 1e-3; }))
            break;
        tried.emplace_back(k, solve(shape, spacing, k));
    }
    return tried[0].second;
}

double picofarads(double farads) { return farads * 1e12; }

void addLayouts()
{
    QTest::addColumn<FeedLayout>("layout");
    QTest::newRow("wide edges") << FeedLayout::WideEdges;
    QTest::newRow("flared ends") << FeedLayout::FlaredEnds;
}

} // namespace

class TstDipoleStatics : public QObject {
    Q_OBJECT
private slots:
    void settlesOnTheAnalysisGrid_data() { addLayouts(); }
    void settlesOnTheAnalysisGrid();
    void layoutsDifferAsTheirShapesSay();
    void necAgreesWithTheStatics_data() { addLayouts(); }
    void necAgreesWithTheStatics();
};

// The figures on the analysis's grid hardly move on one twice as fine, and
// lie where two plates in series put them: above half one plate's own
// capacitance, the charge centres apart by more than the gap and less than
// the whole length.
void TstDipoleStatics::settlesOnTheAnalysisGrid()
{
    QFETCH(FeedLayout, layout);
    const DipoleShape shape = defaultDipole(layout);
    const double spacing = analysisSpacing(shape);
    const electrical::StaticResult coarse = statics(shape, spacing);
    const electrical::StaticResult fine = statics(shape, spacing / 2);
    qInfo("C %.3f pF, effective length %.4f m (grid %.2f cm); %.3f pF, %.4f m (grid %.3f cm)",
          picofarads(coarse.capacitance), coarse.effectiveLength, spacing * 100, picofarads(fine.capacitance),
          fine.effectiveLength, spacing * 50);
    QVERIFY2(std::abs(fine.capacitance / coarse.capacitance - 1) < 0.01, "C moves by 1 % or more");
    QVERIFY2(std::abs(fine.effectiveLength / coarse.effectiveLength - 1) < 0.01, "h_e moves by 1 % or more");
    // The halves mirror each other, and so the solution through one half's
    // charges is the solution for both.
    const electrical::StaticResult both = electrical::dipoleStaticsWithoutSymmetry(
        electrical::platePanels(electrical::makeDipoleMesh(shape, spacing, 0.3)));
    QVERIFY(std::abs(both.capacitance / coarse.capacitance - 1) < 1e-9);
    QVERIFY(std::abs(both.effectiveLength / coarse.effectiveLength - 1) < 1e-9);

    std::vector<electrical::Panel> one;
    for (const auto &p : electrical::platePanels(electrical::makeDipoleMesh(shape, spacing, 0.3)))
        if (p.conductor == 0)
            one.push_back(p);
    QVERIFY(coarse.capacitance > electrical::selfCapacitance(one) / 2);
    const double gap = shape.gapCm / 100, whole = 2 * shape.lengthCm / 100 + gap;
    QVERIFY(coarse.effectiveLength > gap && coarse.effectiveLength < whole);
}

// Wide edges across the gap hold more charge face to face: more
// capacitance, and the charge centres closer together, than flared ends.
void TstDipoleStatics::layoutsDifferAsTheirShapesSay()
{
    const auto wide = statics(defaultDipole(FeedLayout::WideEdges), analysisSpacing(defaultDipole(FeedLayout::WideEdges)));
    const auto flared =
        statics(defaultDipole(FeedLayout::FlaredEnds), analysisSpacing(defaultDipole(FeedLayout::FlaredEnds)));
    QVERIFY(wide.capacitance > flared.capacitance);
    QVERIFY(wide.effectiveLength < flared.effectiveLength);
}

// At 7.1 MHz the element is electrically small: NEC-2's reactance on the
// grid the analysis runs (its wire radius calibrated on the average gain)
// is that of the static capacitance, within 3 %, and its resistance the
// radiation resistance of the static effective length, within 5 %.
void TstDipoleStatics::necAgreesWithTheStatics()
{
    QFETCH(FeedLayout, layout);
    const DipoleShape shape = defaultDipole(layout);
    const double spacing = analysisSpacing(shape);
    const electrical::NecPoint nec = calibrated(shape, spacing);
    const double necC = -1 / (2 * std::numbers::pi * FrequencyMHz * 1e6 * nec.z.imag());
    const electrical::StaticResult st = statics(shape, spacing);
    const double staticC = st.capacitance;
    const electrical::SmallFigures small = electrical::smallAntenna(st, FrequencyMHz * 1e6);
    qInfo("nec2c: Z = %.4f %+.1fj ohm, average gain %.3f, C %.3f pF; static C %.3f pF, Rr %.4f ohm, X %.1f ohm",
          nec.z.real(), nec.z.imag(), nec.averageGain, picofarads(necC), picofarads(staticC),
          small.radiationResistance, small.reactance);
    QVERIFY2(nec.averageGain >= 0.95 && nec.averageGain <= 1.05, "the NEC-2 model fails the average gain test");
    QVERIFY2(std::abs(necC / staticC - 1) <= 0.03,
             qPrintable(QString("NEC-2 %1 pF against static %2 pF").arg(picofarads(necC)).arg(picofarads(staticC))));
    QVERIFY2(std::abs(nec.z.real() / small.radiationResistance - 1) <= 0.05,
             qPrintable(QString("NEC-2 R %1 against %2 ohm").arg(nec.z.real()).arg(small.radiationResistance)));
}

QTEST_MAIN(TstDipoleStatics)
#include "tst_dipolestatics.moc"
