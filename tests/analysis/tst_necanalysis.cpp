/*
 * These tests cover the NEC-based analysis of a dipole element and the runner that queues solver
 * processes. They check a full run and its signals, clear failure messages from fake solver
 * scripts, cancelling, refusing bands that cannot be solved, withdrawing jobs, pausing solvers
 * while a person types, and solvers ending with a killed program. When an environment variable is
 * set, the same executable runs as a helper process: it starts two paused solvers, prints their
 * process numbers and waits to be killed. cleanup checks after every test that no solver was
 * destroyed while running. The code reads /proc, calls getrusage and sends SIGKILL, so it needs
 * Linux.
 */
#include "Deck.h"
#include "NecAnalysis.h"
#include "NecRunner.h"
#include "SolverSupport.h"
#include "UserActivity.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <QDir>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace electrical;

// These declarations let QFETCH carry FeedLayout and Band values through data rows.
Q_DECLARE_METATYPE(electrical::FeedLayout)
Q_DECLARE_METATYPE(electrical::Band)

namespace {

// The helper mode is chosen only when this variable is present in the environment.
constexpr char solverHelper[] = "NEVIK_STOPPED_SOLVERS";

// This program run again: two solvers started on a long deck and stopped,
// their process numbers on standard output, then it waits to be killed.
const bool helperMode = [] {
    // helperMode is a namespace-scope constant set by a lambda at program start-up. In helper mode
    // the lambda never returns, so no test runs.
    if (qgetenv(solverHelper).isNull())
        return false;
    int argc = 1;
    char name[] = "helper";
    char *argv[] = {name, nullptr};
    // The helper builds its own application object from a fixed argv, because the one made by
    // QTEST_GUILESS_MAIN would not exist yet.
    QCoreApplication app(argc, argv);
    NecRunner runner;
    // A limit of 2 lets both submissions start solvers at once.
    runner.setLimit(2);
    DipoleShape shape;
    const Mesh mesh = makeDipoleMesh(shape, meshSpacing(shape, 300e6), 0.4);
    // Forty frequencies, 5 to 44 MHz, keep the solvers busy long enough to be caught stopped.
    std::vector<double> slow;
    for (int f = 5; f < 45; ++f)
        slow.push_back(f);
    for (int i = 0; i < 2; ++i)
        runner.submit(necDeck(mesh, slow, true), slow, true, [](const std::vector<NecPoint> &) {});
    runner.setPaused(true);
    for (const auto &[pid, state] : solversupport::solverStates())
        std::printf("%d\n", pid);
    // stdout is a pipe here and is buffered, so without the flush the parent would not see the two
    // lines.
    std::fflush(stdout);
    // pause() returns on every caught signal, so the loop keeps the helper waiting until it is
    // killed.
    for (;;)
        ::pause();
}();

// The most memory this process has held, in MB.
double peakMemoryMB()
{
    // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives MB. It is a peak that never
    // falls, so callers compare its rise.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

// A key pressed somewhere in the program, as the watcher sees it.
void personPressesAKey()
{
    QObject somewhere;
    // sendEvent delivers synchronously, and the test checks active() right after this call.
    QEvent key(QEvent::KeyPress);
    QCoreApplication::sendEvent(&somewhere, &key);
}

} // namespace

class tst_NecAnalysis : public QObject {
    Q_OBJECT

private slots:
    // The counter is installed once for the whole run. cleanup fails any test after which it is
    // not zero.
    void initTestCase() { solversupport::DestroyedWhileRunning::install(); }
    void cleanup() { QCOMPARE(solversupport::DestroyedWhileRunning::count(), 0); }
    void defaultElement_data();
    void defaultElement();
    void failsClearly_data();
    void failsClearly();
    void cancelStopsEverything();
    void withdrawnJobsNeverAnswer_data();
    void withdrawnJobsNeverAnswer();
    void solversStandStillWhileAPersonWorks();
    void stoppedSolversEndWithTheProgram();
    void refusesWhatItCannotSolve_data();
    void refusesWhatItCannotSolve();
    void hugeBandRefusedBeforeAnyGrid();
    void gridBuiltOffTheCallersThread();
};

void tst_NecAnalysis::defaultElement_data()
{
    QTest::addColumn<FeedLayout>("layout");
    QTest::newRow("wide edges") << FeedLayout::WideEdges;
    QTest::newRow("flared ends") << FeedLayout::FlaredEnds;
}

// The default element is run over its default band in full, with up to 170 s allowed, for each
// feed layout.
void tst_NecAnalysis::defaultElement()
{
    QFETCH(FeedLayout, layout);
    const DipoleShape shape{15, 30, 1, layout};
    NecAnalysis a;
    QSignalSpy entered(&a, &NecAnalysis::enteredReady), points(&a, &NecAnalysis::pointReady),
        resonance(&a, &NecAnalysis::resonance), convergence(&a, &NecAnalysis::convergence),
        progress(&a, &NecAnalysis::progress), finished(&a, &NecAnalysis::finished), failed(&a, &NecAnalysis::failed);
    a.start(shape, 7.1, defaultBand(shape, 7.1));
    QVERIFY(a.isRunning());
    // The wait also ends early when failed has fired, so the next check can print the solver's
    // message instead of a timeout.
    QVERIFY2(finished.wait(170000) || !failed.isEmpty(), "no end within the time");
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    QVERIFY(!a.isRunning());

    // The figure at the entered frequency comes first, before the sweep.
    QCOMPARE(entered.size(), 1);
    const auto f = entered.first().first().value<NecPoint>();
    QCOMPARE(f.frequencyMHz, 7.1);
    // At 7.1 MHz the dipole is a capacitor of a few picofarads.
    const double c = -1 / (2 * M_PI * 7.1e6 * f.z.imag());
    QVERIFY2(c > 3e-12 && c < 10e-12, qPrintable(QString::number(c)));
    QVERIFY(f.z.real() > 0 && f.z.real() < 0.1);

    // Every figure of the model reported passes the average gain test.
    QCOMPARE(points.size(), 100);
    QCOMPARE(a.points().size(), std::size_t(100));
    QVERIFY(trusted(f));
    for (const NecPoint &p : a.points())
        QVERIFY2(trusted(p), qPrintable(QStringLiteral("%1 at %2 MHz").arg(p.averageGain).arg(p.frequencyMHz)));
    for (std::size_t i = 1; i < a.points().size(); ++i)
        QVERIFY(a.points()[i].frequencyMHz > a.points()[i - 1].frequencyMHz);

    // The first resonance, where X crosses zero, lies where a dipole of
    // 61 cm would, lowered by the plates' width.
    QCOMPARE(resonance.size(), 1);
    const auto r = resonance.first().first().value<Resonance>();
    QVERIFY(r.crossing);
    QVERIFY2(r.point.frequencyMHz > 150 && r.point.frequencyMHz < 245,
             qPrintable(QString::number(r.point.frequencyMHz)));
    QVERIFY(r.point.z.real() > 20 && r.point.z.real() < 150);
    // The reactance at the crossing must be below 1e-6 of the resistance, with a 1e-9 Ω floor for
    // a resistance near zero.
    QVERIFY(std::abs(r.point.z.imag()) < 1e-6 * std::abs(r.point.z.real()) + 1e-9);

    // Two densities, at the entered frequency and at the resonance.
    QCOMPARE(convergence.size(), 2);
    Convergence atF, atR;
    // No order of the two emissions is assumed: each is sorted by its at field.
    for (const auto &args : convergence) {
        const auto c2 = args.first().value<Convergence>();
        (c2.at == Convergence::At::EnteredFrequency ? atF : atR) = c2;
    }
    QCOMPARE(atF.at, Convergence::At::EnteredFrequency);
    QCOMPARE(atR.at, Convergence::At::Resonance);
    // The coarse figures are the ones reported, so they must equal the entered point and the
    // resonance exactly.
    QCOMPARE(atF.coarse, f.z);
    QCOMPARE(atR.coarseMHz, r.point.frequencyMHz);
    QVERIFY2(atR.difference < 0.01, qPrintable(QStringLiteral("moves by %1").arg(atR.difference)));
    QVERIFY2(atF.converged(), qPrintable(QStringLiteral("differs by %1").arg(atF.difference)));
    QVERIFY2(std::abs(atF.fineAverageGain - 1) <= 0.05, qPrintable(QString::number(atF.fineAverageGain)));

    // Progress ends at its total.
    const auto last = progress.last();
    // progress carries the steps done and the total, which are equal at the end.
    QCOMPARE(last.at(0).toInt(), last.at(1).toInt());

    // The deck that was run holds the entered frequency and the whole band.
    QCOMPARE(a.deck().count(QStringLiteral("\nFR 0 1 0 0 ")), 101);
    QVERIFY(a.deck().contains(QStringLiteral("\nFR 0 1 0 0 7.1 0\n")));
    QVERIFY(a.deck().contains(QStringLiteral("\nEX 0 1 1 0 1 0\n")));
}

void tst_NecAnalysis::failsClearly_data()
{
    // Each row's script is the fake solver's body. The scripts treat their fourth argument as the
    // output file.
    QTest::addColumn<QByteArray>("script"); // empty: no program at all
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no solver installed") << QByteArray() << "could not be started";
    // $$ is the shell running the script, so the fake solver dies by SIGKILL.
    QTest::newRow("the solver is killed") << QByteArray("kill -9 $$") << "stopped before it finished";
    QTest::newRow("the solver fails") << QByteArray("echo 'deck error' >&2; exit 3") << "exit code 3: deck error";
    QTest::newRow("garbage output") << QByteArray("head -c 3000 /dev/urandom > \"$4\"") << "no results";
    QTest::newRow("no output file") << QByteArray("exit 0") << "left no output";
    // A well-formed result for 10 MHz must be rejected when 7.1 MHz was asked.
    QTest::newRow("output of another frequency")
        << QByteArray("printf '  FREQUENCY : 1.0000E+01 MHz\\n ANTENNA INPUT PARAMETERS\\n\\n\\n"
                      " 1 1 1 0 1 0 50 0 0 0 0\\n AVERAGE POWER GAIN: 1.0\\n' > \"$4\"")
        << "answered 10 MHz where 7.1 MHz was asked";
}

void tst_NecAnalysis::failsClearly()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, complaint);
    QTemporaryDir dir;
    NecAnalysis a;
    // An empty script leaves the path at a file that is never created in the temporary folder.
    a.setProgram(script.isEmpty() ? dir.filePath(QStringLiteral("nec2c")) : solversupport::script(dir, script));
    QSignalSpy failed(&a, &NecAnalysis::failed), finished(&a, &NecAnalysis::finished),
        entered(&a, &NecAnalysis::enteredReady);
    const DipoleShape shape;
    a.start(shape, 7.1, defaultBand(shape, 7.1));
    QVERIFY(failed.wait(20000));
    QCOMPARE(failed.size(), 1);
    const QString message = failed.first().first().toString();
    QVERIFY2(message.contains(complaint), qPrintable(message));
    QVERIFY(!a.isRunning());
    // After 200 ms the failure must still have fired only once, with no finish and no entered
    // figure.
    QTest::qWait(200);
    QCOMPARE(failed.size(), 1);
    QVERIFY(finished.isEmpty());
    QVERIFY(entered.isEmpty());
}

void tst_NecAnalysis::cancelStopsEverything()
{
    NecAnalysis a;
    QSignalSpy any(&a, &NecAnalysis::progress), points(&a, &NecAnalysis::pointReady),
        finished(&a, &NecAnalysis::finished), failed(&a, &NecAnalysis::failed);
    const DipoleShape shape;
    a.start(shape, 7.1, defaultBand(shape, 7.1));
    // This counts progress emitted during start itself. After cancel, no more may come in 1.5 s.
    const int before = int(any.size());
    a.cancel();
    QVERIFY(!a.isRunning());
    QTest::qWait(1500);
    QCOMPARE(int(any.size()), before);
    QVERIFY(points.isEmpty());
    QVERIFY(finished.isEmpty());
    QVERIFY(failed.isEmpty());

    // A new start after a cancel runs as a first one does.
    a.start(shape, 7.1, {5, 10, 3});
    QVERIFY(finished.wait(120000));
    QCOMPARE(points.size(), 3);
}

void tst_NecAnalysis::refusesWhatItCannotSolve_data()
{
    QTest::addColumn<Band>("band");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("a stop below the start") << Band{10, 5, 100} << "stop above the start";
    QTest::newRow("a single point") << Band{1, 300, 1} << "at least 2 points";
    QTest::newRow("a band up to 3 GHz: a grid too big to solve") << Band{1, 3000, 10} << "Lower the band's stop";
}

// The refusal happens inside start, so failed is counted right away, without running an event
// loop.
void tst_NecAnalysis::refusesWhatItCannotSolve()
{
    QFETCH(Band, band);
    QFETCH(QString, complaint);
    NecAnalysis a;
    QSignalSpy failed(&a, &NecAnalysis::failed), progress(&a, &NecAnalysis::progress);
    a.start(DipoleShape{}, 7.1, band);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().first().toString().contains(complaint), qPrintable(failed.first().first().toString()));
    QVERIFY(!a.isRunning());
    QTest::qWait(100);
    QCOMPARE(failed.size(), 1);
}

void tst_NecAnalysis::withdrawnJobsNeverAnswer_data()
{
    QTest::addColumn<bool>("whileRunning");
    QTest::newRow("withdrawn while it waits its turn") << false;
    QTest::newRow("withdrawn while its process runs") << true;
}

void tst_NecAnalysis::withdrawnJobsNeverAnswer()
{
    QFETCH(bool, whileRunning);
    NecRunner runner;
    // With a limit of 1, the first job runs while the second and third wait.
    runner.setLimit(1);
    QSignalSpy failed(&runner, &NecRunner::failed);
    DipoleShape shape;
    const Mesh mesh = makeDipoleMesh(shape, meshSpacing(shape, 300e6), 0.4);
    // Long enough that it is still running when withdrawn.
    const std::vector<double> slow{5, 6, 7, 8, 9, 10, 11, 12}, quick{7.1};
    std::vector<int> answered;
    // submit returns the job's number, which withdraw takes.
    const int first = runner.submit(necDeck(mesh, slow, true), slow, true,
                                    [&](const std::vector<NecPoint> &) { answered.push_back(1); });
    const int second = runner.submit(necDeck(mesh, quick, true), quick, true,
                                     [&](const std::vector<NecPoint> &) { answered.push_back(2); });
    const int third = runner.submit(necDeck(mesh, quick, true), quick, true,
                                    [&](const std::vector<NecPoint> &) { answered.push_back(3); });
    QCOMPARE(runner.pending(), 3);
    // Withdrawing the running first job or the queued second one leaves only two pending, and that
    // job's callback never runs.
    runner.withdraw(whileRunning ? first : second);
    QCOMPARE(runner.pending(), 2);
    // An unknown or finished job is left alone.
    runner.withdraw(third + 100);
    QCOMPARE(runner.pending(), 2);
    // This waits up to 60 s for every remaining job to answer.
    QTRY_COMPARE_WITH_TIMEOUT(runner.pending(), 0, 60000);
    QTest::qWait(200);
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    const std::vector<int> expected = whileRunning ? std::vector<int>{2, 3} : std::vector<int>{1, 3};
    QCOMPARE(answered, expected);
    // Withdrawing a job that has already answered changes nothing.
    runner.withdraw(third);
    QCOMPARE(answered, expected);
}

void tst_NecAnalysis::solversStandStillWhileAPersonWorks()
{
    NecRunner runner;
    runner.setLimit(2);
    QSignalSpy failed(&runner, &NecRunner::failed);
    DipoleShape shape;
    const Mesh mesh = makeDipoleMesh(shape, meshSpacing(shape, 300e6), 0.4);
    const std::vector<double> slow{5, 6, 7, 8, 9, 10, 11, 12};
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        runner.submit(necDeck(mesh, slow, true), slow, true, [&](const std::vector<NecPoint> &p) {
            QCOMPARE(p.size(), slow.size());
            ++answered;
        });
    // solverStates gives each solver's process number and state letter. With a limit of 2, three
    // jobs start exactly two processes.
    QTRY_COMPARE(int(solversupport::solverStates().size()), 2);

    // Typing for a second and a half: the two solvers stop where they are,
    // the third waits, nothing ends.
    personPressesAKey();
    QVERIFY(UserActivity::instance()->active());
    QVERIFY(runner.paused());
    // Fifteen steps of 100 ms, each with a key press, keep the person active. From the third step
    // on, both solvers must be in state T, stopped.
    for (int i = 0; i < 15; ++i) {
        QTest::qWait(100);
        personPressesAKey();
        const auto children = solversupport::solverStates();
        QCOMPARE(int(children.size()), 2);
        if (i >= 2)
            for (const auto &[pid, state] : children)
                QVERIFY2(state == QLatin1Char('T'), qPrintable(QStringLiteral("%1 is %2").arg(pid).arg(state)));
    }
    QCOMPARE(answered, 0);
    QCOMPARE(runner.pending(), 3);

    // Once the person pauses, they go on and every job answers.
    QTRY_VERIFY_WITH_TIMEOUT(!runner.paused(), 2 * UserActivity::QuietMs + 500);
    QTRY_COMPARE_WITH_TIMEOUT(answered, 3, 120000);
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
}

// Killed outright while its solvers stand still, the program leaves none
// behind, stopped or running.
void tst_NecAnalysis::stoppedSolversEndWithTheProgram()
{
    // The helper never reaches this test, because its start-up lambda loops forever.
    QVERIFY(!helperMode);
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(solverHelper), QStringLiteral("1"));
    helper.setProcessEnvironment(env);
    helper.start(QCoreApplication::applicationFilePath(), {});
    QByteArray out;
    // The comma expression adds new output on every poll until two lines, one per solver, have
    // arrived.
    QTRY_VERIFY_WITH_TIMEOUT((out += helper.readAllStandardOutput(), out.count('\n') >= 2), 30000);
    std::vector<int> solvers;
    for (const QByteArray &line : out.trimmed().split('\n'))
        solvers.push_back(line.toInt());
    QCOMPARE(int(solvers.size()), 2);
    // The state letter follows the last ')' and a space in /proc/<pid>/stat, because the command
    // name inside the parentheses may itself hold spaces or ')'. A null QChar means the process is
    // gone.
    const auto state = [](int pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return QChar(); // gone
        const QString line = QString::fromLatin1(stat.readAll());
        return line.at(line.lastIndexOf(QLatin1Char(')')) + 2);
    };
    for (int pid : solvers)
        QTRY_COMPARE(state(pid), QLatin1Char('T'));

    ::kill(pid_t(helper.processId()), SIGKILL);
    QVERIFY(helper.waitForFinished(10000));
    for (int pid : solvers)
        QTRY_VERIFY2_WITH_TIMEOUT(state(pid).isNull() || state(pid) == QLatin1Char('Z'),
                                  qPrintable(QStringLiteral("solver %1 is left %2").arg(pid).arg(state(pid))), 5000);
}

// A band up to 100 GHz would need millions of segments: refused at once
// from the estimate, without building the grid (which took 1.7 GB).
void tst_NecAnalysis::hugeBandRefusedBeforeAnyGrid()
{
    NecAnalysis a;
    QSignalSpy failed(&a, &NecAnalysis::failed);
    // The refusal must come inside start with less than 50 MB of peak growth, so no grid was
    // built.
    const double before = peakMemoryMB();
    a.start(DipoleShape{}, 7.1, Band{0.001, 100000, 100});
    QCOMPARE(failed.size(), 1);
    const QString message = failed.first().first().toString();
    QVERIFY2(message.contains(QStringLiteral("the band's stop, 100000 MHz")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Lower the band's stop to at most")), qPrintable(message));
    QVERIFY2(peakMemoryMB() - before < 50, qPrintable(QStringLiteral("%1 MB more").arg(peakMemoryMB() - before)));
    QVERIFY(!a.isRunning());
}

// start() returns while the grid is still being built, on another thread.
void tst_NecAnalysis::gridBuiltOffTheCallersThread()
{
    NecAnalysis a;
    QSemaphore entered, release;
    // The pointer is written on the builder's thread and read on the test thread, hence the
    // atomic.
    std::atomic<QThread *> builtOn{nullptr};
    // The injected builder records its thread, signals entered, then blocks on release before
    // building the real mesh.
    a.setMeshBuilder([&](const DipoleShape &shape, double spacing, double factor, double along) {
        builtOn = QThread::currentThread();
        entered.release();
        release.acquire();
        return makeDipoleMesh(shape, spacing, factor, along);
    });
    QSignalSpy failed(&a, &NecAnalysis::failed), progress(&a, &NecAnalysis::progress);
    const DipoleShape shape;
    a.start(shape, 7.1, defaultBand(shape, 7.1));
    QVERIFY(a.isRunning());
    QVERIFY(failed.isEmpty());
    // One progress emission comes before start returns, while the builder is still blocked.
    QCOMPARE(progress.size(), 1);
    QVERIFY(entered.tryAcquire(1, 10000));
    QVERIFY(builtOn.load() != QThread::currentThread());
    // Cancel comes before the builder is released, so the grid it returns reaches an already
    // cancelled run.
    a.cancel();
    release.release();
    QTest::qWait(300); // the grid arrives to a cancelled run, which ignores it
    QVERIFY(failed.isEmpty());
    QCOMPARE(progress.size(), 1);
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, since no widgets are used.
QTEST_GUILESS_MAIN(tst_NecAnalysis)
#include "tst_necanalysis.moc"
