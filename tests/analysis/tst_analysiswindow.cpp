// The analysis window against a stand-in for the solver: what it asks for,
// what it shows of the reports as they come, how it stops and what it saves.

#include "AnalysisCharts.h"
#include "AnalysisWindow.h"
#include "Contour.h"
#include "DipoleSketch.h"
#include "Touchstone.h"

#include <QtTest>
#include <QAccessible>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <QLocale>

#include <memory>

using electrical::NecPoint;
using Z = std::complex<double>;

namespace {

// Stands in for nec2c: records what was asked and whether it was stopped;
// the test then reports through the window as a run would.
struct FakeSolver {
    // Each request the window passed to the starter, in order; tests count them to see how many
    // solves were started, e.g. exactly 2 after one change to the inputs.
    QList<AnalysisRequest> requests;
    // Incremented by every Run::cancel, whether a new run replaced the old one or Escape or the
    // Cancel button stopped it.
    int cancels = 0;
    // The deck text reported with the grid; savesWhatWasSolved compares the saved .nec file with
    // its UTF-8 bytes.
    QString deck = QStringLiteral("CM fake\nCE\nGW 1 1 0 0 0 0 0 0.1 0.001\nGE 0\nEN\n");
    // When non-empty, the start reports runFailed with this text and never reports a grid.
    QString failOnStart; // reported from inside the start, as a missing program is
    // Passed as the grid's fourth field; coarserGridIsSaidBesideTheMesh expects it on a line under
    // the mesh spacing.
    QString gridNote;    // why the grid is coarser than usual

    // A start that fails has no grid yet; one that does not reports its
    // grid first, as a run does.
    AnalysisStarter starter()
    {
        // The lambda captures this, and each Run keeps the pointer, so the solver must outlive the
        // window; every test declares the solver before the window, so the window is destroyed
        // first.
        return [this](const AnalysisRequest &r, AnalysisReceiver &to) -> std::unique_ptr<AnalysisRun> {
            // Recorded before anything is reported, so started() sees the request even when the
            // start fails.
            requests << r;
            // The report is made synchronously inside the start call, before the Run is returned,
            // so the window has to handle a failure or a grid while it is still starting.
            if (!failOnStart.isEmpty())
                to.runFailed(failOnStart);
            else
                to.gridReady({deck.toStdString(), 0.025, 0, gridNote.toStdString()});
            // A Run is returned even after a failure; the window then holds it through the
            // unique_ptr.
            return std::make_unique<Run>(this);
        };
    }

    // A run whose only action is to count its cancellations on the solver.
    struct Run : AnalysisRun {
        explicit Run(FakeSolver *s) : solver(s) {}
        void cancel() override { ++solver->cancels; }
        // Not owned; it points back at the FakeSolver declared in the test.
        FakeSolver *solver;
    };
};

// Collects error texts instead of showing a modal box, so a test can check what would have been
// shown without blocking on a dialog.
class TestAnalysisWindow : public AnalysisWindow {
public:
    using AnalysisWindow::AnalysisWindow;
    // Each text passed to showErrorBox, in order; failedSaveIsShownInABox expects exactly one.
    QStringList errors;

protected:
    // Appends and returns at once.
    void showErrorBox(const QString &text) override { errors << text; }
};

// Opens a window for an element D cm across and L cm long at f MHz, with no parent; the
// constructor throws for a zero Diameter, Length or Frequency (refusesAnElementWithoutArea).
std::unique_ptr<TestAnalysisWindow> openWindow(FakeSolver &solver, double D = 15, double L = 30, double f = 7.1)
{
    // The window is built with the solver's starter; it calls the starter later, when events are
    // processed, which started() waits for.
    auto w = std::make_unique<TestAnalysisWindow>(D, L, f, nullptr, solver.starter());
    // Cleared after construction so that closing the window cannot delete an object the returned
    // unique_ptr also deletes when the test ends.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// Lets the window's first start run.
bool started(FakeSolver &solver, int runs = 1)
{
    // Processes events for up to 3000 ms until at least runs requests have arrived; returns false
    // on a timeout, e.g. started(solver, 2) after one change.
    return QTest::qWaitFor([&] { return solver.requests.size() >= runs; }, 3000);
}

// A window whose first start has run, or none when it did not.
std::unique_ptr<TestAnalysisWindow> startedWindow(FakeSolver &solver, double D = 15, double L = 30, double f = 7.1)
{
    // The first start has not run yet here; started() lets it run.
    auto w = openWindow(solver, D, L, f);
    // Null on a timeout, which each caller turns into a failure with QVERIFY(w).
    return started(solver) ? std::move(w) : nullptr;
}

// A run that solves the entered frequency alone, and ends.
void solvedOnly(AnalysisWindow &w, const NecPoint &entered)
{
    // The entered frequency first, then the same point as a band point, then the end, so the
    // figures, the SWR and the save buttons all have a solved point.
    w.enteredReady(entered);
    w.pointReady(entered);
    w.runFinished();
}

// What a screen reader says an input is: its name, else (a combo box,
// whose name is its current text on Linux) the label it is labelled by.
QString heardAs(QWidget *w)
{
    // Null when no accessible interface can be made for the widget; the empty string then fails
    // the comparison.
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
    if (!i)
        return {};
    // The loop returns on its first pass, so only the first label in the Label relation counts; a
    // widget with no such label falls through to its own name.
    for (const auto &[label, relation] : i->relations(QAccessible::Label))
        return label->text(QAccessible::Name);
    // Without a labelling relation, the widget's own accessible name is what is heard.
    return i->text(QAccessible::Name);
}

// The default locale for as long as it lives; the boxes and figures of a
// window opened meanwhile take it.
struct LocaleScope {
    // The member before is initialised before this body runs, so it holds the previous default
    // locale when the new one is set.
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    // Restores the earlier default, so the next test opens its window in the locale it had before.
    ~LocaleScope() { QLocale::setDefault(before); }
    // Default-constructed, it is the default locale in force when the scope began.
    QLocale before;
};

// An input by the name a screen reader hears it by.
QAbstractSpinBox *inputNamed(AnalysisWindow &w, const QString &name)
{
    // QAbstractSpinBox covers both QSpinBox and QDoubleSpinBox, so band points and the gap are
    // found the same way; the first box whose name matches exactly wins.
    for (QAbstractSpinBox *box : w.findChildren<QAbstractSpinBox *>())
        if (box->accessibleName() == name)
            return box;
    // Null when no box has that name; callers check it with QVERIFY(box).
    return nullptr;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unopenable file reads as "<missing>", so a comparison fails showing that text rather than
    // an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// QtTest runs every private slot as a test function, and each X once for every row its X_data
// adds.
class tst_AnalysisWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, setting LC_ALL in the process environment.
    void init() { qputenv("LC_ALL", "C.UTF-8"); }
    void titleNamesTheElement_data();
    void titleNamesTheElement();
    void refusesAnElementWithoutArea_data();
    void refusesAnElementWithoutArea();
    void firstRunAsksForTheDefaults();
    void inputsAreNamedForAScreenReader();
    void changesRecomputeOnceAfterAPause_data();
    void changesRecomputeOnceAfterAPause();
    void figuresAppearAsTheyCome();
    void sweepIsHeldInFrequencyOrder();
    void swrPlotLeavesOutWhatIsAbove100();
    void resonanceIsMarkedOrSaidClosest_data();
    void resonanceIsMarkedOrSaidClosest();
    void referenceChangeRereadsWithoutASolve();
    void escapeAndCancelStopTheRun_data();
    void escapeAndCancelStopTheRun();
    void failureIsShownInTheWindow();
    void savesWhatWasSolved();
    void savesAndSaysWhatWasLeftOut();
    void failedSaveIsShownInABox();
    void sketchPutsTheChosenEdgesAtTheGap();
    void inputsKeepWhatIsTyped_data();
    void inputsKeepWhatIsTyped();
    void figuresWriteTheBoxesSeparator_data();
    void figuresWriteTheBoxesSeparator();
    void frequencyIsWrittenWithoutGroups_data();
    void frequencyIsWrittenWithoutGroups();
    void crossingsAreSaidByTheirKind_data();
    void crossingsAreSaidByTheirKind();
    void leftOutPointsAreNamed_data();
    void leftOutPointsAreNamed();
    void leftOutPointsAreNeverPlottedNorSaved();
    void coarserGridIsSaidBesideTheMesh();
    void modelErrorIsSaidBesideItsFigures();
};

void tst_AnalysisWindow::titleNamesTheElement_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<QString>("title");
    // Titles use one decimal: 15 shows as 15.0.
    QTest::newRow("default element") << 15.0 << 30.0 << "Electrical analysis - 15.0 x 30.0 cm";
    // 7.25 becomes 7.3 and 12.04 becomes 12.0, matching the one decimal the fields show.
    QTest::newRow("a half rounds up, as the fields show it") << 7.25 << 12.04 << "Electrical analysis - 7.3 x 12.0 cm";
    QTest::newRow("long element") << 40.0 << 100.0 << "Electrical analysis - 40.0 x 100.0 cm";
}

void tst_AnalysisWindow::titleNamesTheElement()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(QString, title);
    FakeSolver solver;
    // The title is checked as soon as the window exists, before any start has run.
    QCOMPARE(openWindow(solver, D, L)->windowTitle(), title);
}

void tst_AnalysisWindow::refusesAnElementWithoutArea_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("f");
    QTest::addColumn<QString>("message");
    // Each row zeroes one of Length, Diameter or Frequency; the exception text must contain the
    // message.
    QTest::newRow("Length 0") << 15.0 << 0.0 << 7.1 << "a Length of 0 cm";
    QTest::newRow("Diameter 0") << 0.0 << 30.0 << 7.1 << "a Diameter of 0 cm";
    QTest::newRow("Frequency 0") << 15.0 << 30.0 << 0.0 << "Frequency of 0 MHz";
}

void tst_AnalysisWindow::refusesAnElementWithoutArea()
{
    QFETCH(double, D);
    QFETCH(double, L);
    QFETCH(double, f);
    QFETCH(QString, message);
    FakeSolver solver;
    try {
        // Expected to throw in the constructor, so QFAIL is reached only when a window is built.
        openWindow(solver, D, L, f);
        QFAIL("opened");
    } catch (const std::exception &e) {
        // Contains rather than equals, so the rest of the message is free; e.what() is printed on
        // failure.
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
    // No request means the starter was never called for the refused element.
    QVERIFY(solver.requests.isEmpty());
}

void tst_AnalysisWindow::firstRunAsksForTheDefaults()
{
    FakeSolver solver;
    auto w = openWindow(solver);
    // Index 0 is wide edges and index 1 is flared ends; changesRecomputeOnceAfterAPause relies on
    // setCurrentIndex(1) meaning flared ends.
    QCOMPARE(w->feed->itemText(0), QStringLiteral("wide edges"));
    QCOMPARE(w->feed->itemText(1), QStringLiteral("flared ends"));
    QVERIFY(started(solver));
    const AnalysisRequest &r = solver.requests[0];
    // The default band for the requested dipole at 7.1 MHz, the one the request should carry.
    const electrical::Band band = electrical::defaultBand(r.dipole, 7.1);
    // The first run uses the first layout, a 1 cm gap and the element's own 15 x 30 cm.
    QCOMPARE(r.dipole.layout, electrical::FeedLayout::WideEdges);
    QCOMPARE(r.dipole.gapCm, 1.0);
    QCOMPARE(r.dipole.diameterCm, 15.0);
    QCOMPARE(r.dipole.lengthCm, 30.0);
    QCOMPARE(r.frequencyMHz, 7.1);
    // The reference starts at 50 Ω; figuresAppearAsTheyCome reads SWR against 50.00 Ω.
    QCOMPARE(w->referenceImpedance->value(), 50.0);
    // The band's figures as its boxes hold them, to their decimals.
    QCOMPARE(r.band.startMHz, std::round(band.startMHz * 1000) / 1000);
    QCOMPARE(r.band.stopMHz, std::round(band.stopMHz * 1000) / 1000);
    QCOMPARE(r.band.points, band.points);
    // While a run is going, Cancel is enabled and nothing can be saved yet.
    QVERIFY(w->cancelButton->isEnabled());
    QVERIFY(!w->saveTouchstoneButton->isEnabled());
}

void tst_AnalysisWindow::inputsAreNamedForAScreenReader()
{
    FakeSolver solver;
    auto w = openWindow(solver);
    // Shown and exposed, so that focus can move and Alt mnemonics reach the inputs.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const struct {
        QWidget *input;
        const char *name;
        Qt::Key mnemonic;
    } inputs[] = {{w->feed, "Feed", Qt::Key_F}, {w->gap, "gap", Qt::Key_G},
                  {w->referenceImpedance, "Reference impedance (Z)", Qt::Key_Z}};
    for (const auto &i : inputs) {
        // The name a screen reader gives, taken from the labelling relation for the combo box or
        // from the accessible name for the spin boxes.
        QCOMPARE(heardAs(i.input), QString::fromLatin1(i.name));
        QTest::keyClick(w.get(), i.mnemonic, Qt::AltModifier);
        // A spin box may hand focus to its inner line edit, so focus on a child of the input also
        // counts.
        QVERIFY2(i.input->hasFocus() || i.input->isAncestorOf(QApplication::focusWidget()), i.name);
    }
    // Up and Down switch the layout in the focused combo box.
    w->feed->setFocus();
    // Down moves from index 0 to 1, and Up moves back.
    QTest::keyClick(w->feed, Qt::Key_Down);
    QCOMPARE(w->feed->currentText(), QStringLiteral("flared ends"));
    QTest::keyClick(w->feed, Qt::Key_Up);
    QCOMPARE(w->feed->currentText(), QStringLiteral("wide edges"));
}

void tst_AnalysisWindow::changesRecomputeOnceAfterAPause_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("feed layout") << "feed";
    QTest::newRow("gap typed") << "gap";
    QTest::newRow("band points") << "points";
}

void tst_AnalysisWindow::changesRecomputeOnceAfterAPause()
{
    QFETCH(QString, what);
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // Each row makes one kind of change to a window whose first run is still going.
    if (what == "feed") {
        w->feed->setCurrentIndex(1);
    } else if (what == "gap") {
        for (double g : {2.0, 2.5, 2.55})
            w->gap->setValue(g); // as typing "2.55" passes through them
    } else {
        // A points change must start a new run just as a geometry change does.
        w->bandPoints->setValue(40);
    }
    // Waits for the second request that the change starts.
    QVERIFY(started(solver, 2));
    // A further 600 ms would let any later restart show up; the count staying at 2 shows the three
    // gap values led to one solve.
    QTest::qWait(600);
    QCOMPARE(solver.requests.size(), 2);
    QCOMPARE(solver.cancels, 1); // the first run was stopped for the second
    // The second request carries the last value: flared ends, a 2.55 cm gap or 40 points.
    const AnalysisRequest &r = solver.requests[1];
    if (what == "feed")
        QCOMPARE(r.dipole.layout, electrical::FeedLayout::FlaredEnds);
    else if (what == "gap")
        QCOMPARE(r.dipole.gapCm, 2.55);
    else
        QCOMPARE(r.band.points, 40);
}

void tst_AnalysisWindow::figuresAppearAsTheyCome()
{
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // Before the entered frequency reports, the impedance line says it is solving.
    QVERIFY(w->impedanceText->text().contains(QLatin1String("solving")));
    w->enteredReady({7.1, Z(0.0312, -4213), 0.99});
    // R is written with five decimals here and X with none: 0.0312 as 0.03120 and -4213 as "-
    // j4213".
    QCOMPARE(w->impedanceText->text(), QString::fromUtf8("Z = 0.03120 - j4213 \u03a9 at 7.100 MHz"));
    // Against 50 Ω an impedance of 0.0312 - j4213 gives an SWR far above 100, which is written as
    // "> 100".
    QCOMPARE(w->swrText->text(), QString::fromUtf8("SWR against 50.00 \u03a9: > 100"));
    QVERIFY2(w->lengthText->text().contains(QLatin1String("2.84 %")), qPrintable(w->lengthText->text()));
    QCOMPARE(w->gainText->text(), QStringLiteral("Average gain 0.990"));
    // The 0.025 reported with the grid reads as a spacing of 2.50 cm.
    QCOMPARE(w->meshText->text(), QStringLiteral("Mesh spacing 2.50 cm"));
    // The progress bar and the status both take the count and the total: 3 of 100.
    w->progressed(3, 100);
    QCOMPARE(w->progressBar->value(), 3);
    QCOMPARE(w->progressBar->maximum(), 100);
    QCOMPARE(w->status->text(), QStringLiteral("Solving: 3 of 100 frequencies"));
    electrical::Convergence atEntered;
    // Coarse and fine both at 7.1 MHz with a difference of 0.08 is reported as not converged.
    atEntered.coarseMHz = atEntered.fineMHz = 7.1;
    atEntered.difference = 0.08;
    w->convergenceFound(atEntered);
    QVERIFY2(w->convergenceText->text().contains(QLatin1String("not converged")), qPrintable(w->convergenceText->text()));
    // The spy is made after the start, so it counts only the end of this run.
    QSignalSpy ended(w.get(), &AnalysisWindow::analysisEnded);
    w->pointReady({7.1, Z(0.0312, -4213), 0.99});
    // Finishing emits analysisEnded once, disables Cancel and enables saving the sweep and the
    // deck.
    w->runFinished();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!w->cancelButton->isEnabled());
    QVERIFY(w->saveTouchstoneButton->isEnabled());
    QVERIFY(w->saveDeckButton->isEnabled());
}

void tst_AnalysisWindow::sweepIsHeldInFrequencyOrder()
{
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // Several processes report in the order they finish.
    for (double f : {20.0, 2.0, 200.0, 7.0, 2.0})
        w->pointReady({f, Z(f, -1000 / f), 1.0});
    QList<double> got;
    // R is set equal to f and X to -1000/f, so each plotted value can be traced back to its
    // frequency.
    for (const NecPoint &p : w->points())
        got << p.frequencyMHz;
    QCOMPARE(got, (QList<double>{2, 7, 20, 200}));
    const QList<QLineSeries *> series = w->charts->impedanceSeries();
    // A burst of reports is plotted once, soon after.
    QCOMPARE(series[0]->count(), 0);
    QTRY_COMPARE(series[0]->count(), 4);
    // Series 0 plots R: at 7 MHz R = 7.
    QCOMPARE(series[0]->at(1), QPointF(7, 7));
    // Series 1 plots X: at 200 MHz X = -1000 / 200 = -5.
    QCOMPARE(series[1]->at(3), QPointF(200, -5));
}

void tst_AnalysisWindow::swrPlotLeavesOutWhatIsAbove100()
{
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // Matched at 10 and 30, a pure reactance between them and at 50.
    const std::vector<NecPoint> sweep{{10, Z(50, 0), 1}, {20, Z(0, -900), 1}, {30, Z(60, 5), 1},
                                      {40, Z(55, 0), 1}, {50, Z(1e-3, 3e4), 1}};
    for (const NecPoint &p : sweep)
        w->pointReady(p);
    w->runFinished();
    const QList<QLineSeries *> runs = w->charts->swrRuns();
    // The point at 20 MHz breaks the curve, so 10 MHz stands alone and 30 and 40 MHz form the
    // second run; 50 MHz is in neither.
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0]->count(), 1);
    QCOMPARE(runs[1]->count(), 2);
    for (QLineSeries *run : runs)
        for (const QPointF &p : run->points())
            QVERIFY(p.y() >= 1 && p.y() <= 100);
}

void tst_AnalysisWindow::resonanceIsMarkedOrSaidClosest_data()
{
    QTest::addColumn<bool>("crossing");
    QTest::addColumn<QString>("text");
    // A crossing names the point as the resonance and marks it on the charts.
    QTest::newRow("X crosses zero") << true << QString::fromUtf8("Resonance at 212.400 MHz, R = 61.20 \u03a9");
    // Without a crossing the same point is given as where X comes closest to 0, with X written to
    // three decimals: 3.100 Ω.
    QTest::newRow("X keeps its sign")
        << false << QString::fromUtf8("No resonance in the band; X is closest to 0 at 212.400 MHz (X = 3.100 \u03a9)");
}

void tst_AnalysisWindow::resonanceIsMarkedOrSaidClosest()
{
    QFETCH(bool, crossing);
    QFETCH(QString, text);
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // Braced into a Resonance holding the crossing flag and the point.
    w->resonanceFound({crossing, {212.4, Z(61.2, 3.1), 1.0}});
    QCOMPARE(w->resonanceText->text(), text);
    // The marker exists exactly when X crosses zero.
    QCOMPARE(w->charts->resonanceMarker().has_value(), crossing);
}

void tst_AnalysisWindow::referenceChangeRereadsWithoutASolve()
{
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // A purely resistive 75 Ω against the 50 Ω reference gives SWR 75 / 50 = 1.50.
    solvedOnly(*w, {7.1, Z(75, 0), 1.0});
    QCOMPARE(w->swrText->text(), QString::fromUtf8("SWR against 50.00 \u03a9: 1.50"));
    w->referenceImpedance->setValue(75);
    // The SWR is reread from the solved point at once: 75 against 75 gives 1.00.
    QCOMPARE(w->swrText->text(), QString::fromUtf8("SWR against 75.00 \u03a9: 1.00"));
    QTest::qWait(600);
    // After the pause there is still one request, so a new reference never starts a solve.
    QCOMPARE(solver.requests.size(), 1);
}

void tst_AnalysisWindow::escapeAndCancelStopTheRun_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("Cancel button") << false;
}

void tst_AnalysisWindow::escapeAndCancelStopTheRun()
{
    QFETCH(bool, escape);
    FakeSolver solver;
    auto w = openWindow(solver);
    // Shown and active, so that a key press in the window reaches it as it would for a user.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(started(solver));
    // One solved point before the stop, which must survive it.
    w->pointReady({2, Z(1, -3000), 1.0});
    QSignalSpy ended(w.get(), &AnalysisWindow::analysisEnded);
    if (escape) {
        w->gap->setFocus();
        // Escape is pressed in the gap box, not on the window itself.
        QTest::keyClick(w->gap, Qt::Key_Escape);
    } else {
        w->cancelButton->click();
    }
    // Either way the run is cancelled once and analysisEnded is emitted once.
    QCOMPARE(solver.cancels, 1);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!w->running());
    // The status opens with "Stopped"; the rest of its text is left unchecked.
    QVERIFY(w->status->text().startsWith(QLatin1String("Stopped")));
    QCOMPARE(w->points().size(), std::size_t(1)); // what was solved stays
    // The point solved before the stop can still be saved.
    QVERIFY(w->saveTouchstoneButton->isEnabled());
}

void tst_AnalysisWindow::failureIsShownInTheWindow()
{
    FakeSolver solver;
    // This text is reported from inside the start call, before the starter returns.
    solver.failOnStart = QStringLiteral("nec2c was not found on this system; install the nec2c package");
    auto w = openWindow(solver);
    QSignalSpy ended(w.get(), &AnalysisWindow::analysisEnded);
    QVERIFY(started(solver));
    // The failure ends the analysis once, though no Run was ever cancelled.
    QCOMPARE(ended.size(), 1);
    // The status wraps the reason as "The analysis failed: <reason>." with a closing full stop.
    QCOMPARE(w->status->text(), QStringLiteral("The analysis failed: nec2c was not found on this system; install "
                                               "the nec2c package."));
    QVERIFY(!w->running());
    QVERIFY(!w->cancelButton->isEnabled());
    QVERIFY(!w->saveTouchstoneButton->isEnabled());
    // The failure is shown in the status line; no error box is raised.
    QVERIFY(w->errors.isEmpty()); // in the window, not a box over it
    // The impedance line says the entered frequency was not solved, and no resonance is said.
    QCOMPARE(w->impedanceText->text(), QStringLiteral("Z at 7.100 MHz: not solved"));
    QVERIFY(w->resonanceText->text().isEmpty());
}

void tst_AnalysisWindow::savesWhatWasSolved()
{
    QTemporaryDir dir;
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    QStringList asked;
    // Takes the place of the file dialog: it records the first filter and the suggested name,
    // joined by '|', and answers with that name inside the temporary folder.
    w->setSaveNameAsker([&](QWidget *, const QStringList &filters, const QString &name) -> std::optional<QString> {
        asked << filters.first() + QLatin1Char('|') + name;
        return dir.filePath(QFileInfo(name).fileName());
    });
    // The entered frequency is solved apart from the band; the files hold
    // it in its place among the band's.
    w->enteredReady({7.1, Z(0.0312, -4213), 0.99});
    // Reported out of order: 212.4 MHz before 2 MHz.
    for (const NecPoint &p : std::vector<NecPoint>{{212.4, Z(61.2, 0.5), 1.01}, {2, Z(0.004, -15000), 0.98}})
        w->pointReady(p);
    w->runFinished();
    w->saveTouchstoneButton->click();
    w->saveCsvButton->click();
    w->saveDeckButton->click();
    QVERIFY2(w->errors.isEmpty(), qPrintable(w->errors.join('\n')));
    // The first suggestion is the bare name; after a save, the next suggestions are in the folder
    // that save went to.
    QCOMPARE(asked, (QStringList{"Touchstone files (*.s1p)|Nevik dipole 15 x 30, wide edges, gap 1.s1p",
                                 "CSV tables (*.csv)|" + dir.filePath("Nevik dipole 15 x 30, wide edges, gap 1.csv"),
                                 "NEC-2 decks (*.nec)|" + dir.filePath("Nevik dipole 15 x 30, wide edges, gap 1.nec")}));
    const electrical::TouchstoneData back = electrical::parseTouchstone(
        readAll(dir.filePath("Nevik dipole 15 x 30, wide edges, gap 1.s1p")).toStdString());
    // The entered 7.1 MHz sits between the band's 2 and 212.4 MHz in the Touchstone file.
    QCOMPARE(back.frequenciesMHz, (std::vector<double>{2, 7.1, 212.4}));
    // Index 2 is 212.4 MHz, read back to within 1e-9 of what was reported.
    QVERIFY(std::abs(back.impedances[2] - Z(61.2, 0.5)) < 1e-9);
    // The CSV row starts with frequency, R and X, comma-separated: 7.1, 0.0312, -4213.
    QVERIFY(readAll(dir.filePath("Nevik dipole 15 x 30, wide edges, gap 1.csv")).contains("\n7.1,0.0312,-4213,"));
    // The deck is saved exactly as the grid reported it.
    QCOMPARE(readAll(dir.filePath("Nevik dipole 15 x 30, wide edges, gap 1.nec")), solver.deck.toUtf8());
}

// Frequencies the solver could not solve are named under the figures and
// kept out of the files; the rest of the sweep saves as usual.
void tst_AnalysisWindow::savesAndSaysWhatWasLeftOut()
{
    QTemporaryDir dir;
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // Every save goes to the temporary folder under the suggested file name.
    w->setSaveNameAsker([&](QWidget *, const QStringList &, const QString &name) -> std::optional<QString> {
        return dir.filePath(QFileInfo(name).fileName());
    });
    w->enteredReady({7.1, Z(0.0312, -4213), 0.99});
    w->pointReady({2, Z(0.004, -15000), 0.98});
    const QString killed = QStringLiteral("the NEC-2 solver was stopped before it finished, twice");
    // Three frequencies with the same reason, out of order; they are summarised as a count and the
    // range from the lowest to the highest.
    for (double f : {12.5, 3.25, 15.0})
        w->pointOmitted(f, killed);
    // A different reason is named on its own after the summary.
    w->pointOmitted(40, QStringLiteral("the NEC-2 solver gave no answer"));
    w->pointReady({212.4, Z(61.2, 0.5), 1.01});
    // Lost convergence is said in the resonance's convergence line, prefixed and ended with a full
    // stop.
    w->convergenceLost(electrical::Convergence::At::Resonance, QStringLiteral("The NEC-2 solver left no output"));
    w->runFinished();
    // Frequencies here have four significant figures: 3.250, 15.00 and 40.00.
    QCOMPARE(w->omittedText->text(),
             QStringLiteral("Left out: 3 frequencies from 3.250 to 15.00 MHz (%1); 40.00 MHz (the NEC-2 solver gave "
                            "no answer).")
                 .arg(killed));
    QCOMPARE(w->resonanceConvergenceText->text(),
             QStringLiteral("Mesh convergence not checked: The NEC-2 solver left no output."));
    // Only the band's points count as solved, 2 MHz and 212.4 MHz, though the entered 7.1 MHz is
    // saved too; all four omissions count as left out.
    QCOMPARE(w->status->text(), QStringLiteral("Done: 2 frequencies solved, 4 left out."));
    // Leaving points out does not stop the rest of the sweep from being saved.
    QVERIFY(w->saveTouchstoneButton->isEnabled());
    w->saveTouchstoneButton->click();
    QVERIFY2(w->errors.isEmpty(), qPrintable(w->errors.join('\n')));
    const electrical::TouchstoneData back = electrical::parseTouchstone(
        readAll(dir.filePath("Nevik dipole 15 x 30, wide edges, gap 1.s1p")).toStdString());
    // None of the left-out frequencies is in the file.
    QCOMPARE(back.frequenciesMHz, (std::vector<double>{2, 7.1, 212.4}));
    // A new run starts with nothing left out.
    w->recompute();
    QVERIFY(w->omittedText->text().isEmpty());
}

void tst_AnalysisWindow::failedSaveIsShownInABox()
{
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    w->setSaveNameAsker([](QWidget *, const QStringList &, const QString &) -> std::optional<QString> {
        // A folder that does not exist, so the file cannot be created.
        return QStringLiteral("/nonexistent-folder/sweep.s1p");
    });
    w->pointReady({7.1, Z(1, -4213), 0.99});
    w->runFinished();
    w->saveTouchstoneButton->click();
    // Exactly one error box, whose text starts with the path that could not be created.
    QCOMPARE(w->errors.size(), 1);
    QVERIFY2(w->errors[0].startsWith(QLatin1String("Cannot create file \"/nonexistent-folder/sweep.s1p\".")),
             qPrintable(w->errors[0]));
}

void tst_AnalysisWindow::sketchPutsTheChosenEdgesAtTheGap()
{
    DipoleSketch sketch;
    // The thinned contour of a 15 x 30 element is shown in the sketch; each layout below is drawn
    // into the same 400 x 140 area.
    sketch.setElement(nevik::ThinnedContour(15, 30, 0.05), 30);
    const QRect area(0, 0, 400, 140);
    // Filled height of the right-hand element a quarter of its length out
    // from the gap: near the straight x = 0 edge it is nearly the full
    // diameter, near the far end the taper has narrowed it to a waist.
    const auto filledAt = [&](electrical::FeedLayout layout, QPoint *feed) {
        // A 15 x 30 dipole with a 1 cm gap, changing only the layout between the two calls.
        sketch.setDipole({15, 30, 1.0, layout});
        QImage image(area.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        // The filled column at the found position is then counted in the picture.
        sketch.render(painter, area);
        painter.end();
        int column = -1, feedRow = -1;
        // Scans right from the middle column, x = 200, for the first column holding a bluish
        // pixel, the element's near edge, and then moves a quarter of the way from there to x =
        // 384.
        for (int x = 200; x < 400 && column < 0; ++x) // the gap's right edge, then a quarter on
            for (int y = 0; y < image.height(); ++y)
                if (qBlue(image.pixel(x, y)) > 150 && qRed(image.pixel(x, y)) < 230) {
                    column = x + (400 - 16 - x) / 4;
                    break;
                }
        // The last strongly red pixel down column 200 marks the feed; feedRow stays -1 when none
        // is found.
        for (int y = 0; y < image.height(); ++y)
            if (qRed(image.pixel(200, y)) > 180 && qGreen(image.pixel(200, y)) < 60)
                feedRow = y;
        *feed = {200, feedRow};
        int filled = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb c = image.pixel(column, y);
            // Bluish pixels that are not near white are counted as filled.
            filled += qBlue(c) > 150 && qRed(c) < 230 && qGreen(c) < 230;
        }
        return filled;
    };
    QPoint wideFeed, flaredFeed;
    const int wide = filledAt(electrical::FeedLayout::WideEdges, &wideFeed);
    const int flared = filledAt(electrical::FeedLayout::FlaredEnds, &flaredFeed);
    // Wide edges must be more than twice as tall there as flared ends; the counts are printed on
    // failure.
    QVERIFY2(wide > 2 * flared, qPrintable(QStringLiteral("%1 against %2").arg(wide).arg(flared)));
    QVERIFY2(wideFeed.y() > 20 && wideFeed.y() < 120, "the feed is marked on the centre line");
    // The feed is drawn at the same point for both layouts.
    QCOMPARE(flaredFeed, wideFeed);
    // The sketch's accessible description names the layout last set.
    QVERIFY(sketch.accessibleDescription().contains(QLatin1String("flared ends")));
}

void tst_AnalysisWindow::inputsKeepWhatIsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    // What the box holds after the text is read in; out-of-range values are kept, not clamped,
    // e.g. 10000 band points.
    QTest::addColumn<double>("value");  // what the box holds once left
    QTest::addColumn<bool>("warned");   // in the main window's warning colours
    // Empty means the value is used: it is solved for, or the SWR is reread.
    QTest::addColumn<QString>("refused"); // why nothing is solved or shown; empty: used
    const QString ohm = QString::fromUtf8(" \u03a9");
    QTest::newRow("points below the range") << "C" << "Band points" << "1" << 1.0 << true
                                            << "Band points must be 2 to 1000";
    QTest::newRow("points above the range") << "C" << "Band points" << "10000" << 10000.0 << true
                                            << "Band points must be 2 to 1000";
    QTest::newRow("points in the range") << "de_DE" << "Band points" << "40" << 40.0 << false << "";
    QTest::newRow("a point under de_DE") << "de_DE" << "Feed gap" << "2.5" << 2.5 << false << "";
    QTest::newRow("a comma under de_DE") << "de_DE" << "Feed gap" << "2,5" << 2.5 << false << "";
    // A comma is read as the decimal separator even under the C locale, just as a point is under
    // de_DE.
    QTest::newRow("a comma under C") << "C" << "Feed gap" << "2,5" << 2.5 << false << "";
    QTest::newRow("gap above the range, said in the locale's numbers")
        << "de_DE" << "Feed gap" << "20" << 20.0 << true << "Feed gap must be 0,1 to 10 cm";
    QTest::newRow("band start of 0") << "C" << "Band start" << "0" << 0.0 << true
                                     << "Band start must be 0.001 to 100000 MHz";
    // 0.5 MHz is within the box's own range, so the box is not warned, but it lies below the band
    // start and is refused all the same.
    QTest::newRow("band stop below its start") << "C" << "Band stop" << "0.5" << 0.5 << false
                                               << "Band stop must be above Band start";
    QTest::newRow("reference of 0") << "C" << "Reference impedance" << "0" << 0.0 << true
                                    << "Reference impedance must be 0.1 to 10000" + ohm;
    QTest::newRow("negative reference") << "de_DE" << "Reference impedance" << "-50" << -50.0 << true
                                        << "Reference impedance must be 0,1 to 10000" + ohm;
    QTest::newRow("reference with a comma under C") << "C" << "Reference impedance" << "75,5" << 75.5 << false << "";
}

void tst_AnalysisWindow::inputsKeepWhatIsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(bool, warned);
    QFETCH(QString, refused);
    // Set before the window opens, so its boxes and figures take this locale.
    const LocaleScope scope{QLocale(locale)};
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // A solved result is needed first, so the SWR and the save button have something to show.
    solvedOnly(*w, {7.1, Z(75, 0), 1.0});
    QAbstractSpinBox *box = inputNamed(*w, input);
    QVERIFY(box);
    // Kept so a refused value can later be set back.
    const QVariant before = box->property("value");
    box->selectAll();
    QTest::keyClicks(box, typed);
    // Reading the typed text in as leaving the box does, so the value, the colours and the restart
    // all follow.
    box->interpretText(); // as leaving the box does
    QCOMPARE(box->property("value").toDouble(), value);
    // Warned boxes take the main window's warning base colour and red text.
    const bool yellow = box->palette().color(QPalette::Base) == QColor(0xF0, 0xFF, 0x88);
    QCOMPARE(yellow, warned);
    if (warned)
        QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::red));
    // Longer than the pause after which a change restarts the solve.
    QTest::qWait(600);
    // The reference never starts a solve; a refused one disables saving and replaces the SWR with
    // the reason.
    if (input == "Reference impedance") {
        QCOMPARE(solver.requests.size(), 1); // the reference only rereads the points
        QCOMPARE(w->saveTouchstoneButton->isEnabled(), refused.isEmpty());
        if (refused.isEmpty())
            QVERIFY2(w->swrText->text().startsWith(QString::fromUtf8("SWR against 75.50 \u03a9: ")),
                     qPrintable(w->swrText->text()));
        else
            QCOMPARE(w->swrText->text(), refused + ": no SWR until then");
        return;
    }
    // A used value starts a second run, and a refused one starts none.
    QCOMPARE(solver.requests.size(), refused.isEmpty() ? 2 : 1);
    if (!refused.isEmpty()) {
        QCOMPARE(w->status->text(), refused + ": nothing is solved until then.");
        QVERIFY(!w->running());
        QVERIFY(!w->saveTouchstoneButton->isEnabled());
        // Back in its range, the input is solved for again.
        box->setProperty("value", before);
        QVERIFY(started(solver, 2));
        QVERIFY(w->running());
        return;
    }
    const AnalysisRequest &r = solver.requests[1];
    // Only Feed gap and Band points rows reach this line, since every other row is refused or is
    // the reference.
    QCOMPARE(input == "Feed gap" ? r.dipole.gapCm : double(r.band.points), value);
}

void tst_AnalysisWindow::figuresWriteTheBoxesSeparator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("gap");
    QTest::addColumn<QString>("solving");
    QTest::addColumn<QString>("impedance");
    QTest::addColumn<QString>("swr");
    QTest::newRow("de_DE writes commas") << "de_DE" << "1,00 cm" << "Z at 7,100 MHz: solving..."
                                         << QString::fromUtf8("Z = 0,03120 - j4213 \u03a9 at 7,100 MHz")
                                         << QString::fromUtf8("SWR against 50,00 \u03a9: > 100");
    QTest::newRow("C writes points") << "C" << "1.00 cm" << "Z at 7.100 MHz: solving..."
                                     << QString::fromUtf8("Z = 0.03120 - j4213 \u03a9 at 7.100 MHz")
                                     << QString::fromUtf8("SWR against 50.00 \u03a9: > 100");
}

void tst_AnalysisWindow::figuresWriteTheBoxesSeparator()
{
    QFETCH(QString, locale);
    QFETCH(QString, gap);
    QFETCH(QString, solving);
    QFETCH(QString, impedance);
    QFETCH(QString, swr);
    const LocaleScope scope{QLocale(locale)};
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // The gap box writes 1 cm with two decimals and the locale's separator.
    QCOMPARE(inputNamed(*w, "Feed gap")->text(), gap);
    // The solving line uses the same separator as the boxes.
    QCOMPARE(w->impedanceText->text(), solving);
    w->enteredReady({7.1, Z(0.0312, -4213), 0.99});
    QCOMPARE(w->impedanceText->text(), impedance);
    QCOMPARE(w->swrText->text(), swr);
}

// As the fields write it: "30000,000", never "30.000,000".
void tst_AnalysisWindow::frequencyIsWrittenWithoutGroups_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("solving");
    // 30000 MHz is written with no group separator in either locale.
    QTest::newRow("de_DE") << "de_DE" << "Z at 30000,000 MHz: solving...";
    QTest::newRow("en_US") << "en_US" << "Z at 30000.000 MHz: solving...";
}

void tst_AnalysisWindow::frequencyIsWrittenWithoutGroups()
{
    QFETCH(QString, locale);
    QFETCH(QString, solving);
    const LocaleScope scope{QLocale(locale)};
    FakeSolver solver;
    // The entered frequency is 30000 MHz.
    auto w = startedWindow(solver, 15, 30, 30000);
    QVERIFY(w);
    QCOMPARE(w->impedanceText->text(), solving);
}

void tst_AnalysisWindow::crossingsAreSaidByTheirKind_data()
{
    using electrical::CrossingKind;
    QTest::addColumn<electrical::Resonance>("resonance");
    QTest::addColumn<QString>("text");
    // Compared through value_or(0), so 0 expects no marker.
    QTest::addColumn<double>("marker"); // 0: none
    QTest::addColumn<QString>("convergence");
    const QString ohm = QString::fromUtf8(" \u03a9");
    // The fourth member lists other crossings in the band; here there are none.
    QTest::newRow("a band that holds only an antiresonance")
        << electrical::Resonance{true, {430, Z(4012, 0), 1}, CrossingKind::Antiresonance, {}}
        << "Antiresonance at 430.000 MHz, R = 4012" + ohm + "; no resonance in the band" << 0.0
        << "Convergence of the antiresonance at 430.000 MHz: 0.40 % between the two meshes";
    QTest::newRow("a resonance after an antiresonance")
        << electrical::Resonance{true, {640, Z(150, 0), 1}, CrossingKind::Resonance,
                                 {{CrossingKind::Antiresonance, {430, Z(4012, 0), 1}}}}
        << "Resonance at 640.000 MHz, R = 150.0" + ohm
               + "\nAlso in the band, from its points: antiresonance at 430.0 MHz (R = 4012" + ohm + ")"
        << 640.0 << "Convergence of the resonance at 640.000 MHz: 0.40 % between the two meshes";
}

void tst_AnalysisWindow::crossingsAreSaidByTheirKind()
{
    QFETCH(electrical::Resonance, resonance);
    QFETCH(QString, text);
    QFETCH(double, marker);
    QFETCH(QString, convergence);
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    w->resonanceFound(resonance);
    QCOMPARE(w->resonanceText->text(), text);
    QCOMPARE(w->charts->resonanceMarker().value_or(0), marker);
    electrical::Convergence c;
    c.at = electrical::Convergence::At::Resonance;
    // Convergence is given at the reported crossing's frequency, with no fine frequency set.
    c.coarseMHz = resonance.point.frequencyMHz;
    // A difference of 0.004 reads as 0.40 %.
    c.difference = 0.004;
    w->convergenceFound(c);
    QCOMPARE(w->resonanceConvergenceText->text(), convergence);
}

using Omitted = std::vector<std::pair<double, QString>>;
// Registered so Omitted can be a QTest data column.
Q_DECLARE_METATYPE(Omitted)

void tst_AnalysisWindow::leftOutPointsAreNamed_data()
{
    QTest::addColumn<Omitted>("omitted");
    QTest::addColumn<QString>("said");
    // One reason repeated for a run of frequencies.
    const QString low = QStringLiteral("below 4.50 MHz the grid's shortest segment, 0.10 cm, is too short against "
                                       "the wavelength: NEC-2 breaks down there");
    const auto gain = [](double g) {
        return QStringLiteral("the solver's average gain %1 is far from 1: NEC-2 breaks down there").arg(g);
    };
    // A single frequency with its reason in parentheses, the line closed by a full stop.
    QTest::newRow("one frequency") << Omitted{{1.43, gain(6.18)}}
                                   << "Left out: 1.430 MHz (" + gain(6.18) + ").";
    // Given 2.5 first, they are said lowest first, separated by semicolons.
    QTest::newRow("two, in order of frequency") << Omitted{{2.5, gain(-3)}, {1.43, gain(6.18)}}
        << "Left out: 1.430 MHz (" + gain(6.18) + "); 2.500 MHz (" + gain(-3) + ").";
    QTest::newRow("a run left out for one reason: its range and count")
        << Omitted{{1, low}, {3.16, low}, {1.78, low}}
        << "Left out: 3 frequencies from 1.000 to 3.160 MHz (" + low + ").";
    // Five gain reasons with different numbers: the first three by name, then the last two as a
    // count and a range.
    QTest::newRow("many broken gains: the first three, then the rest as a range")
        << Omitted{{11, gain(2)}, {12, gain(3)}, {13, gain(4)}, {14, gain(5)}, {15, gain(6)}}
        << "Left out: 11.00 MHz (" + gain(2) + "); 12.00 MHz (" + gain(3) + "); 13.00 MHz (" + gain(4)
               + "); 2 more from 14.00 to 15.00 MHz, each for the same kind of reason.";
}

void tst_AnalysisWindow::leftOutPointsAreNamed()
{
    QFETCH(Omitted, omitted);
    QFETCH(QString, said);
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    QVERIFY(w->omittedText->text().isEmpty());
    for (const auto &[f, why] : omitted)
        w->pointOmitted(f, why);
    QCOMPARE(w->omittedText->text(), said);
    // Read like the other figures: the label's text is what is heard.
    QCOMPARE(QAccessible::queryAccessibleInterface(w->omittedText)->text(QAccessible::Name), said);
    // A new run starts with none.
    w->recompute();
    QVERIFY(w->omittedText->text().isEmpty());
}

void tst_AnalysisWindow::leftOutPointsAreNeverPlottedNorSaved()
{
    QTemporaryDir dir;
    FakeSolver solver;
    // The entered frequency is 0.1 MHz.
    auto w = startedWindow(solver, 15, 30, 0.1);
    QVERIFY(w);
    w->setSaveNameAsker([&](QWidget *, const QStringList &, const QString &name) -> std::optional<QString> {
        return dir.filePath(QFileInfo(name).fileName());
    });
    const QString why = QStringLiteral("below 0.626 MHz the grid's shortest segment, 0.72 cm, is too short against "
                                       "the wavelength: NEC-2 breaks down there");
    // Leaving out the entered frequency puts the reason where its impedance would go.
    w->pointOmitted(0.1, why); // the entered frequency
    w->pointOmitted(0.3, why);
    w->pointReady({1.0, Z(0.0004, -22600), 1.02});
    w->pointReady({3.0, Z(0.0036, -7560), 1.02});
    // The entered frequency says why instead of giving numbers; what needs
    // no NEC-2 stays.
    QCOMPARE(w->impedanceText->text(), "Z at 0.100 MHz: left out, " + why);
    // The SWR and the gain need a solved point, so they are empty.
    QVERIFY(w->swrText->text().isEmpty());
    QVERIFY(w->gainText->text().isEmpty());
    // The length line does not need the solver's point and stays.
    QVERIFY2(w->lengthText->text().startsWith(QStringLiteral("2L/")), qPrintable(w->lengthText->text()));
    // The capacitance of 6.96e-12 F reads as 6.96 pF; the impedance line still says the point was
    // left out.
    w->smallAntennaFound({6.96e-12, 0.15, 1e-6, 0.36e-3, 10});
    QVERIFY2(w->capacitanceText->text().contains(QStringLiteral("6.96 pF")), qPrintable(w->capacitanceText->text()));
    QVERIFY2(w->impedanceText->text().contains(QStringLiteral("left out")), qPrintable(w->impedanceText->text()));
    w->runFinished();
    QCOMPARE(w->status->text(), QStringLiteral("Done: 2 frequencies solved, 2 left out."));
    // Only the two solved frequencies are plotted.
    QCOMPARE(w->charts->impedanceSeries()[0]->count(), 2);
    // Only the solved points are in the saved sweep.
    QCOMPARE(w->savedSweep().size(), std::size_t(2));
    w->saveTouchstoneButton->click();
    QVERIFY2(w->errors.isEmpty(), qPrintable(w->errors.join('\n')));
    const electrical::TouchstoneData back = electrical::parseTouchstone(
        readAll(dir.filePath("Nevik dipole 15 x 30, wide edges, gap 1.s1p")).toStdString());
    // The file holds only 1 and 3 MHz.
    QCOMPARE(back.frequenciesMHz, (std::vector<double>{1, 3}));
}

void tst_AnalysisWindow::coarserGridIsSaidBesideTheMesh()
{
    FakeSolver solver;
    // The note is reported with the grid when the run starts.
    solver.gridNote = QStringLiteral("Coarser grid than usual (less exact): Length 10 cm against Diameter 100 cm "
                                     "needs stations 0.625 cm apart");
    // A 100 cm diameter against a 10 cm length.
    auto w = startedWindow(solver, 100, 10);
    QVERIFY(w);
    w->enteredReady({7.1, Z(0.02, -3000), 1.0});
    // The spacing line comes first, and the note follows on a new line.
    QCOMPARE(w->meshText->text(), QStringLiteral("Mesh spacing 2.50 cm\n") + solver.gridNote);
}

// NEC-2's capacitance far from the static one is said under the
// capacitance, and the resonance carried over the densities under their
// difference, in the labels a screen reader reads.
void tst_AnalysisWindow::modelErrorIsSaidBesideItsFigures()
{
    FakeSolver solver;
    auto w = startedWindow(solver);
    QVERIFY(w);
    // X for 6.18 pF at 7.1 MHz, against a static 6.87 pF.
    w->enteredReady({7.1, Z(0.02, -1 / (2 * M_PI * 7.1e6 * 6.18e-12)), 0.99});
    // A static capacitance of 6.87 pF; 6.18 lies (6.87 - 6.18) / 6.87 ≈ 10.0 % below it, more than
    // the 5 % the text names.
    w->smallAntennaFound({6.87e-12, 0.15, 0.02, 70e-6, 20});
    QVERIFY2(w->capacitanceText->text().endsWith(
                 QStringLiteral("\nNEC-2's capacitance lies 10.0 % below the static solve's (more than 5 %): the "
                                "wire grid's figures are less exact here")),
             qPrintable(w->capacitanceText->text()));
    // A crossing at 224.5 MHz with R = 74.2 Ω; the remaining members are left at their defaults.
    w->resonanceFound(electrical::Resonance{true, {224.5, Z(74.2, 0), 0.97}});
    electrical::Convergence c;
    c.at = electrical::Convergence::At::Resonance;
    c.coarseMHz = 224.5;
    c.fineMHz = 224.7;
    // 0.0011 reads as 0.11 % between the two meshes.
    c.difference = 0.0011;
    c.extrapolatedMHz = 225.3;
    // 0.008 reads as ± 0.8 % on the extrapolated 225.3 MHz.
    c.extrapolationUncertainty = 0.008;
    w->convergenceFound(c);
    QCOMPARE(w->resonanceConvergenceText->text(),
             QString::fromUtf8("Convergence of the resonance at 224.500 MHz: 0.11 % between the two meshes\n"
                               "Resonance extrapolated to a fine grid: 225.3 MHz \u00b1 0.8 %"));
    // What a screen reader reads is the label's text.
    for (QLabel *label : {w->capacitanceText, w->resonanceConvergenceText}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(label);
        QVERIFY(read);
        // The accessible name must equal the label's full text, including the added lines.
        QCOMPARE(read->text(QAccessible::Name), label->text());
    }
}

// QTEST_MAIN makes the application and runs every test slot; the .moc include that follows is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_AnalysisWindow)
#include "tst_analysiswindow.moc"
