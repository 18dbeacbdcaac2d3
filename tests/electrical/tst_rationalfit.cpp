#include "RationalFit.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace electrical;
using Complex = std::complex<double>;

namespace {

// An impedance shaped like a small dipole's: a capacitor at the bottom of
// the band (the pole at 0), a resonance and an antiresonance higher up,
// every pole and zero but the one at 0 off the real axis, as radiation
// puts them.
const std::vector<Complex> Zeros{{180, 25}, {420, 30}, {700, 90}};
const std::vector<Complex> Poles{{0, 0}, {300, 20}, {650, 60}};
constexpr double Gain = -3000;

Complex synthetic(double mhz)
{
    Complex z{0, Gain};
    for (const Complex &q : Zeros)
        z *= Complex(mhz) - q;
    for (const Complex &p : Poles)
        z /= Complex(mhz) - p;
    return z;
}

std::vector<double> logSpaced(double lo, double hi, int n)
{
    std::vector<double> f;
    for (int i = 0; i < n; ++i)
        f.push_back(lo * std::pow(hi / lo, double(i) / (n - 1)));
    return f;
}

// The value as nec2c prints it: R and X each to five significant digits.
double printed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4E", v);
    return std::strtod(text, nullptr);
}

double nearestDistance(Complex z, const std::vector<Complex> &among)
{
    double best = INFINITY;
    for (const Complex &a : among)
        best = std::min(best, std::abs(a - z));
    return best;
}

} // namespace

class tst_RationalFit : public QObject {
    Q_OBJECT

private slots:
    void reproducesTheFunction_data();
    void reproducesTheFunction();
    void findsThePolesAndZeros();
    void supportPointsAreExact();
    void printedDigitsLeaveNoDoubletInTheBand();
};

void tst_RationalFit::reproducesTheFunction_data()
{
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("pointwise");
    QTest::newRow("exact values, to the largest") << false << 1e-9 << false;
    QTest::newRow("exact values, to each") << false << 1e-9 << true;
    // Rounding to five digits leaves up to 5e-5 of each value: the fit
    // stops above that, at a low degree, with no doublet in the band.
    QTest::newRow("five digits, to each") << true << 2e-4 << true;
    QTest::newRow("five digits, to the largest") << true << 2e-4 << false;
}

void tst_RationalFit::reproducesTheFunction()
{
    QFETCH(bool, rounded);
    QFETCH(double, tolerance);
    QFETCH(bool, pointwise);
    const std::vector<double> f = logSpaced(4, 400, 200);
    std::vector<Complex> z;
    for (double x : f) {
        const Complex v = synthetic(x);
        z.push_back(rounded ? Complex(printed(v.real()), printed(v.imag())) : v);
    }
    RationalFitOptions options;
    options.tolerance = tolerance;
    options.pointwise = pointwise;
    options.maxDegree = 30;
    const RationalFit fit(f, z, options);
    QVERIFY2(fit.converged(), qPrintable(QStringLiteral("misfit %1 at degree %2").arg(fit.error()).arg(fit.degree())));
    QVERIFY2(fit.degree() <= 8, qPrintable(QString::number(fit.degree())));
    QVERIFY(fit.polesInBand(0.01).empty());

    // Between the samples too, against the function itself.
    double largest = 0;
    for (double x : f)
        largest = std::max(largest, std::abs(synthetic(x)));
    for (double x : logSpaced(4, 400, 1999)) {
        const double misfit = std::abs(fit(x) - synthetic(x)) / (pointwise ? std::abs(synthetic(x)) : largest);
        QVERIFY2(misfit <= 3 * tolerance, qPrintable(QStringLiteral("%1 at %2 MHz").arg(misfit).arg(x)));
    }
}

void tst_RationalFit::findsThePolesAndZeros()
{
    const std::vector<double> f = logSpaced(4, 400, 60);
    std::vector<Complex> z;
    for (double x : f)
        z.push_back(synthetic(x));
    const RationalFit fit(f, z);
    QCOMPARE(fit.degree(), 3);
    const auto poles = fit.poles(), zeros = fit.zeros();
    QCOMPARE(poles.size(), Poles.size());
    QCOMPARE(zeros.size(), Zeros.size());
    for (const Complex &p : Poles)
        QVERIFY2(nearestDistance(p, poles) < 1e-6 * 400, qPrintable(QString::number(nearestDistance(p, poles))));
    for (const Complex &q : Zeros)
        QVERIFY2(nearestDistance(q, zeros) < 1e-6 * 400, qPrintable(QString::number(nearestDistance(q, zeros))));
    // The residue at 0: Gain times the zeros over the other poles.
    Complex atZero{0, Gain};
    for (const Complex &q : Zeros)
        atZero *= -q;
    for (std::size_t k = 1; k < Poles.size(); ++k)
        atZero /= -Poles[k];
    const auto residues = fit.residues();
    for (std::size_t k = 0; k < poles.size(); ++k)
        if (std::abs(poles[k]) < 1e-3)
            QVERIFY2(std::abs(residues[k] - atZero) < 1e-6 * std::abs(atZero),
                     qPrintable(QString::number(std::abs(residues[k]))));
}

void tst_RationalFit::supportPointsAreExact()
{
    // A fit that stops well short of the data still goes through its
    // support points exactly, however close another point lies.
    const std::vector<double> f = logSpaced(4, 400, 40);
    std::vector<Complex> z;
    for (double x : f)
        z.push_back(synthetic(x) + Complex(0.01 * std::sin(x), 0));
    RationalFitOptions options;
    options.maxDegree = 5;
    const RationalFit fit(f, z, options);
    QCOMPARE(fit.degree(), 5);
    QCOMPARE(fit.supportMHz().size(), std::size_t(6));
    for (double s : fit.supportMHz()) {
        const std::size_t i = std::size_t(std::find(f.begin(), f.end(), s) - f.begin());
        QVERIFY(i < f.size());
        QCOMPARE(fit(s), z[i]);
    }
}

void tst_RationalFit::printedDigitsLeaveNoDoubletInTheBand()
{
    // Fitted to each value, the rounding made a pole at 235.8 + 0.5j MHz
    // with a residue of 0.16: a bump of 0.3 % on the real axis that no
    // impedance has. The cleanup takes it out and the fit still holds.
    const std::vector<double> f = logSpaced(4, 400, 200);
    std::vector<Complex> z;
    for (double x : f)
        z.push_back(Complex(printed(synthetic(x).real()), printed(synthetic(x).imag())));
    RationalFitOptions options;
    options.tolerance = 2e-4;
    options.pointwise = true;
    options.cleanupTolerance = 0;
    QVERIFY(!RationalFit(f, z, options).polesInBand(0.01).empty());
    options.cleanupTolerance = -1;
    const RationalFit fit(f, z, options);
    QVERIFY(fit.doubletsRemoved() > 0);
    QVERIFY(fit.polesInBand(0.01).empty());
    QVERIFY(fit.converged());
}

QTEST_APPLESS_MAIN(tst_RationalFit)
#include "tst_rationalfit.moc"
