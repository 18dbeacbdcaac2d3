// The L networks that match a load to the line: every one that exists, each
// checked by cascading its parts' chain matrices, and the chain of loading
// coil, transformer and network at other frequencies.

#include "Abcd.h"
#include "LNetwork.h"

#include <QtTest>

#include <cmath>

using electrical::LNetwork;
using electrical::LTopology;
using electrical::Part;
using electrical::PartKind;
using Z = std::complex<double>;

// Registers std::complex<double> with Qt's meta-type system, so data columns and QFETCH can carry
// loads as complex impedances.
Q_DECLARE_METATYPE(Z)

namespace {

const double Pi = std::acos(-1.0);

// A part's impedance from its value, written out here rather than taken
// from the model.
Z impedanceOf(const Part &p, double fMHz, double q = electrical::IdealQ)
{
    // Angular frequency from MHz, ω = 2π·f·10⁶; 10 MHz gives about 6.283e7 rad/s.
    const double w = 2 * Pi * fMHz * 1e6;
    // Inductor: jωL with a series loss of ωL/Q, and no loss when q is infinite. For example, 1 µH
    // at 10 MHz with Q 100 gives about 0.628 + j62.8 Ω. Capacitors take no loss from q.
    if (p.kind == PartKind::Inductor)
        return {std::isinf(q) ? 0 : w * p.value / q, w * p.value};
    // Capacitor: 1/(jωC), always negative reactance.
    if (p.kind == PartKind::Capacitor)
        return 1.0 / Z(0, w * p.value);
    // A None part has zero impedance, so in series it acts as a through connection. In shunt it is
    // handled by the caller instead.
    return 0;
}

// The input impedance by the cascade of the network's two chain matrices.
Z cascaded(const LNetwork &n, Z load, double fMHz, double q = electrical::IdealQ)
{
    // Series part as the chain matrix [1 Z; 0 1].
    const electrical::Abcd series{1, impedanceOf(n.series, fMHz, q), 0, 1};
    // Shunt part as [1 0; Y 1]. A None shunt gets Y = 0, an open, which keeps 1/0 away from a
    // missing part.
    const electrical::Abcd shunt{1, 0, n.shunt.kind == PartKind::None ? 0.0 : 1.0 / impedanceOf(n.shunt, fMHz, q), 1};
    // The product runs from the line towards the load. With the series part at the load the shunt
    // comes first, and otherwise the series part does.
    const electrical::Abcd m = n.topology == LTopology::SeriesAtLoad ? shunt * series : series * shunt;
    // Input impedance (A·Zl + B)/(C·Zl + D). For a series part alone this reduces to Zl + Z.
    return (m.a * load + m.b) / (m.c * load + m.d);
}

// Twelve significant digits, so a failure message shows how small or large the residual mismatch
// is.
QString zText(Z z) { return QStringLiteral("%1%2j").arg(z.real(), 0, 'g', 12).arg(z.imag(), 0, 'g', 12); }

} // namespace

class tst_LNetwork : public QObject {
    Q_OBJECT

private slots:
    void everyNetworkThatExistsMatches_data();
    void everyNetworkThatExistsMatches();
    void partsFollowTheFrequency();
    void coilLossAtOtherFrequencies();
    void partTexts_data();
    void partTexts();
    void networkTexts_data();
    void networkTexts();
    void loadingCoilThenNetwork_data();
    void loadingCoilThenNetwork();
    void transformerBeforeTheNetwork_data();
    void transformerBeforeTheNetwork();
};

void tst_LNetwork::everyNetworkThatExistsMatches_data()
{
    QTest::addColumn<Z>("load");
    QTest::addColumn<double>("r0");
    QTest::addColumn<double>("fMHz");
    QTest::addColumn<int>("seriesAtLoad");
    QTest::addColumn<int>("shuntAtLoad");
    // R > R0 lies inside the 1 + jx circle: only the shunt part may come at
    // the load. G > 1/R0 lies inside the 1/(1 + jb) circle: only the series
    // part may. Outside both, all four exist.
    QTest::newRow("R above R0, X 0") << Z(200, 0) << 50.0 << 7.1 << 0 << 2;
    // Rows give how many networks of each topology must be returned, in the order series-at-load,
    // shunt-at-load.
    QTest::newRow("R above R0, inductive") << Z(100, 50) << 50.0 << 7.1 << 0 << 2;
    QTest::newRow("R above R0, capacitive") << Z(100, -50) << 50.0 << 14.2 << 0 << 2;
    QTest::newRow("R below R0 inside the conductance circle, inductive") << Z(20, 10) << 50.0 << 7.1 << 2 << 0;
    QTest::newRow("R below R0 inside the conductance circle, capacitive") << Z(20, -10) << 50.0 << 7.1 << 2 << 0;
    QTest::newRow("R below R0, X 0") << Z(10, 0) << 50.0 << 3.6 << 2 << 0;
    QTest::newRow("R below R0 outside both circles, inductive") << Z(20, 40) << 50.0 << 7.1 << 2 << 2;
    QTest::newRow("R below R0 outside both circles, capacitive") << Z(20, -40) << 50.0 << 7.1 << 2 << 2;
    // R equals R0 here, so a series part alone cancels the +j30 and forms the single
    // series-at-load entry.
    QTest::newRow("on the resistance circle") << Z(50, 30) << 50.0 << 7.1 << 1 << 2;
    // 1/(25+j25) = 0.02 − j0.02 S. G equals 1/R0, so a shunt part alone cancels the susceptance.
    QTest::newRow("on the conductance circle") << Z(25, 25) << 50.0 << 7.1 << 2 << 1;
    QTest::newRow("default element at HF") << Z(0.0312, -4213) << 50.0 << 7.1 << 2 << 2;
    QTest::newRow("resonant dipole on 75 ohms, inside the conductance circle")
        << Z(72.4, 0.3) << 75.0 << 212.5 << 2 << 0;
    QTest::newRow("resonant dipole on 75 ohms, outside both circles") << Z(72.4, 30) << 75.0 << 212.5 << 2 << 2;
    QTest::newRow("high impedance on 75 ohms") << Z(2000, 1500) << 75.0 << 28.5 << 0 << 2;
    // A matched load yields exactly one entry, counted as series-at-load, with no parts.
    QTest::newRow("already matched") << Z(50, 0) << 50.0 << 7.1 << 1 << 0;
    // Pure reactance, a short and negative resistance all leave no network to return.
    QTest::newRow("pure reactance") << Z(0, -100) << 50.0 << 7.1 << 0 << 0;
    QTest::newRow("short circuit") << Z(0, 0) << 50.0 << 7.1 << 0 << 0;
    QTest::newRow("negative resistance") << Z(-5, 10) << 50.0 << 7.1 << 0 << 0;
}

void tst_LNetwork::everyNetworkThatExistsMatches()
{
    QFETCH(Z, load);
    QFETCH(double, r0);
    QFETCH(double, fMHz);
    QFETCH(int, seriesAtLoad);
    QFETCH(int, shuntAtLoad);
    const std::vector<LNetwork> networks = electrical::lNetworks(load, r0, fMHz);
    // counted[0] collects series-at-load networks and counted[1] all others.
    int counted[2] = {0, 0};
    for (const LNetwork &n : networks) {
        ++counted[n.topology == LTopology::SeriesAtLoad ? 0 : 1];
        const Z seen = cascaded(n, load, fMHz);
        // Each network, cascaded independently of the model, must present R0 to within a part in a
        // million.
        QVERIFY2(std::abs(seen - r0) <= 1e-6 * r0,
                 qPrintable(zText(seen) + ": " + QString::fromStdString(electrical::networkText(n))));
        // The model's own chain says the same.
        electrical::MatchChain chain;
        // Only the network is set, so the chain's other members keep their defaults.
        chain.network = n;
        QVERIFY(std::abs(electrical::matchedImpedance(chain, load, fMHz) - seen) <= 1e-9 * r0);
    }
    QCOMPARE(counted[0], seriesAtLoad);
    QCOMPARE(counted[1], shuntAtLoad);
    // The two of a pair differ: one is low-pass, or the other high-pass.
    for (std::size_t i = 0; i + 1 < networks.size(); ++i)
        if (networks[i].topology == networks[i + 1].topology)
            QVERIFY(electrical::networkText(networks[i]) != electrical::networkText(networks[i + 1]));
}

// Worked numbers: Q = sqrt(100/50 − 1) = 1. The series reactance is Q·R0 = 50 Ω, giving L = 50/ω ≈
// 796 nH. The shunt susceptance is Q/100 = 0.01 S, giving C = 0.01/ω ≈ 159 pF.
void tst_LNetwork::partsFollowTheFrequency()
{
    // 100 ohms to 50 at 10 MHz, low-pass: shunt C across the load, series L.
    const std::vector<LNetwork> networks = electrical::lNetworks(Z(100, 0), 50, 10);
    // R above R0 allows only the two shunt-at-load networks.
    QCOMPARE(networks.size(), std::size_t(2));
    const LNetwork &lowPass = networks[0].series.kind == PartKind::Inductor ? networks[0] : networks[1];
    QCOMPARE(QString::fromStdString(electrical::networkKind(lowPass)), QStringLiteral("low-pass"));
    const double w = 2 * Pi * 10e6;
    QVERIFY(std::abs(lowPass.series.value - 50 / w) < 1e-12 * (50 / w));
    QVERIFY(std::abs(lowPass.shunt.value - 0.01 / w) < 1e-12 * (0.01 / w));
    // At twice the frequency: X_L 100, B_C 0.02.
    electrical::MatchChain chain;
    chain.network = lowPass;
    const Z at20 = electrical::matchedImpedance(chain, Z(100, 0), 20);
    // C across 100 Ω gives 0.01 + j0.02 S, whose inverse is 20 − j40 Ω. Adding j100 gives 20 + j60
    // Ω.
    const Z want = Z(0, 100) + 1.0 / (Z(0, 0.02) + 0.01);
    QVERIFY2(std::abs(at20 - want) < 1e-9 * std::abs(want), qPrintable(zText(at20)));
}

// The model's lossy coil must match impedanceOf's ωL/Q loss on every inductor, on and off the
// design frequency, for two Q values.
void tst_LNetwork::coilLossAtOtherFrequencies()
{
    const std::vector<LNetwork> networks = electrical::lNetworks(Z(12, -30), 50, 7.1);
    QVERIFY(!networks.empty());
    for (const LNetwork &n : networks)
        for (const double f : {3.5, 7.1, 14.2})
            for (const double q : {50.0, 200.0}) {
                electrical::MatchChain chain;
                chain.network = n;
                chain.coilQ = q;
                const Z got = electrical::matchedImpedance(chain, Z(12, -30), f);
                const Z want = cascaded(n, Z(12, -30), f, q);
                QVERIFY2(std::abs(got - want) < 1e-9 * std::abs(want), qPrintable(zText(got)));
            }
}

void tst_LNetwork::partTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("want");
    // Expected texts keep three significant figures, with the prefix chosen by magnitude, for
    // example 1.2345e-6 H shown as 1.23 µH.
    QTest::newRow("nanohenry") << int(PartKind::Inductor) << 470e-9 << "470 nH";
    QTest::newRow("microhenry") << int(PartKind::Inductor) << 1.2345e-6 << "1.23 µH";
    QTest::newRow("loading coil") << int(PartKind::Inductor) << 94.16e-6 << "94.2 µH";
    QTest::newRow("picofarad") << int(PartKind::Capacitor) << 56e-12 << "56.0 pF";
    QTest::newRow("nanofarad") << int(PartKind::Capacitor) << 2.2e-9 << "2.20 nF";
    QTest::newRow("none") << int(PartKind::None) << 0.0 << "none";
}

void tst_LNetwork::partTexts()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(QString, want);
    // The Part is built by brace initialisation from kind and value.
    QCOMPARE(QString::fromStdString(electrical::partText({PartKind(kind), value})), want);
}

void tst_LNetwork::networkTexts_data()
{
    QTest::addColumn<Z>("load");
    QTest::addColumn<QStringList>("want");
    // At 10 MHz the low-pass pair comes from partsFollowTheFrequency. For high-pass, a shunt of
    // +100 Ω gives 100/ω ≈ 1.59 µH, and a series of −50 Ω gives 1/(50ω) ≈ 318 pF.
    QTest::newRow("twice the line: low-pass and high-pass, shunt at the load")
        << Z(100, 0)
        << QStringList{QStringLiteral("shunt 159 pF across the load, series 796 nH towards the line (low-pass)"),
                       QStringLiteral("shunt 1.59 µH across the load, series 318 pF towards the line (high-pass)")};
    // Cancelling +j30 needs 1/(30ω) ≈ 530.5 pF, printed as 531 pF.
    QTest::newRow("on the resistance circle: a series part alone")
        << Z(50, 30) << QStringList{QStringLiteral("series 531 pF (series part only)")};
    QTest::newRow("matched already") << Z(50, 0)
                                     << QStringList{QStringLiteral("no network: the load is matched already")};
}

void tst_LNetwork::networkTexts()
{
    QFETCH(Z, load);
    QFETCH(QStringList, want);
    QStringList got;
    // With a single expected text only series-at-load networks are kept. This drops the two
    // shunt-at-load networks that 50 + j30 also has.
    for (const LNetwork &n : electrical::lNetworks(load, 50, 10))
        if (want.size() > 1 || n.topology == LTopology::SeriesAtLoad)
            got << QString::fromStdString(electrical::networkText(n));
    QCOMPARE(got, want);
}

void tst_LNetwork::loadingCoilThenNetwork_data()
{
    QTest::addColumn<Z>("element");
    QTest::addColumn<double>("fMHz");
    QTest::addColumn<double>("q");
    QTest::newRow("default element at 7.1 MHz, Q 200") << Z(0.0312, -4213) << 7.1 << 200.0;
    QTest::newRow("short dipole at 3.6 MHz, Q 100") << Z(0.4, -1800) << 3.6 << 100.0;
    QTest::newRow("ideal coil") << Z(2.5, -600) << 14.2 << electrical::IdealQ;
}

void tst_LNetwork::loadingCoilThenNetwork()
{
    QFETCH(Z, element);
    QFETCH(double, fMHz);
    QFETCH(double, q);
    // The coil cancels the element's capacitive reactance, so ωL = −X. For 4213 Ω at 7.1 MHz, L =
    // 4213/4.461e7 ≈ 94.4 µH.
    const std::optional<electrical::LoadingCoil> coil = electrical::loadingCoil(element, fMHz, q);
    QVERIFY(coil);
    const double x = -element.imag();
    QVERIFY(std::abs(2 * Pi * fMHz * 1e6 * coil->henry - x) < 1e-12 * x);
    // The coil's loss is x/Q: 4213/200 ≈ 21.07 Ω, and zero for the ideal coil.
    QCOMPARE(coil->lossOhms, std::isinf(q) ? 0.0 : x / q);
    // With the coil the element is purely resistive, for example 0.0312 + 21.07 Ω.
    QVERIFY(std::abs(coil->withCoil - Z(element.real() + coil->lossOhms, 0)) < 1e-9 * x);
    electrical::MatchChain chain;
    chain.loadingCoilHenry = coil->henry;
    chain.coilQ = q;
    // networkLoad with only the coil set gives what the L network sees.
    const Z left = electrical::networkLoad(chain, element, fMHz);
    QVERIFY(std::abs(left - coil->withCoil) < 1e-9 * x);
    const std::vector<LNetwork> networks = electrical::lNetworks(left, 50, fMHz);
    // A resistance below 50 Ω with no reactance yields two networks, as in the "R below R0, X 0"
    // row.
    QCOMPARE(networks.size(), std::size_t(2));
    for (const LNetwork &n : networks) {
        // Designed for the element and its lossy coil, the network matches.
        const Z seen = cascaded(n, left, fMHz);
        QVERIFY2(std::abs(seen - 50.0) <= 1e-6 * 50, qPrintable(zText(seen)));
        // The chain puts the coil at the element, and gives every inductor its Q.
        chain.network = n;
        const Z whole = electrical::matchedImpedance(chain, element, fMHz);
        // With Q on every inductor, the network's own coil also loses, so the expected value
        // cascades lossy parts onto the already lossy load.
        const Z want = cascaded(n, left, fMHz, q);
        QVERIFY2(std::abs(whole - want) <= 1e-9 * std::abs(want), qPrintable(zText(whole)));
    }
    // An inductive element has nothing to cancel, so no loading coil is returned.
    QVERIFY(!electrical::loadingCoil(Z(30, 20), fMHz, q));
}

void tst_LNetwork::transformerBeforeTheNetwork_data()
{
    QTest::addColumn<Z>("element");
    QTest::addColumn<double>("ratio");
    QTest::newRow("1:1") << Z(30, 20) << 1.0;
    QTest::newRow("1:4 folded dipole") << Z(280, -40) << 4.0;
    QTest::newRow("1:9 end-fed") << Z(2400, 300) << 9.0;
    QTest::newRow("1:2.25 custom") << Z(110, 15) << 2.25;
}

void tst_LNetwork::transformerBeforeTheNetwork()
{
    QFETCH(Z, element);
    QFETCH(double, ratio);
    electrical::MatchChain chain;
    chain.transformerRatio = ratio;
    const Z left = electrical::networkLoad(chain, element, 7.1);
    // The transformer divides the element's impedance by the ratio. For example, 1:4 turns 280 −
    // j40 into 70 − j10 before the network.
    QVERIFY2(std::abs(left - element / ratio) < 1e-12 * std::abs(element), qPrintable(zText(left)));
    for (const LNetwork &n : electrical::lNetworks(left, 50, 7.1)) {
        chain.network = n;
        const Z seen = electrical::matchedImpedance(chain, element, 7.1);
        // The whole chain, transformer then network, must present 50 Ω within a part in a million.
        QVERIFY2(std::abs(seen - 50.0) <= 1e-6 * 50, qPrintable(zText(seen)));
    }
}

// Runs without any QCoreApplication, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(tst_LNetwork)
#include "tst_lnetwork.moc"
