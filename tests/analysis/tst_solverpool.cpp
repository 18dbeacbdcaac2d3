// The solver's processes: stopped with everything they started and never
// waited for, stopped when they hang, run once more when killed, and shared
// between every analysis of the program, with stand-in solvers and the
// real nec2c.
#include "Deck.h"
#include "NecRunner.h"
#include "NecSupport.h"
#include "SolverPool.h"
#include "SolverSupport.h"
#include "UserActivity.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace electrical;
using namespace solversupport;

namespace {

// A deck of the default dipole on a coarse grid, with a first comment line
// that names it to a stand-in.
std::string deck(const std::vector<double> &mhz, const QByteArray &name = "dipole")
{
    static const Mesh mesh = [] {
        DipoleShape shape;
        return makeDipoleMesh(shape, meshSpacing(shape, 300e6), 0.4);
    }();
    return "CM " + name.toStdString() + "\n" + necDeck(mesh, mhz, true);
}

// The segments of a deck, from its GW cards.
int deckSegments(const std::string &text)
{
    int segments = 0;
    for (const QByteArray &line : QByteArray::fromStdString(text).split('\n'))
        if (line.startsWith("GW "))
            segments += line.simplified().split(' ').value(2).toInt();
    return segments;
}

// Long enough to be caught running; quick enough to wait for.
const std::vector<double> slow{5, 6, 7, 8, 9, 10, 11, 12}, quick{7.1};

// A stand-in that starts a child of its own and sleeps; both write their
// numbers to `log`.
QByteArray sleeperBody(const QString &log)
{
    const QByteArray path = log.toUtf8();
    return "sleep 300 &\necho $! >> '" + path + "'\necho $$ >> '" + path + "'\nsleep 300";
}

constexpr char helperKey[] = "NEVIK_SOLVER_POOL_HELPER";

// This program run again with two solvers started: it prints "running" and
// then returns from main ("exit"), or waits to be killed ("wait").
const bool helperMode = [] {
    const QByteArray mode = qgetenv(helperKey);
    if (mode.isNull())
        return false;
    int argc = 1;
    char name[] = "helper";
    char *argv[] = {name, nullptr};
    int code = 0;
    {
        // Ended as the program's main() ends: the runner, then the
        // application and its pool.
        QCoreApplication app(argc, argv);
        NecRunner runner;
        runner.setLimit(2);
        runner.setProgram(QString::fromLocal8Bit(qgetenv("NEVIK_SOLVER_POOL_PROGRAM")));
        for (int i = 0; i < 2; ++i)
            runner.submit(deck(slow), slow, true, [](const std::vector<NecPoint> &) {});
        QTimer::singleShot(500, &app, [&] {
            std::printf("running\n");
            std::fflush(stdout);
            if (mode == "exit")
                app.quit();
        });
        code = app.exec();
    }
    ::_exit(code);
}();

// The run of a helper, until it has said "running".
bool startHelper(QProcess &helper, const QByteArray &mode, const QString &program, const QString &tmp = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(helperKey), QString::fromLatin1(mode));
    env.insert(QStringLiteral("NEVIK_SOLVER_POOL_PROGRAM"), program);
    if (!tmp.isEmpty())
        env.insert(QStringLiteral("TMPDIR"), tmp);
    helper.setProcessEnvironment(env);
    helper.start(QCoreApplication::applicationFilePath(), {});
    QByteArray out;
    QDeadlineTimer deadline(30000);
    while (!out.contains("running") && !deadline.hasExpired() && helper.state() != QProcess::NotRunning) {
        helper.waitForReadyRead(100);
        out += helper.readAllStandardOutput();
    }
    return out.contains("running");
}

} // namespace

class tst_SolverPool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { DestroyedWhileRunning::install(); }
    void cleanup()
    {
        SolverPool::instance().setLimit(QThread::idealThreadCount());
        QCOMPARE(DestroyedWhileRunning::count(), 0);
    }
    void stoppingEndsTheWholeGroupWithoutWaiting_data();
    void stoppingEndsTheWholeGroupWithoutWaiting();
    void groupsEndWhenTheProgramExits();
    void aHungSolverIsStoppedAndReported();
    void aPausedSolverIsNotHung();
    void aLostSolverRunsOnceMore_data();
    void aLostSolverRunsOnceMore();
    void onePoolForTheWholeProgram();
    void analysesTakeTurns();
    void aKilledProgramLeavesNoFiles();
};

void tst_SolverPool::stoppingEndsTheWholeGroupWithoutWaiting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("withdraw") << "withdraw";
    QTest::newRow("the runner goes, as with its window") << "destroy";
}

void tst_SolverPool::stoppingEndsTheWholeGroupWithoutWaiting()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("pids"));
    auto runner = std::make_unique<NecRunner>();
    runner->setLimit(2);
    runner->setProgram(script(dir, sleeperBody(log)));
    QSignalSpy failed(runner.get(), &NecRunner::failed);
    int answered = 0;
    std::vector<int> jobs;
    for (int i = 0; i < 2; ++i)
        jobs.push_back(runner->submit(deck(quick), quick, true, [&](const std::vector<NecPoint> &) { ++answered; },
                                      [&](const QString &) { ++answered; }));
    QTRY_COMPARE_WITH_TIMEOUT(int(pidsIn(log).size()), 4, 20000);
    const std::vector<int> pids = pidsIn(log);

    if (how == QLatin1String("cancel"))
        runner->cancel();
    else if (how == QLatin1String("withdraw"))
        for (int job : jobs)
            runner->withdraw(job);
    else
        runner.reset();
    // Not waited for: the solvers are still there to be reaped after the
    // call has returned.
    for (int i = 1; i < 4; i += 2)
        QVERIFY2(!processState(pids[std::size_t(i)]).isNull(), "the solver was waited for");

    for (int pid : pids)
        QTRY_VERIFY2_WITH_TIMEOUT(gone(pid), qPrintable(QStringLiteral("%1 is left running").arg(pid)), 5000);
    // Reaped from the event loop: no zombie stays.
    for (int i = 1; i < 4; i += 2)
        QTRY_VERIFY_WITH_TIMEOUT(processState(pids[std::size_t(i)]).isNull(), 5000);
    QTRY_COMPARE(SolverPool::instance().running(), 0);
    QCOMPARE(answered, 0);
    QVERIFY(failed.isEmpty());
}

// Exit of the program ends every solver's group too.
void tst_SolverPool::groupsEndWhenTheProgramExits()
{
    QVERIFY(!helperMode);
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("pids"));
    QProcess helper;
    QVERIFY(startHelper(helper, "exit", script(dir, sleeperBody(log))));
    QVERIFY(helper.waitForFinished(10000));
    QCOMPARE(helper.exitCode(), 0);
    const std::vector<int> pids = pidsIn(log);
    QCOMPARE(int(pids.size()), 4);
    for (int pid : pids)
        QTRY_VERIFY2_WITH_TIMEOUT(gone(pid), qPrintable(QStringLiteral("%1 is left running").arg(pid)), 5000);
    QVERIFY2(!helper.readAllStandardError().contains("Destroyed while process"), "a process object was left running");
}

void tst_SolverPool::aHungSolverIsStoppedAndReported()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("pids"));
    NecRunner runner;
    runner.setProgram(script(dir, sleeperBody(log)));
    const std::string hanging = deck(quick);
    // A second instead of minutes: the bound scaled down.
    runner.setPatience(1.0 / NecRunner::hangSeconds(477, 1));
    QSignalSpy failed(&runner, &NecRunner::failed);
    QStringList lost;
    bool answered = false;
    runner.submit(hanging, quick, true, [&](const std::vector<NecPoint> &) { answered = true; },
                  [&](const QString &message) { lost << message; });
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 20000);
    QVERIFY2(lost.first().contains(QLatin1String("gave no answer for 7.1 MHz")), qPrintable(lost.first()));
    QVERIFY2(lost.first().contains(QLatin1String("was stopped")), qPrintable(lost.first()));
    QCOMPARE(runner.pending(), 0);
    for (int pid : pidsIn(log))
        QTRY_VERIFY2_WITH_TIMEOUT(gone(pid), qPrintable(QStringLiteral("%1 is left running").arg(pid)), 5000);
    // Not run again: it would only hang as long.
    QTest::qWait(300);
    QCOMPARE(int(pidsIn(log).size()), 2);
    QVERIFY(!answered);
    QVERIFY(failed.isEmpty());
}

// Stopped while a person types, a solver is not running: the time it
// stands still does not count. The stand-in answers with nec2c's own
// output, so that its own time stays well within the bound however busy
// the machine is.
void tst_SolverPool::aPausedSolverIsNotHung()
{
    QTemporaryDir dir;
    const QString canned = dir.filePath(QStringLiteral("canned.out")), log = dir.filePath(QStringLiteral("pids"));
    {
        QFile out(canned);
        const std::string text = runNec2c(deck(quick));
        QVERIFY(!text.empty());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.data(), qint64(text.size()));
    }
    NecRunner runner;
    runner.setProgram(script(dir, "echo $$ >> '" + log.toUtf8() + "'\nsleep 0.3\ncat '" + canned.toUtf8()
                                      + "' > \"$4\""));
    // The bound a second and a half; the person works for three.
    const double bound = NecRunner::hangSeconds(int(deckSegments(deck(quick))), 1);
    runner.setPatience(1.5 / bound);
    QStringList lost;
    bool answered = false;
    runner.submit(deck(quick), quick, true, [&](const std::vector<NecPoint> &) { answered = true; },
                  [&](const QString &message) { lost << message; });
    QTRY_COMPARE(int(pidsIn(log).size()), 1);
    for (int i = 0; i < 30; ++i) {
        QObject somewhere;
        QEvent key(QEvent::KeyPress);
        QCoreApplication::sendEvent(&somewhere, &key);
        QTest::qWait(100);
    }
    QVERIFY(!answered);
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(answered || !lost.isEmpty(), 30000);
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join('\n')));
}

void tst_SolverPool::aLostSolverRunsOnceMore_data()
{
    QTest::addColumn<QByteArray>("body"); // MARK: a file that is there after the first run
    QTest::addColumn<bool>("killedByNumber");
    QTest::addColumn<QString>("complaint"); // empty: answered on the second run
    const QByteArray first = "echo run >> RUNS\nif [ ! -e MARK ]; then touch MARK; ";
    QTest::newRow("nec2c killed by its process number")
        << QByteArray("echo run >> RUNS\nexec nec2c \"$@\"") << true << QString();
    QTest::newRow("crashes on its first run") << first + "kill -9 $$; fi\nexec nec2c \"$@\"" << false << QString();
    QTest::newRow("leaves no output on its first run") << first + "exit 0; fi\nexec nec2c \"$@\"" << false << QString();
    QTest::newRow("crashes every time") << QByteArray("echo run >> RUNS\nkill -SEGV $$") << false
                                        << "stopped before it finished (it was killed or crashed), twice, for 7.1 MHz";
    QTest::newRow("never leaves output") << QByteArray("echo run >> RUNS\nexit 0") << false
                                         << "left no output, twice";
}

void tst_SolverPool::aLostSolverRunsOnceMore()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, killedByNumber);
    QFETCH(QString, complaint);
    QTemporaryDir dir;
    body.replace("RUNS", dir.filePath(QStringLiteral("runs")).toUtf8())
        .replace("MARK", dir.filePath(QStringLiteral("mark")).toUtf8());
    NecRunner runner;
    runner.setProgram(script(dir, body));
    QSignalSpy failed(&runner, &NecRunner::failed);
    const std::vector<double> &mhz = killedByNumber ? slow : quick;
    std::vector<NecPoint> got;
    QStringList lost;
    runner.submit(deck(mhz), mhz, true, [&](const std::vector<NecPoint> &p) { got = p; },
                  [&](const QString &message) { lost << message; });
    if (killedByNumber) {
        QTRY_COMPARE(int(solverChildren().size()), 1);
        ::kill(pid_t(solverChildren().front()), SIGKILL);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!got.empty() || !lost.isEmpty() || !failed.isEmpty(), 60000);
    QFile runs(dir.filePath(QStringLiteral("runs")));
    QVERIFY(runs.open(QIODevice::ReadOnly));
    QCOMPARE(runs.readAll().count("run"), 2);
    if (complaint.isEmpty()) {
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join('\n')));
        QCOMPARE(got.size(), mhz.size());
    } else {
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost.first().contains(complaint), qPrintable(lost.first()));
        QVERIFY(got.empty());
    }
    QVERIFY(failed.isEmpty());
}

// However many analyses are open, no more solvers run than the pool allows.
void tst_SolverPool::onePoolForTheWholeProgram()
{
    const int cores = SolverPool::instance().limit();
    std::vector<std::unique_ptr<NecRunner>> analyses;
    int answered = 0;
    for (int a = 0; a < 3; ++a) {
        analyses.push_back(std::make_unique<NecRunner>());
        QCOMPARE(analyses.back()->limit(), cores);
        for (int j = 0; j < 2 * cores; ++j)
            analyses.back()->submit(deck(quick), quick, true, [&](const std::vector<NecPoint> &) { ++answered; });
    }
    int most = 0;
    QDeadlineTimer deadline(120000);
    while (answered < 6 * cores && !deadline.hasExpired()) {
        most = std::max(most, int(solverChildren().size()));
        QTest::qWait(5);
    }
    QCOMPARE(answered, 6 * cores);
    QVERIFY2(most <= cores, qPrintable(QStringLiteral("%1 solvers on %2 cores").arg(most).arg(cores)));
    QVERIFY(most > 1);
}

// A second analysis starts its first job as soon as a process ends, not
// after the whole queue of the first. One solver at a time, so that the
// stand-ins write down their starts in the order they were started.
void tst_SolverPool::analysesTakeTurns()
{
    QTemporaryDir dir;
    const QString starts = dir.filePath(QStringLiteral("starts"));
    const QString program =
        script(dir, "sed -n 1p \"$2\" | cut -c4- >> '" + starts.toUtf8() + "'\nexec nec2c \"$@\"");
    SolverPool::instance().setLimit(1);
    NecRunner first, second;
    first.setProgram(program);
    second.setProgram(program);
    int answered = 0;
    const auto count = [&](const std::vector<NecPoint> &) { ++answered; };
    for (int j = 0; j < 6; ++j)
        first.submit(deck(quick, "A"), quick, true, count);
    for (int j = 0; j < 2; ++j)
        second.submit(deck(quick, "B"), quick, true, count);
    QTRY_COMPARE_WITH_TIMEOUT(answered, 8, 60000);
    QFile log(starts);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(log.readAll()).remove(QLatin1Char('\n')), QStringLiteral("ABABAAAA"));
}

// Killed outright while its solvers run, the program leaves neither a
// solver nor a file behind.
void tst_SolverPool::aKilledProgramLeavesNoFiles()
{
    QTemporaryDir tmp;
    QProcess helper;
    QVERIFY(startHelper(helper, "wait", QStringLiteral("nec2c"), tmp.path()));
    const std::vector<int> solvers = solverChildren(helper.processId());
    QCOMPARE(int(solvers.size()), 2);
    ::kill(pid_t(helper.processId()), SIGKILL);
    QVERIFY(helper.waitForFinished(10000));
    for (int pid : solvers)
        QTRY_VERIFY_WITH_TIMEOUT(gone(pid), 5000);
    const QStringList left = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(tst_SolverPool)
#include "tst_solverpool.moc"
