// The window's run through the real nec2c, heard through a receiver that
// records each report: the grid comes with its values before the entered
// frequency's figure, and every report reaches the receiver.

#include "AnalysisRun.h"

#include <QSignalSpy>
#include <QtTest>

#include <vector>

namespace {

struct Recorder : AnalysisReceiver {
    QStringList heard;
    std::vector<electrical::SweepGrid> grids;
    electrical::SweepGrid gridAtEntered;
    QString failure;

    void gridReady(const electrical::SweepGrid &grid) override
    {
        heard << "grid";
        grids.push_back(grid);
    }
    void enteredReady(const electrical::NecPoint &) override
    {
        heard << "entered";
        if (!grids.empty())
            gridAtEntered = grids.back();
    }
    void pointReady(const electrical::NecPoint &) override { heard << "point"; }
    void pointOmitted(double, const QString &) override { heard << "omitted"; }
    void progressed(int, int) override {}
    void resonanceFound(const electrical::Resonance &) override { heard << "resonance"; }
    void convergenceFound(const electrical::Convergence &) override { heard << "convergence"; }
    void convergenceLost(electrical::Convergence::At, const QString &) override { heard << "convergence lost"; }
    void smallAntennaFound(const electrical::SmallAntennaFigures &) override { heard << "static figures"; }
    void runFinished() override { heard << "finished"; }
    void runFailed(const QString &message) override
    {
        heard << "failed";
        failure = message;
    }
};

} // namespace

class tst_NecAnalysisRun : public QObject {
    Q_OBJECT

private slots:
    void reportsReachTheReceiverWithTheirValues();
    void aCancelledRunReportsNoStaticFigures();
};

void tst_NecAnalysisRun::reportsReachTheReceiverWithTheirValues()
{
    Recorder to;
    AnalysisRequest request;
    request.frequencyMHz = 7.1;
    request.band = {5, 10, 5};
    const std::unique_ptr<AnalysisRun> run = startNecAnalysis(request, to);
    QTRY_VERIFY_WITH_TIMEOUT(to.heard.contains("finished") || to.heard.contains("failed"), 120000);
    QVERIFY2(to.failure.isEmpty(), qPrintable(to.failure));
    // The default element is electrically small at 7.1 MHz: its static
    // figures come from a thread of their own, maybe after the end.
    QTRY_VERIFY(to.heard.contains("static figures"));
    QCOMPARE(to.heard.count("point"), 5);
    QCOMPARE(to.heard.count("resonance"), 1);
    QCOMPARE(to.heard.count("convergence"), 2);

    // Once built, and again once its wire radius is chosen, before the
    // entered frequency's figure.
    QCOMPARE(to.grids.size(), std::size_t(2));
    QCOMPARE(to.heard.mid(0, 3), (QStringList{"grid", "grid", "entered"}));
    QVERIFY(to.grids.front().deck.empty());
    QCOMPARE(to.grids.front().spacing, 0.0);
    const electrical::SweepGrid &grid = to.gridAtEntered;
    QVERIFY2(grid.spacing > 0, qPrintable(QString::number(grid.spacing)));
    QVERIFY2(grid.note.empty(), grid.note.c_str());
    // The deck holds the entered frequency, then the band's five.
    const QString deck = QString::fromStdString(grid.deck);
    QCOMPARE(deck.count(QStringLiteral("\nFR 0 1 0 0 ")), 6);
    QVERIFY(deck.contains(QStringLiteral("\nFR 0 1 0 0 7.1 0\n")));
}

// The static solve runs on a thread of its own for some tens of
// milliseconds after the entered frequency's figure: a run cancelled
// meanwhile must not report it to a receiver that has moved on.
void tst_NecAnalysisRun::aCancelledRunReportsNoStaticFigures()
{
    struct Canceller : Recorder {
        std::unique_ptr<AnalysisRun> run;
        void enteredReady(const electrical::NecPoint &p) override
        {
            Recorder::enteredReady(p);
            // After the report's other connections, which start the solve.
            QTimer::singleShot(0, [this] { run->cancel(); });
        }
    } to;
    AnalysisRequest request;
    request.frequencyMHz = 7.1;
    request.band = {5, 10, 5};
    to.run = startNecAnalysis(request, to);
    QTRY_VERIFY_WITH_TIMEOUT(to.heard.contains("entered") || to.heard.contains("failed"), 120000);
    QVERIFY2(to.failure.isEmpty(), qPrintable(to.failure));
    // Far longer than the solve takes.
    QTest::qWait(1500);
    QVERIFY2(!to.heard.contains("static figures"), qPrintable(to.heard.join(' ')));
    QVERIFY(!to.heard.contains("finished"));
}

QTEST_GUILESS_MAIN(tst_NecAnalysisRun)
#include "tst_necanalysisrun.moc"
