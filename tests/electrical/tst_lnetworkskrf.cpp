// The L networks against scikit-rf: the same parts, cascaded by scikit-rf
// (check_lnetwork_skrf.py), give the same matched S11 at the design
// frequency and off it, ideal and with lossy coils.

#include "Impedance.h"
#include "LNetwork.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <cstdio>

using electrical::LNetwork;
using electrical::PartKind;
using Z = std::complex<double>;

namespace {

// %.17g round-trips a double, so the script reads exactly the values used here.
std::string g17(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// One-letter part codes for the script, with "-" for a missing part.
std::string kindName(PartKind k) { return k == PartKind::Inductor ? "L" : k == PartKind::Capacitor ? "C" : "-"; }

// One comparison: a network, the load it was designed for, the line impedance, a frequency that
// may lie off design, and the coil Q.
struct Case {
    LNetwork network;
    Z load;
    double r0, fMHz, q;
};

} // namespace

class tst_LNetworkSkrf : public QObject {
    Q_OBJECT

private slots:
    void sameMatchedReflectionAsScikitRf();
};

void tst_LNetworkSkrf::sameMatchedReflectionAsScikitRf()
{
    std::vector<Case> cases;
    const struct {
        Z load;
        double r0, fMHz;
    } designs[] = {{Z(20, 40), 50, 7.1},
                   {Z(100, -50), 50, 14.2},
                   {Z(12, -300), 50, 3.6},
                   {Z(72.4, 0.3), 75, 212.5},
                   {Z(2000, 1500), 50, 28.5}};
    // Each designed network is tried at its design frequency, 20 % below it and 25 % above it,
    // both ideal and with Q 150. That gives six cases per network.
    for (const auto &d : designs)
        for (const LNetwork &n : electrical::lNetworks(d.load, d.r0, d.fMHz))
            for (const double off : {1.0, 0.8, 1.25})
                for (const double q : {electrical::IdealQ, 150.0})
                    cases.push_back({n, d.load, d.r0, d.fMHz * off, q});
    // More than 50 cases means at least nine networks across the five designs.
    QVERIFY(cases.size() > 50);

    std::string input;
    // One line per case: topology, series kind and value, shunt kind and value, load real and
    // imaginary, R0, MHz, then Q or "inf".
    for (const Case &c : cases)
        input += std::string(c.network.topology == electrical::LTopology::SeriesAtLoad ? "SeriesAtLoad" : "ShuntAtLoad")
            + ' ' + kindName(c.network.series.kind) + ' ' + g17(c.network.series.value) + ' '
            + kindName(c.network.shunt.kind) + ' ' + g17(c.network.shunt.value) + ' ' + g17(c.load.real()) + ' '
            + g17(c.load.imag()) + ' ' + g17(c.r0) + ' ' + g17(c.fMHz) + ' ' + (std::isinf(c.q) ? "inf" : g17(c.q))
            + '\n';
    QProcess python;
    // Prefers /usr/bin/python3 when it exists, otherwise the python3 found on the search path. The
    // script is located with QFINDTESTDATA.
    python.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                   : QStringLiteral("python3"),
                 {QFINDTESTDATA("check_lnetwork_skrf.py")});
    QVERIFY(python.waitForStarted());
    python.write(input.data(), qint64(input.size()));
    // Closing the write channel ends the script's input; without it the script would wait and the
    // two-minute timeout would fail.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(120000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    // Line i of the output answers case i with S11's real and imaginary parts separated by a
    // space.
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    QVERIFY(lines.size() >= qsizetype(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QList<QByteArray> w = lines[qsizetype(i)].split(' ');
        QCOMPARE(w.size(), 2);
        const Z skrf(w[0].toDouble(), w[1].toDouble());
        electrical::MatchChain chain;
        chain.network = cases[i].network;
        chain.coilQ = cases[i].q;
        const Z ours =
            electrical::reflection(electrical::matchedImpedance(chain, cases[i].load, cases[i].fMHz), cases[i].r0);
        // S11 is dimensionless, so an absolute tolerance of 1e-9 holds at every magnitude.
        QVERIFY2(std::abs(ours - skrf) < 1e-9,
                 qPrintable(QStringLiteral("case %1: ours %2%3j, scikit-rf %4%5j")
                                .arg(i)
                                .arg(ours.real())
                                .arg(ours.imag())
                                .arg(skrf.real())
                                .arg(skrf.imag())));
    }
}

QTEST_GUILESS_MAIN(tst_LNetworkSkrf)
#include "tst_lnetworkskrf.moc"
