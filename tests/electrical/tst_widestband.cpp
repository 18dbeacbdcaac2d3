// The widest band's candidates: the ratios tried, each one's design
// request, the solves that read its band, and the table they make.

#include "Impedance.h"
#include "WidestBand.h"

#include <QtTest>

#include <cmath>

using namespace electrical;

namespace {

// Drives a WidestBandSearch by hand, standing in for both the designer and NEC-2. at145 is the
// request every test starts from, designAt is a found design of a chosen shape, and
// seriesResonance gives the impedances a band solve would answer. A search is built on a request
// and an SWR limit, with an optional candidate count. Each candidate's designed outcome yields its
// band solves, and their answers go back through bandSolved; a candidate can also end through a
// failed design or through failed(). Only after every candidate has ended is done() true, and
// table() and best() then give the ranking.
DesignRequest at145()
{
    DesignRequest r;
    r.start = {15, 30, 1, FeedLayout::WideEdges};
    r.targetMHz = 145;
    r.goal = DesignGoal::BestMatch;
    r.keep = DesignKeep::Length; // not the widest band's: it keeps each ratio
    return r;
}

DesignOutcome designAt(double diameterCm, double lengthCm)
{
    // Every band solve carries this shape, as bandSolvesLieRoundTheFrequencyOnTheDesign checks.
    // The match is a perfect 50 Ω at 145 MHz.
    DesignOutcome o;
    o.status = DesignOutcome::Status::Found;
    o.shape = DipoleShape{diameterCm, lengthCm, 1, FeedLayout::WideEdges};
    o.atTarget = {145, {50, 0}};
    return o;
}

// A series resonance at 145 MHz, R = 50 Ω: the wider its X rises, the
// narrower its band. SWR 2 where |X| = 35.4 Ω.
std::vector<std::optional<NecPoint>> seriesResonance(const std::vector<DesignSolve> &solves, double ohmsPerMHz)
{
    // X = slope × (f − 145), so with a slope of 10 Ω/MHz a solve at 148 MHz answers 50 + j30 Ω.
    // SWR 2 against 50 Ω needs |Γ| = 1/3, which gives 9X² = 10000 + X², so X² = 1250.
    std::vector<std::optional<NecPoint>> answers;
    for (const DesignSolve &s : solves)
        answers.push_back(NecPoint{s.frequencyMHz, {50, ohmsPerMHz * (s.frequencyMHz - 145)}});
    return answers;
}

} // namespace

class tst_WidestBand : public QObject {
    Q_OBJECT

private slots:
    void ratiosSpreadOverTheFieldsRange();
    void eachCandidateKeepsItsRatioFromTheStartLength();
    void bandSolvesLieRoundTheFrequencyOnTheDesign();
    void tableIsWidestFirst_data();
    void tableIsWidestFirst();
    void aLostCandidateEndsWithItsReason();
    void refusedRequests_data();
    void refusedRequests();
};

void tst_WidestBand::ratiosSpreadOverTheFieldsRange()
{
    // Without a count there are eight candidates. Their ratios run geometrically from 0.1 to 10,
    // each one 100^(1/7) ≈ 1.93 times the last.
    const WidestBandSearch search(at145(), 2);
    QCOMPARE(search.count(), 8);
    const auto &c = search.candidates();
    QCOMPARE(c.front().ratio, 0.1);
    QVERIFY(std::abs(c.back().ratio - 10) < 1e-12);
    for (std::size_t i = 1; i < c.size(); ++i)
        QVERIFY(std::abs(c[i].ratio / c[i - 1].ratio - std::pow(100.0, 1.0 / 7)) < 1e-12);
    // Nothing has been designed or solved yet, so the search is not done.
    QVERIFY(!search.done());
}

void tst_WidestBand::eachCandidateKeepsItsRatioFromTheStartLength()
{
    const WidestBandSearch search(at145(), 2);
    for (int i = 0; i < search.count(); ++i) {
        // Each request keeps the ratio instead of the start's Length keep, and holds the length at
        // 30 cm. Its diameter is therefore 30 / ratio: 300 cm for ratio 0.1 and 3 cm for ratio 10.
        const DesignRequest r = search.designRequest(i);
        QCOMPARE(r.keep, DesignKeep::Ratio);
        QCOMPARE(r.goal, DesignGoal::BestMatch);
        QCOMPARE(r.start.lengthCm, 30.0);
        QVERIFY(std::abs(r.start.lengthCm / r.start.diameterCm - search.candidates()[std::size_t(i)].ratio) < 1e-12);
        QCOMPARE(r.targetMHz, 145.0);
    }
}

void tst_WidestBand::bandSolvesLieRoundTheFrequencyOnTheDesign()
{
    WidestBandSearch search(at145(), 2);
    // The solves take the outcome's 20 × 40 cm shape, not the shape that candidate 3's own ratio
    // would give.
    const std::vector<DesignSolve> solves = search.designed(3, designAt(20, 40));
    // There are BandSteps solves on each side of the target, plus the target itself, which sits
    // exactly in the middle.
    QCOMPARE(int(solves.size()), 2 * WidestBandSearch::BandSteps + 1);
    QCOMPARE(solves[WidestBandSearch::BandSteps].frequencyMHz, 145.0);
    for (const DesignSolve &s : solves) {
        QCOMPARE(s.shape.diameterCm, 20.0);
        QCOMPARE(s.shape.lengthCm, 40.0);
    }
    // The sweep reaches below about 129 MHz and above about 162 MHz.
    QVERIFY(solves.front().frequencyMHz < 145 * 0.89);
    QVERIFY(solves.back().frequencyMHz > 145 * 1.12);
}

void tst_WidestBand::tableIsWidestFirst_data()
{
    QTest::addColumn<QList<double>>("slopes"); // Ω per MHz for each candidate; 0: no band (R = 200)
    QTest::addColumn<QList<int>>("order");     // the candidates' indices, table order
    // A band is as wide as 1/slope, so the smallest slope ranks first: 5 (index 4), 8 (5), 10 (3),
    // 16 (6), 20 (2), 32 (7), 40 (1), 80 (0).
    QTest::newRow("fattest widest") << QList<double>{80, 40, 20, 10, 5, 8, 16, 32}
                                    << QList<int>{4, 5, 3, 6, 2, 7, 1, 0};
    // Indices 0, 2 and 7 never reach SWR 2. They follow the banded candidates in rising ratio,
    // which is also index order.
    QTest::newRow("those without a band last, by ratio")
        << QList<double>{0, 40, 0, 10, 5, 8, 16, 0} << QList<int>{4, 5, 3, 6, 1, 0, 2, 7};
}

void tst_WidestBand::tableIsWidestFirst()
{
    QFETCH(QList<double>, slopes);
    QFETCH(QList<int>, order);
    WidestBandSearch search(at145(), 2);
    for (int i = 0; i < 8; ++i) {
        // A diameter of 30 / ratio keeps each design on its candidate's own ratio.
        const std::vector<DesignSolve> solves = search.designed(i, designAt(30 / search.candidates()[i].ratio, 30));
        std::vector<std::optional<NecPoint>> answers = seriesResonance(solves, slopes[i]);
        // R = 200 Ω with no reactance gives SWR 4 at every frequency, which is above the limit of
        // 2, so this candidate has no band.
        if (slopes[i] == 0)
            for (auto &a : answers)
                a->z = {200, 0};
        search.bandSolved(i, answers);
    }
    QVERIFY(search.done());
    const std::vector<BandCandidate> table = search.table();
    for (int row = 0; row < 8; ++row)
        QCOMPARE(table[std::size_t(row)].ratio, search.candidates()[std::size_t(order[row])].ratio);
    QVERIFY(search.best());
    QCOMPARE(search.best()->ratio, table.front().ratio);
    // SWR 2 against 50 Ω at |X| = 35.36 Ω: a band of 2 x 35.36 / slope MHz.
    const double slope = slopes[order[0]];
    // In the first row the slope is 5, so the band is 2 × 35.355 / 5 ≈ 14.1 MHz, checked to within
    // 5%.
    QVERIFY(std::abs(table.front().widthMHz() - 2 * 35.355 / slope) < 0.05 * 2 * 35.355 / slope);
}

void tst_WidestBand::aLostCandidateEndsWithItsReason()
{
    // This search has only two candidates, so two endings finish it.
    WidestBandSearch search(at145(), 2, 2);
    DesignOutcome lost;
    lost.status = DesignOutcome::Status::Failed;
    lost.message = "nec2c was killed";
    // A failed design yields no band solves, and its message becomes the candidate's failure.
    QVERIFY(search.designed(0, lost).empty());
    QVERIFY(!search.done());
    // Failing during the band solve also ends the candidate. With both candidates ended, the
    // search is done.
    search.failed(1, "No grid NEC-2 can solve");
    QVERIFY(search.done());
    QCOMPARE(search.table()[0].failure, std::string("nec2c was killed"));
    QCOMPARE(search.table()[1].failure, std::string("No grid NEC-2 can solve"));
    // No candidate has a band, so there is no best.
    QVERIFY(!search.best());
}

void tst_WidestBand::refusedRequests_data()
{
    QTest::addColumn<double>("swrLimit");
    QTest::addColumn<int>("count");
    // An SWR limit of 1 is refused even with the usual eight candidates. A count of 0 is refused
    // even with a valid limit.
    QTest::newRow("SWR limit 1") << 1.0 << 8;
    QTest::newRow("no ratio") << 2.0 << 0;
}

void tst_WidestBand::refusedRequests()
{
    QFETCH(double, swrLimit);
    QFETCH(int, count);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, WidestBandSearch(at145(), swrLimit, count));
}

QTEST_MAIN(tst_WidestBand)
#include "tst_widestband.moc"
