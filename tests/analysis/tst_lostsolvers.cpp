// The analysis when its solvers are lost: a nec2c killed in the middle of
// the sweep, one that dies on every run of a frequency, one that hangs.
// The stand-ins hand the real nec2c every deck they do not stop.
#include "NecAnalysis.h"
#include "NecRunner.h"
#include "SolverSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace electrical;
using namespace solversupport;

class tst_LostSolvers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { DestroyedWhileRunning::install(); }
    void cleanup() { QCOMPARE(DestroyedWhileRunning::count(), 0); }
    void aSolverKilledInTheSweepIsRunAgain();
    void aSolverLostTwiceLeavesItsFrequencyOut();
    void aHungSolverEndsTheAnalysisWithItsReason();
};

// A nec2c killed by its process number in the middle of the sweep costs
// the sweep nothing: its frequencies are solved again.
void tst_LostSolvers::aSolverKilledInTheSweepIsRunAgain()
{
    NecAnalysis a;
    QSignalSpy points(&a, &NecAnalysis::pointReady), finished(&a, &NecAnalysis::finished),
        failed(&a, &NecAnalysis::failed), omitted(&a, &NecAnalysis::pointOmitted);
    std::vector<int> killed;
    // The sweep's processes start as the figure at the entered frequency
    // is reported: the first of them is killed once they have.
    connect(&a, &NecAnalysis::enteredReady, this, [&] {
        QTimer::singleShot(0, this, [&] {
            for (int pid : solverChildren())
                if (killed.empty()) {
                    ::kill(pid_t(pid), SIGKILL);
                    killed.push_back(pid);
                }
        });
    });
    const DipoleShape shape;
    a.setProcessLimit(2);
    a.start(shape, 7.1, {5, 10, 5});
    QVERIFY2(finished.wait(120000) || !failed.isEmpty(), "no end within the time");
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    QCOMPARE(int(killed.size()), 1);
    QCOMPARE(points.size(), 5);
    QCOMPARE(a.points().size(), std::size_t(5));
    QVERIFY(omitted.isEmpty());
}

// A band frequency whose solver dies twice is left out, with the reason;
// the rest of the sweep goes on to its end.
void tst_LostSolvers::aSolverLostTwiceLeavesItsFrequencyOut()
{
    QTemporaryDir dir;
    NecAnalysis a;
    a.setProgram(script(dir, "if grep -q '^FR 0 1 0 0 10 ' \"$2\"; then kill -9 $$; fi\nexec nec2c \"$@\""));
    QSignalSpy points(&a, &NecAnalysis::pointReady), finished(&a, &NecAnalysis::finished),
        failed(&a, &NecAnalysis::failed), omitted(&a, &NecAnalysis::pointOmitted), progress(&a, &NecAnalysis::progress);
    const DipoleShape shape;
    a.start(shape, 7.1, {5, 10, 3});
    QVERIFY2(finished.wait(120000) || !failed.isEmpty(), "no end within the time");
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    QCOMPARE(omitted.size(), 1);
    QCOMPARE(omitted.first().at(0).toDouble(), 10.0);
    const QString reason = omitted.first().at(1).toString();
    QVERIFY2(reason.startsWith(QLatin1String("the NEC-2 solver was stopped before it finished")), qPrintable(reason));
    QCOMPARE(points.size(), 2);
    QCOMPARE(a.points().size(), std::size_t(2));
    for (const NecPoint &p : a.points())
        QVERIFY(p.frequencyMHz < 10);
    // Progress counts it as done.
    QCOMPARE(progress.last().at(0).toInt(), progress.last().at(1).toInt());
}

// A solver that never answers is stopped, with everything it started, and
// the analysis says why instead of solving for ever.
void tst_LostSolvers::aHungSolverEndsTheAnalysisWithItsReason()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("pids"));
    NecAnalysis a;
    a.setProgram(
        script(dir, "sleep 300 &\necho $! >> '" + log.toUtf8() + "'\necho $$ >> '" + log.toUtf8() + "'\nsleep 300"));
    a.setSolverPatience(1.0 / NecRunner::hangSeconds(477, 1));
    QSignalSpy failed(&a, &NecAnalysis::failed), finished(&a, &NecAnalysis::finished);
    const DipoleShape shape;
    a.start(shape, 7.1, defaultBand(shape, 7.1));
    QVERIFY(failed.wait(30000));
    const QString message = failed.first().first().toString();
    QVERIFY2(message.contains(QLatin1String("gave no answer for 7.1 MHz")), qPrintable(message));
    QVERIFY(!a.isRunning());
    QVERIFY(finished.isEmpty());
    const std::vector<int> pids = pidsIn(log);
    QVERIFY(!pids.empty());
    for (int pid : pids)
        QTRY_VERIFY2_WITH_TIMEOUT(gone(pid), qPrintable(QStringLiteral("%1 is left").arg(pid)), 5000);
}

QTEST_GUILESS_MAIN(tst_LostSolvers)
#include "tst_lostsolvers.moc"
