// The search for the element's size, over a stand-in for the solver whose
// resonance is known in closed form: a dipole whose first resonance falls
// as 2L + 0.6 D + g/2 grows, with a series-resonant reactance and a
// radiation resistance rising as f². Its gap does not scale with the rest,
// as the real dipole's does not, so the first guess from the scaling rule
// is off and the rounds after it must correct it.

#include "DesignSearch.h"
#include "Impedance.h"

#include <QtTest>

#include <cmath>
#include <functional>

using namespace electrical;

namespace {

double resonanceOf(const DipoleShape &d) { return 14200 / (2 * d.lengthCm + 0.6 * d.diameterCm + 0.5 * d.gapCm); }

NecPoint dipole(const DipoleShape &d, double mhz)
{
    const double x = mhz / resonanceOf(d);
    return {mhz, {65 * x * x, 300 * (x - 1 / x)}, 1.0};
}

// Wide plates that come within a few ohms of X = 0 without crossing it.
NecPoint neverCrossing(const DipoleShape &d, double mhz)
{
    const double x = mhz / resonanceOf(d);
    return {mhz, {65 * x * x, -6 - 300 * (x - 1) * (x - 1)}, 1.0};
}

using Solver = std::function<NecPoint(const DipoleShape &, double)>;

// Drives the search as the window does, a round at a time.
DesignSearch run(const DesignRequest &request, const Solver &solve = dipole, int loseAtRound = -1)
{
    DesignSearch search(request);
    for (int round = 0; !search.done() && round < 40; ++round) {
        std::vector<std::optional<NecPoint>> answers;
        for (const DesignSolve &s : search.nextRound())
            answers.push_back(round == loseAtRound && answers.empty() ? std::nullopt
                                                                      : std::optional(solve(s.shape, s.frequencyMHz)));
        search.solved(answers);
    }
    return search;
}

} // namespace

Q_DECLARE_METATYPE(DesignKeep)
Q_DECLARE_METATYPE(FeedLayout)

class tst_DesignSearch : public QObject {
    Q_OBJECT

private slots:
    void resonanceAtTheTarget_data();
    void resonanceAtTheTarget();
    void bestMatchIsTheLeastReflection();
    void beyondTheLimitsSaysWhatItNeeds();
    void noCrossingFallsBackToTheLeastReactance();
    void aLostSolveEndsTheSearchWithItsReason();
    void stoppedKeepsTheBestSoFar();
    void limitsThatCannotHoldTheElementAreRefused();
};

void tst_DesignSearch::resonanceAtTheTarget_data()
{
    QTest::addColumn<DesignKeep>("keep");
    QTest::addColumn<double>("targetMHz");
    QTest::addColumn<double>("gapCm");
    QTest::newRow("ratio kept, 145 MHz") << DesignKeep::Ratio << 145.0 << 1.0;
    QTest::newRow("ratio kept, 50.1 MHz") << DesignKeep::Ratio << 50.1 << 1.0;
    QTest::newRow("ratio kept, its own resonance") << DesignKeep::Ratio << 14200 / 69.5 << 1.0;
    QTest::newRow("ratio kept, a wide gap") << DesignKeep::Ratio << 145.0 << 10.0;
    QTest::newRow("Diameter kept, 145 MHz") << DesignKeep::Diameter << 145.0 << 1.0;
    QTest::newRow("Length kept, 190 MHz") << DesignKeep::Length << 190.0 << 1.0;
}

void tst_DesignSearch::resonanceAtTheTarget()
{
    QFETCH(DesignKeep, keep);
    QFETCH(double, targetMHz);
    QFETCH(double, gapCm);
    DesignRequest request;
    request.start = {15, 30, gapCm, FeedLayout::WideEdges};
    request.targetMHz = targetMHz;
    request.keep = keep;
    const DesignSearch search = run(request);
    QVERIFY(search.done());
    const DesignOutcome &o = search.outcome();
    QCOMPARE(int(o.status), int(DesignOutcome::Status::Found));
    QVERIFY(o.shape);
    // Resonant at the target to well within what a person cuts: 0.02 %.
    const double f = resonanceOf(*o.shape);
    QVERIFY2(std::abs(f / targetMHz - 1) < 2e-4, qPrintable(QStringLiteral("%1 MHz").arg(f, 0, 'f', 4)));
    // What it keeps is kept, and the ratio with it where asked.
    if (keep == DesignKeep::Diameter)
        QCOMPARE(o.shape->diameterCm, 15.0);
    if (keep == DesignKeep::Length)
        QCOMPARE(o.shape->lengthCm, 30.0);
    if (keep == DesignKeep::Ratio)
        QVERIFY(std::abs(o.shape->diameterCm / o.shape->lengthCm - 0.5) < 1e-12);
    QCOMPARE(o.shape->gapCm, gapCm);
    // The figure shown is of a solve of the design itself, at the target.
    QCOMPARE(o.atTarget.frequencyMHz, targetMHz);
    QVERIFY2(std::abs(o.atTarget.z.imag()) < 0.2, qPrintable(QString::number(o.atTarget.z.imag())));
    // The trimming rate: the resonance moves as -f / (L + 0.3 D + g/4)
    // per cm of Length, from the closed form.
    const DipoleShape &d = *o.shape;
    const double expected = -2 * targetMHz / (2 * d.lengthCm + 0.6 * d.diameterCm + 0.5 * d.gapCm);
    QVERIFY2(std::abs(o.mhzPerCm / expected - 1) < 0.01, qPrintable(QString::number(o.mhzPerCm)));
    // Found in few rounds: the scaling rule's guess, a bracket round it
    // and its refinement.
    QVERIFY2(search.rounds() <= 8, qPrintable(QString::number(search.rounds())));
}

void tst_DesignSearch::bestMatchIsTheLeastReflection()
{
    DesignRequest request;
    request.start = {15, 30, 1, FeedLayout::FlaredEnds};
    request.targetMHz = 145;
    request.goal = DesignGoal::BestMatch;
    request.referenceOhms = 50;
    const DesignSearch search = run(request);
    const DesignOutcome &o = search.outcome();
    QCOMPARE(int(o.status), int(DesignOutcome::Status::Found));
    // The least |Γ| over a fine scan of the same sizes.
    double bestGamma = 1;
    for (double s = search.lowestScale(); s <= search.highestScale(); s += 1e-5)
        bestGamma = std::min(bestGamma, std::abs(reflection(dipole(search.shapeAt(s), 145).z, 50)));
    const double gamma = std::abs(reflection(o.atTarget.z, 50));
    QVERIFY2(gamma <= bestGamma + 1e-4, qPrintable(QStringLiteral("%1 against %2").arg(gamma).arg(bestGamma)));
    // R at resonance, 65 Ω, is above the reference: the best match lies a
    // little below the resonance, where R has fallen, not at X = 0.
    QVERIFY2(o.atTarget.z.imag() < -1, qPrintable(QString::number(o.atTarget.z.imag())));
    QVERIFY2(search.rounds() <= 12, qPrintable(QString::number(search.rounds())));
}

void tst_DesignSearch::beyondTheLimitsSaysWhatItNeeds()
{
    DesignRequest request;
    request.start = {15, 30, 1, FeedLayout::WideEdges};
    request.targetMHz = 14.2;
    const DesignSearch search = run(request);
    const DesignOutcome &o = search.outcome();
    QCOMPARE(int(o.status), int(DesignOutcome::Status::OutsideLimits));
    // The nearest design inside them: the largest element, its ratio kept.
    QVERIFY(o.shape);
    QCOMPARE(o.shape->lengthCm, 200.0);
    QCOMPARE(o.shape->diameterCm, 100.0);
    QCOMPARE(o.atTarget.frequencyMHz, 14.2);
    const double limitMHz = resonanceOf(*o.shape);
    const QString message = QString::fromStdString(o.message);
    const QRegularExpression form(
        QStringLiteral("^Resonance at 14\\.200 MHz needs Length (\\d+) cm; the largest, 200 cm, resonates at "
                       "([0-9.]+) MHz\\.$"));
    const QRegularExpressionMatch m = form.match(message);
    QVERIFY2(m.hasMatch(), qPrintable(message));
    QVERIFY2(std::abs(m.captured(2).toDouble() / limitMHz - 1) < 0.01, qPrintable(message));
    QVERIFY2(std::abs(m.captured(1).toDouble() / (200 * limitMHz / 14.2) - 1) < 0.01, qPrintable(message));
}

void tst_DesignSearch::noCrossingFallsBackToTheLeastReactance()
{
    DesignRequest request;
    request.start = {15, 30, 1, FeedLayout::WideEdges};
    request.targetMHz = 145;
    const DesignSearch search = run(request, neverCrossing);
    const DesignOutcome &o = search.outcome();
    QCOMPARE(int(o.status), int(DesignOutcome::Status::NoResonance));
    QVERIFY(o.shape);
    // Closest where the stand-in's X turns back: at x = 1, X = -6 Ω.
    QVERIFY2(std::abs(o.atTarget.z.imag() + 6) < 0.05, qPrintable(QString::number(o.atTarget.z.imag())));
    QVERIFY2(o.message.find("does not cross zero at 145.000 MHz") != std::string::npos, o.message.c_str());
    QVERIFY2(o.message.find("\"Best match\"") != std::string::npos, o.message.c_str());
}

void tst_DesignSearch::aLostSolveEndsTheSearchWithItsReason()
{
    DesignRequest request;
    request.targetMHz = 145;
    const DesignSearch search = run(request, dipole, 2);
    QVERIFY(search.done());
    QCOMPARE(int(search.outcome().status), int(DesignOutcome::Status::Failed));
    QVERIFY2(search.outcome().message.find("was lost") != std::string::npos, search.outcome().message.c_str());
}

void tst_DesignSearch::stoppedKeepsTheBestSoFar()
{
    DesignRequest request;
    request.targetMHz = 145;
    DesignSearch search(request);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::optional<NecPoint>> answers;
        for (const DesignSolve &s : search.nextRound())
            answers.push_back(dipole(s.shape, s.frequencyMHz));
        search.solved(answers);
    }
    search.stop();
    QVERIFY(search.done());
    QVERIFY(search.nextRound().empty());
    QVERIFY(search.outcome().shape);
    QCOMPARE(int(search.outcome().status), int(DesignOutcome::Status::Found));
    QVERIFY(std::abs(resonanceOf(*search.outcome().shape) / 145 - 1) < 0.05);
}

void tst_DesignSearch::limitsThatCannotHoldTheElementAreRefused()
{
    DesignRequest request;
    request.targetMHz = 145;
    request.start = {15, 30, 1, FeedLayout::WideEdges};
    // A ratio of 0.5 cannot reach Length 150 cm under a Diameter of 10 cm
    // and over a Length of 100 cm at once.
    request.limits = {200, 10, 100, 0.1};
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DesignSearch{request});
    request.limits = {0, 200, 1, 0.1};
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DesignSearch{request});
    request.limits = {};
    request.targetMHz = 0;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DesignSearch{request});
}

QTEST_APPLESS_MAIN(tst_DesignSearch)
#include "tst_designsearch.moc"
