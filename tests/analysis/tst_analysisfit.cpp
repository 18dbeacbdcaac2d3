// The analysis window fed a sweep that solves only some of the band: it
// draws the rational fit's curve with the solves marked on it, says which
// figures are read off the fit and how well it agrees, and saves every band
// point with which were solved. A stand-in reports as such a run does.

#include "AnalysisCharts.h"
#include "AnalysisWindow.h"
#include "Impedance.h"
#include "Touchstone.h"

#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

using electrical::NecPoint;
using Z = std::complex<double>;

namespace {

// The test's band in MHz, which bandWindow writes into the window's band inputs and over which
// logStep spreads both the band points and the fit's curve.
constexpr double Start = 50, Stop = 200;
// With every fifth of these solved in fastSweep, i = 0, 5, …, 95 gives 20 solves and 80 points
// read off the fit; the status and file checks count on these numbers.
constexpr int BandPoints = 100;
// The fit's curve is far denser than the band, so a series holding this many points can only have
// been drawn from the curve. The middle index, 600, falls at 100 MHz.
constexpr int CurvePoints = 1201;

// A series resonance near 100 MHz: R rising, X through zero.
Z model(double f) { return Z(40 + f / 5, 2 * (f - 100)); }

// Frequency i of n, evenly spaced on a log scale from Start to Stop. With n = 1201: i = 0 gives
// 50, i = 1200 gives 200, and i = 600 gives 50 · 4^0.5 = 100 MHz. Every call here passes an n of
// at least 2.
double logStep(int i, int n) { return Start * std::pow(Stop / Start, i / double(n - 1)); }

// A starter that records each request and reports its deck as the grid at once. The run it returns
// reports nothing more, so the points, fit and end of each run come only from the test's own
// calls.
struct QuietSolver {
    QList<AnalysisRequest> requests;
    // The grid text each run reports on starting; savesTheDeckLastReported checks that a later
    // gridReady replaces it in the saved deck.
    std::string deck = "CM first\nEN\n";
    AnalysisStarter starter()
    {
        // Captures this; each test declares the solver before its window, so the solver outlives
        // the starter the window holds. The request appended here is what bandWindow waits for.
        return [this](const AnalysisRequest &r, AnalysisReceiver &to) -> std::unique_ptr<AnalysisRun> {
            requests << r;
            to.gridReady({deck, 0.025, 0, {}});
            return std::make_unique<Run>();
        };
    }
    // Cancel does nothing, so a stopped run leaves exactly the figures the test fed in.
    struct Run : AnalysisRun {
        void cancel() override {}
    };
};

// Collects error-box texts instead of showing a box, so a test can assert that none appeared or
// print those that did.
class FitWindow : public AnalysisWindow {
public:
    using AnalysisWindow::AnalysisWindow;
    QStringList errors;

protected:
    void showErrorBox(const QString &text) override { errors << text; }
};

// A window at 100 MHz over the test's band, its first run started.
std::unique_ptr<FitWindow> bandWindow(QuietSolver &solver)
{
    // 15 and 30 reappear in the proposed save names ("15 x 30"), and 100 is the entered frequency
    // in MHz that enteredReady later reports.
    auto w = std::make_unique<FitWindow>(15, 30, 100, nullptr, solver.starter());
    // A close must never delete the window, because the unique_ptr owns it and deletes it itself.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The first run may start only once events are processed. On timeout, nullptr makes each
    // test's QVERIFY(w) fail rather than crash on the window.
    if (!QTest::qWaitFor([&] { return !solver.requests.isEmpty(); }, 3000))
        return nullptr;
    w->bandStart->setValue(Start);
    w->bandStop->setValue(Stop);
    w->bandPoints->setValue(BandPoints);
    // Starts a fresh run over the test's band, so the points fed afterwards belong to the 50–200
    // MHz, 100-point band.
    w->recompute();
    return w;
}

// The band's points, every fifth solved, and the fit through them.
struct FastSweep {
    // Both hold rising frequencies, since they are filled in band order; finish and the marker
    // comparisons rely on that order.
    std::vector<NecPoint> solved, fitted;
    electrical::SweepFit fit;
};

// The default 0.003 is the figure the status prints as "0.30 %".
FastSweep fastSweep(double difference = 0.003)
{
    FastSweep s;
    for (int i = 0; i < BandPoints; ++i) {
        const double f = logStep(i, BandPoints);
        NecPoint p{f, model(f), 1.0};
        // i = 0 makes 50 MHz the first solve, which the Touchstone header check "solved by NEC-2
        // at: 50 " relies on.
        if (i % 5 == 0) {
            s.solved.push_back(p);
            s.fit.solvedMHz.push_back(f);
        } else {
            // Points read off the fit: not solved, no gain, and a per-point difference a tenth of
            // the fit's own.
            p.solved = false;
            p.averageGain = 0;
            p.fitDifference = difference / 10;
            s.fitted.push_back(p);
        }
    }
    for (int i = 0; i < CurvePoints; ++i) {
        const double f = logStep(i, CurvePoints);
        NecPoint p{f, model(f), 0};
        p.solved = false;
        // The curve's per-point difference is half the fit's, so a point's figure never exceeds
        // the whole fit's.
        p.fitDifference = difference / 2;
        s.fit.curve.push_back(p);
    }
    // Settled with its difference set, which is the figure the status and notes report.
    s.fit.difference = difference;
    s.fit.settled = true;
    return s;
}

// The round of solves, then its fit.
void solveRound(AnalysisWindow &w, const FastSweep &s)
{
    // Solves first, then the fit, as a run reports them; after fitReady the curves switch from
    // joining points to following the fit's curve.
    for (const NecPoint &p : s.solved)
        w.pointReady(p);
    w.fitReady(s.fit);
}

// The end of such a run: the entered frequency solved, the band's other
// points read off the fit.
void finish(AnalysisWindow &w, const FastSweep &s)
{
    // 100 MHz lies between band points 49 and 50 (i = 49.5 would give it), so it is no band point:
    // points() stays at 100, while the saved files hold 101 rows, 21 of them solved.
    w.enteredReady({100, model(100), 1.0});
    for (const NecPoint &p : s.fitted)
        w.pointReady(p);
    w.runFinished();
}

QList<double> frequencies(const QList<QPointF> &points)
{
    // A sorted set collapses the R, X and |Z| markers of one solve to a single frequency, so the
    // three markers per solve compare as one entry.
    std::set<double> fs;
    for (const QPointF &p : points)
        fs.insert(p.x());
    return QList<double>(fs.begin(), fs.end());
}

// Keeps order and repeats; s.solved is rising with no repeats, so this equals the set-built list
// when every solve is marked.
QList<double> frequencies(const std::vector<NecPoint> &points)
{
    QList<double> fs;
    for (const NecPoint &p : points)
        fs << p.frequencyMHz;
    return fs;
}

bool inLegend(QAbstractSeries *series)
{
    // A series with no marker, or with a hidden one, counts as out of the legend; markers stay
    // hidden while nothing is solved.
    const QList<QLegendMarker *> markers = series->chart()->legend()->markers(series);
    return !markers.isEmpty() && markers.first()->isVisible();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file yields text that cannot match any expected content, so the comparison
    // fails and shows why.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class tst_AnalysisFit : public QObject {
    Q_OBJECT

private slots:
    void init() { qputenv("LC_ALL", "C.UTF-8"); }
    void curvesFollowTheFitAndSolvesAreMarked();
    void withoutAFitTheCurvesJoinThePoints();
    void statusSaysWhatIsReadOffTheFit();
    void aFitPointNeverTakesASolvesPlace();
    void figuresReadOffTheFitSaySo_data();
    void figuresReadOffTheFitSaySo();
    void savesEveryBandPointAndWhichWereSolved();
    void aNewRunForgetsTheFit();
    void stoppedRunSaysTheCurvesAreTheFit();
    void savesTheDeckLastReported();
};

void tst_AnalysisFit::curvesFollowTheFitAndSolvesAreMarked()
{
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    const FastSweep s = fastSweep();
    solveRound(*w, s);
    AnalysisCharts &c = *w->charts;
    // Every frequency the fit was drawn at, not the twenty solved.
    QTRY_COMPARE(c.impedanceSeries()[0]->count(), CurvePoints);
    for (QLineSeries *series : c.impedanceSeries())
        QCOMPARE(series->count(), CurvePoints);
    // Series 1 is X; index 600 is 100 MHz, where the model's X is 2 · (100 − 100) = 0.
    QCOMPARE(c.impedanceSeries()[1]->at(600), QPointF(s.fit.curve[600].frequencyMHz, s.fit.curve[600].z.imag()));
    qsizetype swrDrawn = 0;
    for (QLineSeries *run : c.swrRuns())
        swrDrawn += run->count();
    QCOMPARE(swrDrawn, CurvePoints); // this model's SWR stays under 100
    // R, X and |Z| of each solve, and its SWR, marked where it was solved.
    QCOMPARE(frequencies(c.solvedImpedanceMarkers()->points()), frequencies(s.solved));
    // R, X and |Z| marked for each of the 20 solves: 60 markers.
    QCOMPARE(c.solvedImpedanceMarkers()->count(), 3 * qsizetype(s.solved.size()));
    // s.solved[3] is band point i = 15; its R marker sits at that solve's frequency.
    QVERIFY(c.solvedImpedanceMarkers()->points().contains(QPointF(s.solved[3].frequencyMHz, s.solved[3].z.real())));
    QCOMPARE(frequencies(c.solvedSwrMarkers()->points()), frequencies(s.solved));
    QVERIFY(inLegend(c.solvedImpedanceMarkers()));
    QCOMPARE(c.solvedImpedanceMarkers()->name(), QStringLiteral("solved"));
    // The points read off the fit at the end are not marked as solves.
    finish(*w, s);
    // 20 solves plus 80 fitted points; the entered 100 MHz is not among them.
    QCOMPARE(w->points().size(), std::size_t(BandPoints));
    QCOMPARE(c.impedanceSeries()[0]->count(), CurvePoints);
    // Fitted points added at the end add no markers: still the 20 solves.
    QCOMPARE(frequencies(c.solvedImpedanceMarkers()->points()), frequencies(s.solved));
}

void tst_AnalysisFit::withoutAFitTheCurvesJoinThePoints()
{
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    for (double f : {60.0, 90.0, 150.0})
        w->pointReady({f, model(f), 1.0});
    w->runFinished();
    AnalysisCharts &c = *w->charts;
    // Without a fit the R series is just the solves: R = 40 + f/5 gives 52, 58 and 70 at 60, 90
    // and 150 MHz.
    QCOMPARE(c.impedanceSeries()[0]->points(), (QList<QPointF>{{60, 52}, {90, 58}, {150, 70}}));
    QCOMPARE(c.solvedImpedanceMarkers()->count(), 0);
    QCOMPARE(c.solvedSwrMarkers()->count(), 0);
    QVERIFY(!inLegend(c.solvedImpedanceMarkers()));
    QCOMPARE(w->status->text(), QStringLiteral("Done: 3 frequencies solved."));
}

void tst_AnalysisFit::statusSaysWhatIsReadOffTheFit()
{
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    const FastSweep s = fastSweep(0.003);
    // Before any fit, the status counts the run's progress.
    w->progressed(20, 30);
    QCOMPARE(w->status->text(), QStringLiteral("Solving: 20 of 30 frequencies"));
    solveRound(*w, s);
    // 20 solves of the 100-point band, and 0.003 shown as 0.30 %.
    const QString round =
        QStringLiteral("Solved 20 of 100 frequencies; the fit through them agrees with itself to within 0.30 %");
    QCOMPARE(w->status->text(), round);
    // Once a fit is in, progress moves the bar but leaves the fit's status text.
    w->progressed(21, 30);
    QCOMPARE(w->status->text(), round);
    QCOMPARE(w->progressBar->value(), 21);
    finish(*w, s);
    // Optionally saves a picture of the finished window when the environment variable names a
    // folder.
    if (const QString keep = qEnvironmentVariable("NEVIK_KEEP_GRABS"); !keep.isEmpty())
        w->grab().save(QDir(keep).filePath(QStringLiteral("analysiswindow-fit.png")));
    QCOMPARE(w->status->text(),
             QStringLiteral("Done: NEC-2 solved 20 frequencies of 100; the other 80 come from a "
                            "rational fit through them that agrees with itself to within 0.30 %."));
}

void tst_AnalysisFit::aFitPointNeverTakesASolvesPlace()
{
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    w->pointReady({60, model(60), 1.0});
    // Same frequency, 1 % off and not solved: it must not replace the solve already held.
    NecPoint fitted{60, model(60) * 1.01, 0};
    fitted.solved = false;
    w->pointReady(fitted);
    QCOMPARE(w->points().size(), std::size_t(1));
    QVERIFY(w->points()[0].solved);
    QCOMPARE(w->points()[0].z, model(60));
    // A solve does take the fit's place.
    w->pointReady({70, model(70) * 1.01, 0});
    fitted.frequencyMHz = 70;
    w->pointReady(fitted);
    // At 70 MHz a solve arrives first with z 1 % high, then a fitted point, then a second solve;
    // the later solve replaces the earlier one, and the fitted point changes nothing.
    w->pointReady({70, model(70), 1.0});
    QCOMPARE(w->points()[1].z, model(70));
}

void tst_AnalysisFit::figuresReadOffTheFitSaySo_data()
{
    QTest::addColumn<bool>("enteredSolved");
    QTest::addColumn<bool>("resonanceSolved");
    QTest::addColumn<bool>("bandFitted");
    QTest::newRow("all solved") << true << true << false;
    QTest::newRow("band partly from the fit") << true << true << true;
    QTest::newRow("entered frequency from the fit") << false << true << true;
    QTest::newRow("resonance from the fit") << true << false << true;
}

void tst_AnalysisFit::figuresReadOffTheFitSaySo()
{
    QFETCH(bool, enteredSolved);
    QFETCH(bool, resonanceSolved);
    QFETCH(bool, bandFitted);
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    NecPoint entered{100, model(100), 1.0};
    entered.solved = enteredSolved;
    // 2e-4 is what the note prints as "0.020 %".
    entered.fitDifference = 2e-4;
    w->enteredReady(entered);
    w->pointReady({60, model(60), 1.0});
    NecPoint band{150, model(150), 0};
    // A band point read off the fit makes the resonance text mention fitted points between solves.
    band.solved = !bandFitted;
    w->pointReady(band);
    NecPoint at{100, model(100), 1.0};
    at.solved = resonanceSolved;
    at.fitDifference = 2e-4;
    // Resonance at 100 MHz, with an antiresonance at 180 MHz as its other crossing.
    w->resonanceFound(electrical::Resonance(true, at, electrical::CrossingKind::Resonance,
                                            {{electrical::CrossingKind::Antiresonance, {180, Z(3000, 0), 1.0}}}));
    w->runFinished();
    const QString note = QStringLiteral("Read off the rational fit through the solved frequencies, not solved here; "
                                        "the fit agrees with itself to within 0.020 % here");
    // The fit note appears in the impedance text only when the entered frequency was not solved,
    // and the text still opens with "Z = ".
    QCOMPARE(w->impedanceText->text().contains(note), !enteredSolved);
    QVERIFY2(w->impedanceText->text().startsWith(QLatin1String("Z = ")), qPrintable(w->impedanceText->text()));
    const QString resonance = w->resonanceText->text();
    QCOMPARE(resonance.contains(note), !resonanceSolved);
    QCOMPARE(resonance.contains(QLatin1String("points between its solved frequencies read off the rational fit")),
             bandFitted);
}

void tst_AnalysisFit::savesEveryBandPointAndWhichWereSolved()
{
    QTemporaryDir dir;
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    w->setSaveNameAsker([&](QWidget *, const QStringList &, const QString &name) -> std::optional<QString> {
        return dir.filePath(QFileInfo(name).fileName());
    });
    FastSweep s = fastSweep();
    // The fit's figure at the entered frequency, which the solve there
    // replaces in the files.
    NecPoint offFit{100, model(100) * 1.05, 0};
    offFit.solved = false;
    // upper_bound keeps s.fitted sorted, so finish feeds this 100 MHz point in order, after the
    // round's solves.
    s.fitted.insert(
        std::upper_bound(s.fitted.begin(), s.fitted.end(), offFit,
                         [](const NecPoint &a, const NecPoint &b) { return a.frequencyMHz < b.frequencyMHz; }),
        offFit);
    solveRound(*w, s);
    finish(*w, s);
    QVERIFY(w->saveTouchstoneButton->isEnabled());
    w->saveTouchstoneButton->click();
    w->saveCsvButton->click();
    QVERIFY2(w->errors.isEmpty(), qPrintable(w->errors.join('\n')));
    // The window's proposed name, of which the asker keeps only the file name; both saves share
    // it, with .s1p and .csv added.
    const QString base = dir.filePath(QStringLiteral("Nevik dipole 15 x 30, wide edges, gap 1"));
    const QByteArray touchstone = readAll(base + ".s1p");
    const electrical::TouchstoneData back = electrical::parseTouchstone(touchstone.toStdString());
    // 100 band points plus the entered 100 MHz, whose solve replaces offFit rather than sitting
    // beside it.
    QCOMPARE(back.frequenciesMHz.size(), std::size_t(BandPoints + 1));
    const auto at100 = std::find(back.frequenciesMHz.begin(), back.frequenciesMHz.end(), 100.0);
    QVERIFY(at100 != back.frequenciesMHz.end());
    // The row at 100 MHz holds the solve, model(100), not offFit's value 5 % higher.
    QVERIFY(std::abs(back.impedances[at100 - back.frequenciesMHz.begin()] - model(100)) < 1e-9);
    QVERIFY2(touchstone.contains("! solved by NEC-2 at: 50 "), touchstone.left(600).constData());
    QVERIFY2(touchstone.contains("the other 80 frequencies from a rational fit"), touchstone.left(1200).constData());
    const QList<QByteArray> csv = readAll(base + ".csv").split('\n');
    // Row 0 precedes the header, so data rows start at index 2; cell 6 is Solved.
    QVERIFY2(csv[1].endsWith(",Solved,Fit difference"), csv[1].constData());
    int yes = 0, no = 0;
    for (const QByteArray &row : csv.mid(2)) {
        if (row.isEmpty())
            continue;
        const QList<QByteArray> cells = row.split(',');
        QCOMPARE(cells.size(), 8);
        (cells[6] == "yes" ? yes : no) += 1;
        if (cells[0] == "100")
            QCOMPARE(cells[6], QByteArray("yes"));
    }
    // 20 band solves plus the entered frequency make 21; the 80 band points read off the fit stay
    // "no", and offFit left no row.
    QCOMPARE(yes, 21);
    QCOMPARE(no, 80);
}

void tst_AnalysisFit::aNewRunForgetsTheFit()
{
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    solveRound(*w, fastSweep());
    QVERIFY(w->fit());
    // A new run drops the fit, its markers and curves, and the status counts progress again.
    w->recompute();
    QVERIFY(!w->fit());
    QCOMPARE(w->charts->solvedImpedanceMarkers()->count(), 0);
    QVERIFY(!inLegend(w->charts->solvedImpedanceMarkers()));
    QCOMPARE(w->charts->impedanceSeries()[0]->count(), 0);
    w->progressed(2, 100);
    QCOMPARE(w->status->text(), QStringLiteral("Solving: 2 of 100 frequencies"));
}

void tst_AnalysisFit::stoppedRunSaysTheCurvesAreTheFit()
{
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    // A fit difference of 0.02 is printed as "2.0 %" in the stopped text.
    solveRound(*w, fastSweep(0.02));
    w->cancel();
    QCOMPARE(w->status->text(),
             QStringLiteral("Stopped: the figures solved so far stay. The curves between them are "
                            "the rational fit through them, which agrees with itself to within "
                            "2.0 %."));
    // After a stop the curves remain the fit's full curve.
    QCOMPARE(w->charts->impedanceSeries()[0]->count(), CurvePoints);
}

void tst_AnalysisFit::savesTheDeckLastReported()
{
    QTemporaryDir dir;
    QuietSolver solver;
    auto w = bandWindow(solver);
    QVERIFY(w);
    w->setSaveNameAsker([&](QWidget *, const QStringList &, const QString &name) -> std::optional<QString> {
        return dir.filePath(QFileInfo(name).fileName());
    });
    // The run's last word on the grid holds the frequencies it solved.
    w->gridReady({"CM solved 50 60 100\nEN\n", 0.025, 0, {}});
    solveRound(*w, fastSweep());
    w->runFinished();
    w->saveDeckButton->click();
    QVERIFY2(w->errors.isEmpty(), qPrintable(w->errors.join('\n')));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("Nevik dipole 15 x 30, wide edges, gap 1.nec"))),
             QByteArray("CM solved 50 60 100\nEN\n"));
}

QTEST_MAIN(tst_AnalysisFit)
#include "tst_analysisfit.moc"
