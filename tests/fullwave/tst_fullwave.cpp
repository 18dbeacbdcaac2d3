// The analysis against an independent full-wave solve of the same plates:
// openEMS's FDTD of two perfectly conducting sheets with a lumped port
// across the gap (script/fdtd-validate), at two cell sizes, committed as
// fdtd-reference.csv. Each element is analysed once, as the analysis
// window would, and compared where the FDTD itself converged: the
// resonance within 1 %, Z within 5 % of |Z|.

#include "FullwaveAnalysis.h"
#include "Mesh.h"
#include "PlatePolygon.h"
#include "SolverSupport.h"

#include <QFile>
#include <QtTest>

#include <cmath>
#include <complex>
#include <map>

using namespace electrical;
using fullwave::AnalysisFigures;

Q_DECLARE_METATYPE(electrical::DipoleShape)

namespace {

// One line of the table: the resonance of an element, or its Z at one
// frequency, at both cells and extrapolated to zero cell.
struct Reference {
    QString element;
    DipoleShape shape;
    QString kind; // "resonance" or "z"
    double fMHz = 0;
    double coarseMHz = 0, fineMHz = 0, richardsonMHz = 0;
    std::complex<double> coarse, fine, richardson;
    int convergedPct = 0; // the FDTD moved less than this between its cells; 0: more than 5 %
};

std::vector<Reference> readTable()
{
    QFile file(QStringLiteral(FDTD_REFERENCE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", FDTD_REFERENCE);
    const QStringList head = QString::fromUtf8(file.readLine()).trimmed().split(',');
    std::vector<Reference> rows;
    while (!file.atEnd()) {
        const QStringList cells = QString::fromUtf8(file.readLine()).trimmed().split(',');
        if (cells.size() != head.size())
            continue;
        auto text = [&](const char *name) { return cells.at(head.indexOf(QLatin1String(name))); };
        auto number = [&](const char *name) { return text(name).toDouble(); };
        Reference r;
        r.element = text("element");
        r.shape = {number("D_cm"), number("L_cm"), number("gap_cm"),
                   text("layout") == QLatin1String("flared") ? FeedLayout::FlaredEnds : FeedLayout::WideEdges};
        r.kind = text("kind");
        r.fMHz = number("f_MHz");
        r.coarseMHz = number("coarse_MHz");
        r.fineMHz = number("fine_MHz");
        r.richardsonMHz = number("richardson_MHz");
        r.coarse = {number("R_coarse"), number("X_coarse")};
        r.fine = {number("R_fine"), number("X_fine")};
        r.richardson = {number("R_richardson"), number("X_richardson")};
        r.convergedPct = int(number("converged_pct"));
        rows.push_back(r);
    }
    return rows;
}

const std::vector<Reference> &table()
{
    static const std::vector<Reference> rows = readTable();
    return rows;
}

// The analysis's figures of an element, solved on first use.
const AnalysisFigures &figures(const QString &element)
{
    static std::map<QString, AnalysisFigures> solved;
    if (auto it = solved.find(element); it != solved.end())
        return it->second;
    std::vector<double> listed;
    DipoleShape shape;
    for (const Reference &r : table())
        if (r.element == element) {
            shape = r.shape;
            if (r.kind == QLatin1String("z"))
                listed.push_back(r.fMHz);
        }
    return solved.emplace(element, fullwave::analyse(shape, listed, 3, 900000)).first->second;
}

// A figure of the table, or "none" where the coarser cell found no resonance.
QString orNone(double value, int decimals)
{
    return value == 0 ? QStringLiteral("none") : QString::number(value, 'f', decimals);
}

// Rows the analysis misses today, with what was measured: each is dropped
// once the model meets it. The grid radius chosen for the static
// capacitance runs the average gain at 0.96-0.97 near resonance, and R
// there follows 1 / gain: the flared layout's R came out 2 % high with the
// radius chosen for the gain alone, 8 % with it chosen for the capacitance.
const std::map<QString, const char *> &knownMisses()
{
    static const std::map<QString, const char *> misses{
        {QStringLiteral("resonance D3L30-wide"), "the analysis's resonance is 1.08 % low (242.19 against 244.85 MHz)"},
        {QStringLiteral("R D15L30-flared"), "the analysis's R at resonance is 7.8 % high (59.0 against 54.8 ohm)"},
        {QStringLiteral("Z D15L30-wide at 220"), "the analysis's Z is 7.4 % of |Z| off (67.8-j3.0 against 63.1-j3.5)"},
        {QStringLiteral("Z D15L30-flared at 190"), "the analysis's Z is 6.9 % of |Z| off (59.7+j0.8 against 55.9+j1.8)"},
        {QStringLiteral("Z D3L30-wide at 190"),
         "the analysis's Z is 5.2 % of |Z| off (32.6-j124.1 against 31.5-j131.0)"},
        {QStringLiteral("Z D3L30-wide at 220"), "the analysis's Z is 7.4 % of |Z| off (52.7-j51.4 against 51.6-j56.9)"},
    };
    return misses;
}

} // namespace

class tst_FullWave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { solversupport::DestroyedWhileRunning::install(); }
    void polygonsAreTheGridsPlates_data();
    void polygonsAreTheGridsPlates();
    void resonance_data();
    void resonance();
    void resistanceAtResonance_data() { resonance_data(); }
    void resistanceAtResonance();
    void impedance_data();
    void impedance();
};

void tst_FullWave::polygonsAreTheGridsPlates_data()
{
    QTest::addColumn<DipoleShape>("shape");
    QString last;
    for (const Reference &r : table())
        if (r.element != last) {
            last = r.element;
            QTest::newRow(qPrintable(r.element)) << r.shape;
        }
    QTest::newRow("short wide element, flared ends") << DipoleShape{40, 10, 2.5, FeedLayout::FlaredEnds};
}

// The FDTD solved the polygons plate_outline printed: they must be the
// plates the grid covers, in the same place, or the table compares two
// different dipoles.
void tst_FullWave::polygonsAreTheGridsPlates()
{
    QFETCH(DipoleShape, shape);
    const PlateOutline plate = plateOutline(shape);
    const Mesh mesh = makeDipoleMesh(shape, meshSpacing(shape, 300e6), 0.5);
    const std::vector<fullwave::Point2> polygons[] = {fullwave::platePolygon(shape, plate, false),
                                                      fullwave::platePolygon(shape, plate, true)};
    // Every node of a plate's grid on its polygon, the feed's ends on the
    // edges facing the gap.
    for (const Wire &w : mesh.wires)
        for (const Vec3 &p : {w.a, w.b}) {
            const auto &polygon = polygons[w.tag == mesh.feedTag ? (p.x > 0 ? 0 : 1) : w.tag - 2];
            QVERIFY2(fullwave::holds(polygon, {p.x, p.y}, 1e-7),
                     qPrintable(QStringLiteral("wire %1 at (%2, %3) m").arg(w.tag).arg(p.x).arg(p.y)));
        }
    // And the grid's cells fill each polygon: no plate larger than the grid.
    for (int conductor : {0, 1}) {
        double cells = 0, outline = 0;
        for (const Panel &c : mesh.panels)
            if (c.conductor == conductor) {
                double cell = 0;
                for (std::size_t i = 0; i < 4; ++i) {
                    const Vec3 &a = c.corners[i], &b = c.corners[(i + 1) % 4];
                    cell += (a.x * b.y - b.x * a.y) / 2;
                }
                cells += std::abs(cell);
            }
        const auto &polygon = polygons[conductor];
        for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
            outline += (polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y) / 2;
        QVERIFY2(std::abs(cells - std::abs(outline)) <= 0.01 * std::abs(outline),
                 qPrintable(QStringLiteral("cells %1 m², outline %2 m²").arg(cells).arg(std::abs(outline))));
    }
}

void tst_FullWave::resonance_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < table().size(); ++i)
        if (table()[i].kind == QLatin1String("resonance"))
            QTest::newRow(qPrintable(table()[i].element)) << int(i);
}

void tst_FullWave::resonance()
{
    QFETCH(int, row);
    const Reference &r = table()[row];
    const AnalysisFigures &a = figures(r.element);
    QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
    const double difference = (a.resonanceMHz - r.richardsonMHz) / r.richardsonMHz;
    qInfo("%s: FDTD %s / %.2f MHz (cells), %.2f extrapolated; analysis %s", qPrintable(r.element),
          qPrintable(orNone(r.coarseMHz, 2)), r.fineMHz, r.richardsonMHz,
          a.crossing ? qPrintable(
              QStringLiteral("%1 MHz, %2 %").arg(a.resonanceMHz, 0, 'f', 2).arg(100 * difference, 0, 'f', 2))
                     : "no resonance");
    if (r.convergedPct != 1)
        QSKIP("the FDTD's resonance is not known to 1 %");
    QVERIFY2(a.crossing, "the analysis finds no resonance where the FDTD does");
    if (auto miss = knownMisses().find(QStringLiteral("resonance ") + r.element); miss != knownMisses().end())
        QEXPECT_FAIL("", miss->second, Continue);
    QVERIFY2(std::abs(difference) <= 0.01, qPrintable(QStringLiteral("%1 %").arg(100 * difference, 0, 'f', 2)));
}

void tst_FullWave::resistanceAtResonance()
{
    QFETCH(int, row);
    const Reference &r = table()[row];
    const AnalysisFigures &a = figures(r.element);
    QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
    const double reference = r.richardson.real(), difference = (a.resistanceAtResonance - reference) / reference;
    qInfo("%s: FDTD R %s / %.1f ohm (cells), %.1f extrapolated; analysis %s", qPrintable(r.element),
          qPrintable(orNone(r.coarse.real(), 1)), r.fine.real(), reference,
          a.crossing ? qPrintable(
              QStringLiteral("%1 ohm, %2 %").arg(a.resistanceAtResonance, 0, 'f', 1).arg(100 * difference, 0, 'f', 1))
                     : "no resonance");
    if (r.convergedPct != 1 || std::abs(r.fine.real() - r.coarse.real()) > 0.05 * r.fine.real())
        QSKIP("the FDTD's resonance is not known to 1 %, or its R there moved by 5 % between its cells");
    QVERIFY2(a.crossing, "the analysis finds no resonance where the FDTD does");
    if (auto miss = knownMisses().find(QStringLiteral("R ") + r.element); miss != knownMisses().end())
        QEXPECT_FAIL("", miss->second, Continue);
    QVERIFY2(std::abs(difference) <= 0.05, qPrintable(QStringLiteral("%1 %").arg(100 * difference, 0, 'f', 1)));
}

void tst_FullWave::impedance_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < table().size(); ++i)
        if (table()[i].kind == QLatin1String("z"))
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2 MHz").arg(table()[i].element).arg(table()[i].fMHz)))
                << int(i);
}

void tst_FullWave::impedance()
{
    QFETCH(int, row);
    const Reference &r = table()[row];
    const AnalysisFigures &a = figures(r.element);
    QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
    const std::complex<double> z = a.zAt(r.fMHz);
    QVERIFY2(z != 0.0, "the analysis's sweep does not reach this frequency");
    const double difference = std::abs(z - r.richardson) / std::abs(r.richardson);
    qInfo("%s at %g MHz: FDTD %.1f%+.1fj / %.1f%+.1fj ohm (cells), %.1f%+.1fj extrapolated; analysis %.1f%+.1fj, "
          "%.1f %% of |Z|",
          qPrintable(r.element), r.fMHz, r.coarse.real(), r.coarse.imag(), r.fine.real(), r.fine.imag(),
          r.richardson.real(), r.richardson.imag(), z.real(), z.imag(), 100 * difference);
    if (r.convergedPct == 0)
        QSKIP("the FDTD's Z is not known to 5 % of |Z|");
    const QString name = QStringLiteral("Z %1 at %2").arg(r.element).arg(r.fMHz);
    if (auto miss = knownMisses().find(name); miss != knownMisses().end())
        QEXPECT_FAIL("", miss->second, Continue);
    QVERIFY2(difference <= 0.05, qPrintable(QStringLiteral("%1 % of |Z|").arg(100 * difference, 0, 'f', 1)));
}

QTEST_GUILESS_MAIN(tst_FullWave)
#include "tst_fullwave.moc"
