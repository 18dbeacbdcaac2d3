#include "Electrostatic.h"
#include "PanelPotential.h"
#include "PanelRefinement.h"
#include "PhysicalConstants.h"
#include "SmallAntennaCircuit.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <vector>

using electrical::Panel;
using electrical::Vec3;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Eps0 = electrical::Epsilon0;

// Cosine spacing: the cells shrink towards the rim, where the charge
// density of a plate rises without bound.
double towardsRim(int k, int n) { return std::sin(0.5 * Pi * k / n); }
double towardsBothEdges(int k, int n) { return 0.5 * (1 - std::cos(Pi * k / n)); }

// A flat disc of radius a in the plane z = 0, centred at `centre`: rings of
// quadrilaterals round a central fan of triangles.
std::vector<Panel> disc(double a, int rings, int sectors, Vec3 centre = {}, int conductor = 0)
{
    std::vector<Panel> panels;
    auto at = [&](double r, int s) {
        const double phi = 2 * Pi * s / sectors;
        return Vec3{centre.x + r * std::cos(phi), centre.y + r * std::sin(phi), centre.z};
    };
    for (int k = 0; k < rings; ++k) {
        const double r0 = a * towardsRim(k, rings), r1 = a * towardsRim(k + 1, rings);
        for (int s = 0; s < sectors; ++s) {
            if (k == 0)
                panels.push_back({{centre, at(r1, s), at(r1, s + 1), at(r1, s + 1)}, conductor});
            else
                panels.push_back({{at(r0, s), at(r1, s), at(r1, s + 1), at(r0, s + 1)}, conductor});
        }
    }
    return panels;
}

// A flat square of side s in the plane z = 0 with its lower left corner at
// `corner`, n x n cells graded towards the edges (or even).
std::vector<Panel> square(double s, int n, Vec3 corner = {}, int conductor = 0, bool graded = true)
{
    std::vector<Panel> panels;
    auto f = [&](int i) { return graded ? towardsBothEdges(i, n) : double(i) / n; };
    auto at = [&](int i, int j) { return Vec3{corner.x + s * f(i), corner.y + s * f(j), corner.z}; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            panels.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, conductor});
    return panels;
}

std::vector<Panel> joined(std::vector<Panel> a, const std::vector<Panel> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Panel UnitSquare{{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}}, 0};
const Panel UnitTriangle{{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 1, 0}}, 0};

// The same integral by brute force: a fine midpoint rule over the square,
// for points off its surface.
double midpointOverUnitSquare(Vec3 r, int n = 1200)
{
    double sum = 0;
    const double h = 1.0 / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            sum += h * h / std::hypot(r.x - (i + 0.5) * h, r.y - (j + 0.5) * h, r.z);
    return sum;
}

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

} // namespace

Q_DECLARE_METATYPE(Panel)
Q_DECLARE_METATYPE(Vec3)
Q_DECLARE_METATYPE(std::vector<Panel>)

class TstElectrostatic : public QObject {
    Q_OBJECT
private slots:
    void panelIntegral_data();
    void panelIntegral();
    void refinementFollowsThePlateEdges_data();
    void refinementFollowsThePlateEdges();
    void selfCapacitanceReferences_data();
    void selfCapacitanceReferences();
    void refinementMovesCapacitanceLittle_data();
    void refinementMovesCapacitanceLittle();
    void separatedPlates_data();
    void separatedPlates();
    void mirroredPairSolvesAsTheGeneral_data();
    void mirroredPairSolvesAsTheGeneral();
    void refusedModels_data();
    void refusedModels();
    void smallAntennaFigures_data();
    void smallAntennaFigures();
    void swrBandwidthIsTheSweptBand_data();
    void swrBandwidthIsTheSweptBand();
};

void TstElectrostatic::panelIntegral_data()
{
    QTest::addColumn<Panel>("panel");
    QTest::addColumn<Vec3>("point");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    // In-plane values have closed forms: 4 ln(1 + sqrt 2) at a square's
    // centre, 2 ln(1 + sqrt 2) at its corner.
    const double centre = 4 * std::log(1 + std::sqrt(2.0));
    QTest::newRow("centre of the square") << UnitSquare << Vec3{0.5, 0.5, 0} << centre << 1e-12;
    QTest::newRow("corner of the square") << UnitSquare << Vec3{0, 0, 0} << centre / 2 << 1e-12;
    QTest::newRow("corner of the square, listed clockwise")
        << Panel{{UnitSquare.corners[3], UnitSquare.corners[2], UnitSquare.corners[1], UnitSquare.corners[0]}, 0}
        << Vec3{1, 1, 0} << centre / 2 << 1e-12;
    // The right isosceles triangle at its right-angle corner: the integral
    // over phi of the distance to the hypotenuse, sqrt 2 ln(1 + sqrt 2).
    QTest::newRow("right-angle corner of the triangle") << UnitTriangle << Vec3{0, 0, 0}
                                                        << std::sqrt(2.0) * std::log(1 + std::sqrt(2.0)) << 1e-12;
    QTest::newRow("above the centre") << UnitSquare << Vec3{0.5, 0.5, 0.3}
                                      << midpointOverUnitSquare({0.5, 0.5, 0.3}) << 1e-5;
    QTest::newRow("below, off the edge") << UnitSquare << Vec3{1.4, -0.2, -0.5}
                                         << midpointOverUnitSquare({1.4, -0.2, -0.5}) << 1e-6;
    QTest::newRow("in the plane, outside") << UnitSquare << Vec3{2, 0.5, 0}
                                           << midpointOverUnitSquare({2, 0.5, 0}) << 1e-6;
    QTest::newRow("on the line of an edge, outside") << UnitSquare << Vec3{3, 0, 0}
                                                     << midpointOverUnitSquare({3, 0, 0}) << 1e-6;
    // Far away: the charge at the centre and the square's quadrupole (its
    // second moments are 1/12 along each side); what follows is smaller by
    // (side / distance)^2 again.
    {
        const double R = std::hypot(699.5, 299.5, 400.0);
        const double inPlane = (699.5 * 699.5 + 299.5 * 299.5) / (R * R);
        const double quadrupole = (inPlane - 2 * (1 - inPlane)) / 12;
        QTest::newRow("far away: charge and quadrupole")
            << UnitSquare << Vec3{700, 300, 400} << 1 / R + quadrupole / (2 * R * R * R) << 1e-9;
    }
}

void TstElectrostatic::panelIntegral()
{
    QFETCH(Panel, panel);
    QFETCH(Vec3, point);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double got = electrical::panelPotentialIntegral(panel, point);
    QVERIFY2(std::abs(got - expected) <= tolerance * std::abs(expected),
             qPrintable(QString("%1 against %2").arg(got, 0, 'g', 15).arg(expected, 0, 'g', 15)));
}

void TstElectrostatic::refinementFollowsThePlateEdges_data()
{
    QTest::addColumn<std::vector<Panel>>("panels");
    QTest::addColumn<int>("expectedCount");

    // Four strips, halving, towards each plate edge: a lone cell is split
    // 8 x 8, a triangle's edge that shrinks to its apex counts for none.
    QTest::newRow("a lone square") << std::vector<Panel>{UnitSquare} << 64;
    QTest::newRow("a lone triangle") << std::vector<Panel>{UnitTriangle} << 8 * 4;
    // 2 x 2 cells: each has two plate edges, and shares the others.
    QTest::newRow("four cells of one plate") << square(1, 2, {}, 0, false) << 4 * (4 * 4);
    // The same cells as two plates of two cells each: a shared edge
    // between two conductors is a plate edge of both.
    auto two = square(1, 2, {}, 0, false);
    two[1].conductor = two[3].conductor = 1;
    QTest::newRow("two plates touching") << two << 4 * (4 * 8);
    // 3 x 3 cells: the corners split both ways, the sides one way, the
    // centre not at all.
    QTest::newRow("an inner cell") << square(1, 3, {}, 0, false) << 4 * 16 + 4 * 4 + 1;
}

// Split cells cover their cell exactly, and only cells on a plate's edge
// are split.
void TstElectrostatic::refinementFollowsThePlateEdges()
{
    QFETCH(std::vector<Panel>, panels);
    QFETCH(int, expectedCount);
    const std::vector<Panel> refined = electrical::refinedTowardsEdges(panels);
    QCOMPARE(int(refined.size()), expectedCount);
    double before = 0, after = 0;
    for (const Panel &p : panels)
        before += electrical::panelArea(p);
    for (const Panel &p : refined)
        after += electrical::panelArea(p);
    QVERIFY(std::abs(after / before - 1) < 1e-12);
}

void TstElectrostatic::selfCapacitanceReferences_data()
{
    QTest::addColumn<std::vector<Panel>>("panels");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    // A thin disc: C = 8 eps0 a exactly.
    QTest::newRow("disc of radius 10 cm") << disc(0.1, 16, 48) << 8 * Eps0 * 0.1 << 0.01;
    QTest::newRow("disc of radius 1 m, off the origin") << disc(1, 16, 48, {3, -2, 0.5}) << 8 * Eps0 << 0.01;
    // A square plate: C = 0.3667 (4 pi eps0 s), to within the reference's
    // own digits.
    QTest::newRow("square of side 30 cm") << square(0.3, 24) << 0.3667 * 4 * Pi * Eps0 * 0.3 << 0.015;
    QTest::newRow("square of side 1 cm") << square(0.01, 24) << 0.3667 * 4 * Pi * Eps0 * 0.01 << 0.015;
    // Even cells, as a wire grid's are: the solver grades them itself.
    QTest::newRow("square of side 30 cm in 6 x 6 even cells")
        << square(0.3, 6, {}, 0, false) << 0.3667 * 4 * Pi * Eps0 * 0.3 << 0.015;
}

void TstElectrostatic::selfCapacitanceReferences()
{
    QFETCH(std::vector<Panel>, panels);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double c = electrical::selfCapacitance(panels);
    QVERIFY2(std::abs(c / expected - 1) <= tolerance,
             qPrintable(QString("C %1 pF against %2 pF").arg(c * 1e12).arg(expected * 1e12)));
}

void TstElectrostatic::refinementMovesCapacitanceLittle_data()
{
    QTest::addColumn<std::vector<Panel>>("coarse");
    QTest::addColumn<std::vector<Panel>>("fine");

    QTest::newRow("disc, twice the rings and sectors") << disc(0.1, 12, 36) << disc(0.1, 24, 72);
    QTest::newRow("square, twice the cells each way") << square(0.3, 12) << square(0.3, 24);
}

// A mesh twice as fine moves C by well under the references' tolerance,
// and upwards: the charge crowds to the edges, which finer cells resolve.
void TstElectrostatic::refinementMovesCapacitanceLittle()
{
    QFETCH(std::vector<Panel>, coarse);
    QFETCH(std::vector<Panel>, fine);
    const double c1 = electrical::selfCapacitance(coarse);
    const double c2 = electrical::selfCapacitance(fine);
    QVERIFY2(std::abs(c2 / c1 - 1) < 0.005, qPrintable(QString("%1 -> %2 pF").arg(c1 * 1e12).arg(c2 * 1e12)));
    QVERIFY(c2 >= c1);
}

void TstElectrostatic::separatedPlates_data()
{
    QTest::addColumn<double>("distanceInSides");

    QTest::newRow("30 sides apart") << 30.0;
    QTest::newRow("300 sides apart") << 300.0;
}

// Two equal plates far apart at +-V/2: in series each carries Q = Cs V / 2,
// less the little the other's charge changes its potential, 1 / (4 pi eps0
// D) per coulomb; the charges sit at the plates' centres.
void TstElectrostatic::separatedPlates()
{
    QFETCH(double, distanceInSides);
    const double s = 0.1;
    const double D = distanceInSides * s;
    const auto one = square(s, 12, {0, 0, 0}, 0);
    const auto other = square(s, 12, {D, 0, 0}, 1);
    const double cs = electrical::selfCapacitance(one);
    const electrical::StaticResult r = electrical::dipoleStatics(joined(one, other));
    const double expected = cs / 2 / (1 - cs / (4 * Pi * Eps0 * D));
    QVERIFY2(std::abs(r.capacitance / expected - 1) < 1e-3,
             qPrintable(QString("C %1 pF against %2 pF").arg(r.capacitance * 1e12).arg(expected * 1e12)));
    QVERIFY(r.capacitance > cs / 2);
    QVERIFY2(std::abs(r.effectiveLength / D - 1) < 1e-3, qPrintable(QString::number(r.effectiveLength)));
}

// Mirror images across x = 0 at +-V/2 are solved through one element's
// charges alone; the figures are those of solving for both.
void TstElectrostatic::mirroredPairSolvesAsTheGeneral_data()
{
    QTest::addColumn<std::vector<Panel>>("panels");

    auto mirrored = [](std::vector<Panel> one) {
        std::vector<Panel> both = one;
        for (Panel p : one) {
            for (Vec3 &c : p.corners)
                c.x = -c.x;
            p.conductor = 1;
            both.push_back(p);
        }
        return both;
    };
    QTest::newRow("squares a gap apart") << mirrored(square(0.1, 6, {0.005, -0.05, 0}));
    auto discs = mirrored(disc(0.1, 6, 16, {0.15, 0, 0}));
    std::reverse(discs.begin(), discs.end());
    QTest::newRow("discs, listed backwards") << discs;
    QTest::newRow("plates in the plane x = 0, one above the other")
        << joined(square(0.1, 4, {0, 0, 0.02}, 0), square(0.1, 4, {0, 0, -0.02}, 1));
}

void TstElectrostatic::mirroredPairSolvesAsTheGeneral()
{
    QFETCH(std::vector<Panel>, panels);
    const electrical::StaticResult fast = electrical::dipoleStatics(panels);
    const electrical::StaticResult general = electrical::dipoleStaticsWithoutSymmetry(panels);
    QVERIFY2(std::abs(fast.capacitance / general.capacitance - 1) < 1e-9,
             qPrintable(QString("%1 against %2 pF").arg(fast.capacitance * 1e12, 0, 'g', 12).arg(general.capacitance * 1e12, 0, 'g', 12)));
    QVERIFY2(std::abs(fast.effectiveLength / general.effectiveLength - 1) < 1e-9,
             qPrintable(QString("%1 against %2 m").arg(fast.effectiveLength, 0, 'g', 12).arg(general.effectiveLength, 0, 'g', 12)));
}

void TstElectrostatic::refusedModels_data()
{
    QTest::addColumn<std::vector<Panel>>("panels");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");

    const Panel flat{{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{2, 0, 0}, Vec3{2, 0, 0}}, 0};
    Panel stray = UnitSquare;
    stray.conductor = 2;
    QTest::newRow("no panels") << std::vector<Panel>{} << "self" << "The static model has no panels";
    QTest::newRow("a panel without area") << std::vector<Panel>{UnitSquare, flat} << "self"
                                          << "A panel of the static model has no area";
    QTest::newRow("a dipole of one element") << square(1, 2) << "dipole"
                                             << "The static model needs panels on both elements";
    QTest::newRow("a panel of a third conductor") << std::vector<Panel>{UnitSquare, stray} << "dipole"
                                                  << "A panel of the static model belongs to neither element";
    QTest::newRow("small-antenna figures at 0 Hz") << square(1, 2) << "small at 0 Hz"
                                                   << "The frequency must be above 0";
    QTest::newRow("small-antenna figures without capacitance") << square(1, 2) << "small without C"
                                                               << "The capacitance must be above 0";
}

void TstElectrostatic::refusedModels()
{
    QFETCH(std::vector<Panel>, panels);
    QFETCH(QString, call);
    QFETCH(QString, message);
    QCOMPARE(errorOf([&] {
                 if (call == "dipole")
                     electrical::dipoleStatics(panels);
                 else if (call == "self")
                     electrical::selfCapacitance(panels);
                 else if (call == "small at 0 Hz")
                     electrical::smallAntenna({5e-12, 0.3}, 0);
                 else
                     electrical::smallAntenna({0, 0.3}, 7.1e6);
             }),
             message);
}

void TstElectrostatic::smallAntennaFigures_data()
{
    QTest::addColumn<double>("capacitance");
    QTest::addColumn<double>("effectiveLength");
    QTest::addColumn<double>("frequencyHz");
    QTest::addColumn<double>("reactance");
    QTest::addColumn<double>("radiationResistance");
    QTest::addColumn<double>("inductance");
    QTest::addColumn<double>("bandwidthHz");

    // Worked by hand: X = -1/(2 pi f C); Rr = 80 pi^2 (h/lambda)^2;
    // L = 1/((2 pi f)^2 C) = |X| / (2 pi f); bandwidth = f Rr / |X|.
    const double c = 299792458.0;
    {
        const double f = 7.1e6, C = 5e-12, h = 0.3;
        const double X = -1 / (2 * Pi * f * C);
        const double Rr = 80 * Pi * Pi * std::pow(h * f / c, 2);
        QTest::newRow("a few picofarads at 7.1 MHz") << C << h << f << X << Rr << -X / (2 * Pi * f) << f * Rr / -X;
    }
    // A wavelength of exactly 100 m makes the resistance 80 pi^2 / 10^4.
    QTest::newRow("one hundredth of a wavelength") << 1e-9 << 1.0 << c / 100 << -1 / (2 * Pi * c / 100 * 1e-9)
                                                   << 80 * Pi * Pi * 1e-4 << 1 / std::pow(2 * Pi * c / 100, 2) / 1e-9
                                                   << 80 * Pi * Pi * 1e-4 * c / 100 * (2 * Pi * c / 100 * 1e-9);
}

void TstElectrostatic::smallAntennaFigures()
{
    QFETCH(double, capacitance);
    QFETCH(double, effectiveLength);
    QFETCH(double, frequencyHz);
    const electrical::SmallFigures f = electrical::smallAntenna({capacitance, effectiveLength}, frequencyHz);
    auto close = [](double a, double b) { return std::abs(a - b) <= 1e-12 * std::abs(b); };
    QFETCH(double, reactance);
    QFETCH(double, radiationResistance);
    QFETCH(double, inductance);
    QFETCH(double, bandwidthHz);
    QVERIFY2(close(f.reactance, reactance), qPrintable(QString::number(f.reactance)));
    QVERIFY2(close(f.radiationResistance, radiationResistance), qPrintable(QString::number(f.radiationResistance)));
    QVERIFY2(close(f.loadingInductance, inductance), qPrintable(QString::number(f.loadingInductance)));
    QVERIFY2(close(f.bandwidthHz, bandwidthHz), qPrintable(QString::number(f.bandwidthHz)));
    // The coil resonates the capacitance at f.
    QVERIFY(close(1 / (2 * Pi * std::sqrt(f.loadingInductance * capacitance)), frequencyHz));
}

void TstElectrostatic::swrBandwidthIsTheSweptBand_data()
{
    QTest::addColumn<double>("capacitance");
    QTest::addColumn<double>("effectiveLength");
    QTest::addColumn<double>("frequencyHz");
    QTest::addColumn<double>("tolerance");
    // Q about 156,000, 1,700 and 15: the narrower the band, the closer the
    // resonated element is to a series circuit of constant R.
    QTest::newRow("the default element at 7.1 MHz") << 6.3439e-12 << 0.2261 << 7.1e6 << 1e-6;
    QTest::newRow("a larger element") << 3e-11 << 1.0 << 7.1e6 << 1e-5;
    QTest::newRow("a low Q") << 20e-12 << 1.5 << 30e6 << 2e-3;
}

void TstElectrostatic::swrBandwidthIsTheSweptBand()
{
    QFETCH(double, capacitance);
    QFETCH(double, effectiveLength);
    QFETCH(double, frequencyHz);
    QFETCH(double, tolerance);
    const electrical::SmallFigures small = electrical::smallAntenna({capacitance, effectiveLength}, frequencyHz);
    // The element with its loading coil, Rr growing as f^2, seen through a
    // lossless transformer that matches it to 50 ohms at f0.
    const double f0 = frequencyHz, z0 = 50;
    const double turns = z0 / small.radiationResistance;
    const auto swrAt = [&](double f) {
        const double w = 2 * Pi * f;
        const std::complex<double> z(small.radiationResistance * (f / f0) * (f / f0),
                                     w * small.loadingInductance - 1 / (w * capacitance));
        const double g = std::abs((turns * z - z0) / (turns * z + z0));
        return (1 + g) / (1 - g);
    };
    QVERIFY2(std::abs(swrAt(f0) - 1) < 1e-9, qPrintable(QString::number(swrAt(f0))));
    // Each edge where the SWR passes 2, by bisection from f0 outwards.
    const auto edge = [&](double outside) {
        double in = f0, out = outside;
        for (int i = 0; i < 200; ++i) {
            const double mid = (in + out) / 2;
            (swrAt(mid) < 2 ? in : out) = mid;
        }
        return (in + out) / 2;
    };
    const double span = 3 * small.bandwidthHz;
    QVERIFY(swrAt(f0 + span) > 2 && swrAt(f0 - span) > 2);
    const double swept = edge(f0 + span) - edge(f0 - span);
    QVERIFY2(std::abs(small.swrBandwidthHz / swept - 1) < tolerance,
             qPrintable(QStringLiteral("%1 Hz against %2 Hz swept").arg(small.swrBandwidthHz).arg(swept)));
}

QTEST_MAIN(TstElectrostatic)
#include "tst_electrostatic.moc"
