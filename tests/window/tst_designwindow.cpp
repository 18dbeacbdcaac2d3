// The design window with stand-ins for its search and its analysis: its
// inputs, what it shows as the search reports, Cancel keeping the best,
// the search's sentences, and the dimensions reaching the main window.

#include "AnalysisWindow.h"
#include "DesignWindow.h"
#include "FieldSpinBox.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "Unit1.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace electrical;

Q_DECLARE_METATYPE(DesignGoal)
Q_DECLARE_METATYPE(DesignKeep)
Q_DECLARE_METATYPE(FeedLayout)
Q_DECLARE_METATYPE(DesignOutcome::Status)

namespace {

// A search that reports only when the test says so.
struct StandInDesign {
    // Counts the tests compare after Design, Return, Escape or Cancel; started rises only when the
    // starter returns a run.
    int started = 0, cancels = 0;
    DesignRequest asked;
    // Null until the first start, so a test may call the receiver only after design() or a click
    // has started a search.
    DesignReceiver *to = nullptr;
    DesignOutcome best; // what a cancel reports
    // When set, the starter throws before counting or recording anything, so started stays 0.
    bool throws = false;

    DesignStarter starter()
    {
        return [this](const DesignRequest &r, DesignReceiver &receiver) -> std::unique_ptr<DesignRunning> {
            if (throws)
                throw std::runtime_error("No solver here");
            ++started;
            asked = r;
            to = &receiver;
            return std::make_unique<Running>(this);
        };
    }

    struct Running : DesignRunning {
        explicit Running(StandInDesign *d) : d(d) {}
        // Replies synchronously with best and a fixed 3 rounds and 24 solver calls, which is why
        // the Escape test expects "24 solver calls in 3 rounds".
        void cancel() override
        {
            ++d->cancels;
            d->to->designFinished(d->best, 3, 24);
        }
        StandInDesign *d;
    };
};

// Keeps every analysis request in order, so a test can count how many analyses the window asked
// for and read the last one.
struct StandInAnalysis {
    QList<AnalysisRequest> asked;
    AnalysisReceiver *to = nullptr;
    AnalysisStarter starter()
    {
        return [this](const AnalysisRequest &r, AnalysisReceiver &receiver) -> std::unique_ptr<AnalysisRun> {
            asked << r;
            to = &receiver;
            // Gives the window no run object, so nothing here can be cancelled or report on its
            // own.
            return nullptr;
        };
    }
};

// A widest band's run that reports only when the test says so.
struct StandInBand {
    int started = 0, cancels = 0;
    DesignRequest asked;
    double swrLimit = 0;
    WidestBandReceiver *to = nullptr;
    std::vector<BandCandidate> soFar; // what a cancel reports

    WidestBandStarter starter()
    {
        return [this](const DesignRequest &r, double limit,
                      WidestBandReceiver &receiver) -> std::unique_ptr<DesignRunning> {
            ++started;
            asked = r;
            // The SWR limit arrives as its own argument, apart from the request.
            swrLimit = limit;
            to = &receiver;
            return std::make_unique<Running>(this);
        };
    }

    struct Running : DesignRunning {
        explicit Running(StandInBand *b) : b(b) {}
        void cancel() override
        {
            ++b->cancels;
            // Replies synchronously with soFar and a fixed 100 solver calls.
            b->to->bandFinished(b->soFar, 100);
        }
        StandInBand *b;
    };
};

// Collects error text in a list instead of showing it, so a test can compare exactly what would
// have been shown.
class TestDesignWindow : public DesignWindow {
public:
    using DesignWindow::DesignWindow;
    QStringList errors;

protected:
    void showErrorBox(const QString &text) override { errors << text; }
};

// Same collection for the main window, read after Use to prove no error was raised.
class TestMainWindow : public TfrmMain {
public:
    QStringList errors;

protected:
    void showErrorBox(const QString &text) override { errors << text; }
};

// Builds an outcome at 145 MHz with the given impedance; mhzPerCm is fixed at -4.25, the figure
// the trimming sentence must quote. The shape is reached later through ->, so a test can overwrite
// its gap and layout.
DesignOutcome found(double diameterCm, double lengthCm, std::complex<double> z,
                    DesignOutcome::Status status = DesignOutcome::Status::Found, const std::string &message = {})
{
    DesignOutcome o;
    o.status = status;
    o.shape = DipoleShape{diameterCm, lengthCm, 1.0, FeedLayout::WideEdges};
    o.atTarget = {145, z};
    o.mhzPerCm = -4.25;
    o.message = message;
    return o;
}

// Returns the first label whose buddy is the input, or null when none is; the mnemonic of that
// label is what moves focus to the input.
QLabel *labelFor(QWidget &window, QWidget *input)
{
    for (QLabel *l : window.findChildren<QLabel *>())
        if (l->buddy() == input)
            return l;
    return nullptr;
}

// The diameter is length divided by ratio, e.g. 50 / 0.72 ≈ 69.44 cm. A positive width centres the
// band on 145 MHz, so 12 gives 139 to 151; zero leaves the band unset, which the table shows as
// "none".
BandCandidate candidate(double ratio, double lengthCm, double widthMHz)
{
    BandCandidate c;
    c.ratio = ratio;
    c.design = found(lengthCm / ratio, lengthCm, {50, 0});
    c.bandSolved = true;
    if (widthMHz > 0)
        c.band = SwrBand{145 - widthMHz / 2, 145 + widthMHz / 2};
    return c;
}

// Only the frequency is set; every other setting keeps its default, which the caption test reads.
DesignSettings at145()
{
    DesignSettings s;
    s.frequencyMHz = 145;
    return s;
}

} // namespace

class tst_DesignWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void inputsHaveCaptionsMnemonicsAndNames_data();
    void inputsHaveCaptionsMnemonicsAndNames();
    void requestCarriesTheInputs_data();
    void requestCarriesTheInputs();
    void returnDesignsAndEachRoundShowsTheBestSoFar();
    void escapeKeepsTheBestSoFarAndAnalysesNothing();
    void theSearchsSentenceIsShown_data();
    void theSearchsSentenceIsShown();
    void bestMatchDesignsAgainWithThatGoal();
    void theFinalDesignIsAnalysed();
    void aLimitOutOfRangeStartsNothing();
    void aSearchThatCannotStartIsShownInTheErrorBox();
    void widestBandShowsTheRatiosAndAnalysesTheBest();
    void widestBandCancelledKeepsTheBestSoFar();
    void useTheseDimensionsTypesThemIntoTheMainWindow();
    void theAnalysisWindowOpensOneWithItsFeedAndGap();
};

// Runs before each test; the C locale makes every number appear with a dot, as in "200.0 cm".
void tst_DesignWindow::init() { QLocale::setDefault(QLocale::c()); }

// Each row names an input by accessible name, then its label with & before the mnemonic letter,
// then the text the input shows by default.
void tst_DesignWindow::inputsHaveCaptionsMnemonicsAndNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown"); // the default, as the input shows it
    QTest::newRow("goal") << "Goal"
                          << "&Goal"
                          << "resonance";
    QTest::newRow("keep") << "Keep"
                          << "&Keep"
                          << "the Diam/Length ratio";
    QTest::newRow("largest Length") << "Largest Length"
                                    << "Largest &Length"
                                    << "200.0 cm";
    QTest::newRow("largest Diameter") << "Largest Diameter"
                                      << "Largest D&iameter"
                                      << "200.0 cm";
    QTest::newRow("feed") << "Feed"
                          << "&Feed"
                          << "wide edges";
    QTest::newRow("gap") << "Feed gap"
                         << "g&ap"
                         << "1.00 cm";
    QTest::newRow("reference") << "Reference impedance"
                               << "Reference impedance (&Z)"
                               << "50.0 \u03a9";
    QTest::newRow("SWR limit") << "SWR limit"
                               << "&SWR limit"
                               << "2.00";
}

void tst_DesignWindow::inputsHaveCaptionsMnemonicsAndNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    StandInDesign search;
    DesignWindow w(at145(), nullptr, search.starter());
    QWidget *input = nullptr;
    // If two widgets shared a name the last one found would win; each name here must be unique.
    for (QWidget *c : w.findChildren<QWidget *>())
        if (c->accessibleName() == name)
            input = c;
    QVERIFY(input);
    QLabel *label = labelFor(w, input);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    // Inputs that are not combo boxes are taken to be FieldSpinBoxes, whose text includes the
    // unit.
    if (auto *box = qobject_cast<QComboBox *>(input))
        QCOMPARE(box->currentText(), shown);
    else
        QCOMPARE(qobject_cast<FieldSpinBox *>(input)->text(), shown);
}

// Combo indices paired with the enum each must become; the third row shows keep index 2 mapping to
// Length.
void tst_DesignWindow::requestCarriesTheInputs_data()
{
    QTest::addColumn<int>("goal");
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("feed");
    QTest::addColumn<DesignGoal>("wantedGoal");
    QTest::addColumn<DesignKeep>("wantedKeep");
    QTest::addColumn<FeedLayout>("wantedLayout");
    QTest::newRow("resonance, ratio, wide edges")
        << 0 << 0 << 0 << DesignGoal::Resonance << DesignKeep::Ratio << FeedLayout::WideEdges;
    QTest::newRow("best match, Diameter kept, flared ends")
        << 1 << 1 << 1 << DesignGoal::BestMatch << DesignKeep::Diameter << FeedLayout::FlaredEnds;
    QTest::newRow("resonance, Length kept")
        << 0 << 2 << 0 << DesignGoal::Resonance << DesignKeep::Length << FeedLayout::WideEdges;
}

void tst_DesignWindow::requestCarriesTheInputs()
{
    QFETCH(int, goal);
    QFETCH(int, keep);
    QFETCH(int, feed);
    QFETCH(DesignGoal, wantedGoal);
    QFETCH(DesignKeep, wantedKeep);
    QFETCH(FeedLayout, wantedLayout);
    StandInDesign search;
    DesignSettings s = at145();
    s.diameterCm = 12;
    s.lengthCm = 25;
    DesignWindow w(s, nullptr, search.starter());
    w.goal->setCurrentIndex(goal);
    w.keep->setCurrentIndex(keep);
    w.feed->setCurrentIndex(feed);
    w.gap->setValue(2.5);
    w.maxLength->setValue(80);
    w.maxDiameter->setValue(40);
    w.referenceImpedance->setValue(75);
    // The click starts the search before it returns, so started can be checked on the next line.
    w.designButton->click();
    QCOMPARE(search.started, 1);
    QCOMPARE(search.asked.goal, wantedGoal);
    QCOMPARE(search.asked.keep, wantedKeep);
    QCOMPARE(search.asked.start.layout, wantedLayout);
    QCOMPARE(search.asked.start.gapCm, 2.5);
    QCOMPARE(search.asked.start.diameterCm, 12.0);
    QCOMPARE(search.asked.start.lengthCm, 25.0);
    // The target frequency comes from the settings the window was built with, not from any input.
    QCOMPARE(search.asked.targetMHz, 145.0);
    QCOMPARE(search.asked.limits.maxLengthCm, 80.0);
    QCOMPARE(search.asked.limits.maxDiameterCm, 40.0);
    QCOMPARE(search.asked.referenceOhms, 75.0);
}

void tst_DesignWindow::returnDesignsAndEachRoundShowsTheBestSoFar()
{
    StandInDesign search;
    StandInAnalysis analysis;
    DesignWindow w(at145(), nullptr, search.starter(), analysis.starter());
    w.show();
    // Key clicks need the window active, or Return would not reach the default button.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.gap->setFocus();
    // Return with focus in the gap field starts a design, so Design acts as the default button.
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(search.started, 1);
    QVERIFY(w.designing());
    QVERIFY(w.cancelButton->isEnabled());
    QVERIFY(!w.useButton->isEnabled());
    // The sentence rounds to two places, the fields take one place (12.35 and 12.3). SWR worked
    // out: Γ = (−1.8 + j3.1)/(98.2 + j3.1), |Γ| ≈ 3.585/98.25 ≈ 0.0365, SWR = 1.0365/0.9635 ≈
    // 1.08.
    search.to->designProgressed(2, 16, found(12.3456, 24.6789, {48.2, 3.1}));
    QCOMPARE(w.progressText->text(),
             QStringLiteral(
                 "Round 2, 16 solver calls: best so far Diameter 12.35 cm, Length 24.68 cm (the fields "
                 "take 12.3 and 24.7 cm), Z = 48.20 + j3.10 \u03a9 at 145.000 MHz, SWR against 50.00 \u03a9: 1.08"));
    // Progress reports never start an analysis; only a finished design does.
    QVERIFY(analysis.asked.isEmpty());
}

void tst_DesignWindow::escapeKeepsTheBestSoFarAndAnalysesNothing()
{
    StandInDesign search;
    StandInAnalysis analysis;
    DesignWindow w(at145(), nullptr, search.starter(), analysis.starter());
    w.setDesignUser([](const DesignedElement &) {});
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.design();
    search.best = found(12.3456, 24.6789, {48.2, 3.1});
    search.to->designProgressed(1, 8, search.best);
    // Escape goes to the running search's cancel, and the window takes the reply as a stopped run.
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(search.cancels, 1);
    QVERIFY(!w.designing());
    QCOMPARE(w.progressText->text(), QStringLiteral("Stopped: the best design so far stays."));
    QVERIFY(w.sizeText->text().startsWith(QStringLiteral("Diameter 12.35 cm, Length 24.68 cm")));
    QCOMPARE(w.solvesText->text(), QStringLiteral("24 solver calls in 3 rounds"));
    QVERIFY(w.useButton->isEnabled());
    QVERIFY(!w.cancelButton->isEnabled());
    // A cancelled design is kept but not analysed.
    QVERIFY(analysis.asked.isEmpty());
}

// Each status with the sentence the search gives; only NoResonance should offer the Best match
// button.
void tst_DesignWindow::theSearchsSentenceIsShown_data()
{
    QTest::addColumn<DesignOutcome::Status>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("bestMatchOffered");
    QTest::newRow("outside the limits")
        << DesignOutcome::Status::OutsideLimits
        << "Resonance at 7.100 MHz needs Length 912 cm; the largest, 200 cm, resonates at 32.4 MHz." << false;
    QTest::newRow("no resonance") << DesignOutcome::Status::NoResonance
                                  << "X does not cross zero at 145.000 MHz for any size tried; the design is where "
                                     "it comes closest, X = 12.00 \u03a9. \"Best match\" may suit better."
                                  << true;
    QTest::newRow("found") << DesignOutcome::Status::Found << "" << false;
}

void tst_DesignWindow::theSearchsSentenceIsShown()
{
    QFETCH(DesignOutcome::Status, status);
    QFETCH(QString, message);
    QFETCH(bool, bestMatchOffered);
    StandInDesign search;
    StandInAnalysis analysis;
    DesignWindow w(at145(), nullptr, search.starter(), analysis.starter());
    w.show();
    w.design();
    // The message travels as a std::string and is shown unchanged.
    search.to->designFinished(found(20, 40, {30, 12}, status, message.toStdString()), 5, 40);
    QCOMPARE(w.messageText->text(), message);
    QCOMPARE(w.bestMatchButton->isVisible(), bestMatchOffered);
    // The design found is analysed whatever the sentence says of it.
    QCOMPARE(analysis.asked.size(), 1);
}

void tst_DesignWindow::bestMatchDesignsAgainWithThatGoal()
{
    StandInDesign search;
    StandInAnalysis analysis;
    DesignWindow w(at145(), nullptr, search.starter(), analysis.starter());
    w.show();
    w.design();
    // NoResonance is the one status that offers Best match, per the data rows above.
    search.to->designFinished(found(20, 40, {30, 12}, DesignOutcome::Status::NoResonance, "X does not cross zero"), 5,
                              40);
    QVERIFY(w.bestMatchButton->isVisible());
    // The Goal caption keeps its text and mnemonic while the button is offered.
    QCOMPARE(labelFor(w, w.goal)->text(), QStringLiteral("&Goal"));
    // The click sets the goal combo and starts a second search with that goal, hiding the button
    // and clearing the sentence.
    w.bestMatchButton->click();
    QCOMPARE(search.started, 2);
    QCOMPARE(search.asked.goal, DesignGoal::BestMatch);
    QCOMPARE(w.goal->currentText(), QStringLiteral("best match"));
    QVERIFY(!w.bestMatchButton->isVisible());
    QVERIFY(w.messageText->text().isEmpty());
}

void tst_DesignWindow::theFinalDesignIsAnalysed()
{
    StandInDesign search;
    StandInAnalysis analysis;
    DesignWindow w(at145(), nullptr, search.starter(), analysis.starter());
    // designEnded must wait for the analysis: it stays unsent at designFinished and is counted
    // only after runFinished.
    QSignalSpy ended(&w, &DesignWindow::designEnded);
    w.swrLimit->setValue(2);
    w.design();
    search.to->designFinished(found(20, 40, {50, 0}), 6, 48);
    QCOMPARE(w.matchText->text(),
             QStringLiteral("Z = 50.00 + j0.00 \u03a9 at 145.000 MHz, SWR against 50.00 \u03a9: 1.00"));
    QCOMPARE(w.trimmingText->text(), QStringLiteral("Trimming: 1 cm more Length moves the resonance by -4.25 MHz"));
    QCOMPARE(analysis.asked.size(), 1);
    const AnalysisRequest &r = analysis.asked.first();
    QCOMPARE(r.dipole.diameterCm, 20.0);
    QCOMPARE(r.dipole.lengthCm, 40.0);
    QCOMPARE(r.frequencyMHz, 145.0);
    // The analysed band is whatever defaultBand gives for the designed dipole at 145 MHz.
    const Band band = defaultBand(r.dipole, 145);
    QCOMPARE(r.band.startMHz, band.startMHz);
    QCOMPARE(r.band.stopMHz, band.stopMHz);
    QVERIFY(w.analysing());
    QCOMPARE(ended.size(), 0);
    // A sweep whose SWR against 50 Ω is 3, 1.5, 1, 1.5, 3 at 130 ... 160 MHz.
    AnalysisReceiver &to = *analysis.to;
    // The 0.99 sent here is what the gain line must show.
    to.enteredReady({145, {50, 0}, 0.99});
    // Resistances 150, 75 and 75, 150 against 50 Ω give SWR 3, 1.5, 1.5, 3; with the 50 Ω point at
    // 145 MHz that is the sweep the comment above describes.
    for (const auto &[mhz, r50] : std::vector<std::pair<double, double>>{{130, 150}, {137, 75}, {152, 75}, {160, 150}})
        to.pointReady({mhz, {r50, 0}});
    to.resonanceFound(Resonance(true, {145.2, {50.5, 0}}));
    Convergence c;
    c.at = Convergence::At::Resonance;
    c.coarseMHz = 145.2;
    c.difference = 0.004;
    to.convergenceFound(c);
    to.runFinished();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!w.analysing());
    QCOMPARE(w.resonanceText->text(), QString::fromStdString(resonanceLine(145.2, {50.5, 0}, true)));
    QCOMPARE(w.convergenceText->text(), QString::fromStdString(convergenceLine("of the resonance at", 145.2, 0.004)));
    QVERIFY2(w.gainText->text().contains(QStringLiteral("0.99")), qPrintable(w.gainText->text()));
    // With limit 2 the edges fall between sweep points, so only their first digits are pinned.
    QVERIFY2(w.bandText->text().startsWith(QStringLiteral("SWR below 2 against 50.00 \u03a9 from 134.626")),
             qPrintable(w.bandText->text()));
    QVERIFY2(w.bandText->text().contains(QStringLiteral(" to 154.621")), qPrintable(w.bandText->text()));
    // A new limit is read off the same sweep: SWR 1.5 at 137 and 152 MHz.
    w.swrLimit->setValue(1.5);
    QVERIFY2(
        w.bandText->text().startsWith(QStringLiteral("SWR below 1.5 against 50.00 \u03a9 from 137.000 to 152.000")),
        qPrintable(w.bandText->text()));
    QCOMPARE(analysis.asked.size(), 1);
}

void tst_DesignWindow::aLimitOutOfRangeStartsNothing()
{
    StandInDesign search;
    DesignWindow w(at145(), nullptr, search.starter());
    // 0.5 cm is outside the field's range, so design() refuses before calling the starter.
    w.maxLength->setValue(0.5);
    w.design();
    QCOMPARE(search.started, 0);
    // The refusal is told in the progress line, starting with the field's own range sentence.
    QVERIFY2(w.progressText->text().startsWith(w.maxLength->rangeSentence()), qPrintable(w.progressText->text()));
}

void tst_DesignWindow::aSearchThatCannotStartIsShownInTheErrorBox()
{
    StandInDesign search;
    search.throws = true;
    TestDesignWindow w(at145(), nullptr, search.starter());
    w.designButton->click();
    // The exception's text is shown with a full stop added: "No solver here" becomes "No solver
    // here.".
    QCOMPARE(w.errors, QStringList{"No solver here."});
    QVERIFY(!w.designing());
    // A start that throws leaves the window idle, with Cancel disabled.
    QVERIFY(!w.cancelButton->isEnabled());
}

void tst_DesignWindow::widestBandShowsTheRatiosAndAnalysesTheBest()
{
    StandInDesign search;
    StandInBand band;
    StandInAnalysis analysis;
    DesignWindow w(at145(), nullptr, search.starter(), analysis.starter(), band.starter());
    w.show();
    QVERIFY(w.keep->isEnabled());
    // Index 2 is the widest band goal, which switches to the band starter and disables Keep.
    w.goal->setCurrentIndex(2);
    QCOMPARE(w.goal->currentText(), QStringLiteral("widest band"));
    QVERIFY(!w.keep->isEnabled()); // the ratios are the search's
    // Changing Keep while disabled has no effect: the request still keeps the ratio, and its goal
    // is BestMatch.
    w.keep->setCurrentIndex(2);
    w.swrLimit->setValue(1.5);
    w.design();
    QCOMPARE(search.started, 0);
    QCOMPARE(band.started, 1);
    QCOMPARE(band.swrLimit, 1.5);
    QCOMPARE(band.asked.keep, DesignKeep::Ratio);
    QCOMPARE(band.asked.goal, DesignGoal::BestMatch);
    band.to->bandProgressed(3, 8, 120);
    QCOMPARE(w.progressText->text(), QStringLiteral("3 of 8 ratios designed, 120 solver calls"));
    // The table stays hidden while the run only reports progress.
    QVERIFY(!w.bandTable->isVisible());
    // The first candidate, with the widest band, is marked best; its width is bold and 8.28 equals
    // 12 / 145 × 100 to two places. The zero-width candidate shows "none".
    band.to->bandFinished({candidate(0.72, 50, 12), candidate(1.39, 48, 9.5), candidate(10, 40, 0)}, 400);
    QVERIFY(w.bandTable->isVisible());
    QCOMPARE(w.bandTable->rowCount(), 3);
    QCOMPARE(w.bandTable->item(0, 0)->text(), QStringLiteral("0.72 (best)"));
    QVERIFY(w.bandTable->item(0, 4)->font().bold());
    QCOMPARE(w.bandTable->item(0, 1)->text(), QStringLiteral("50.00"));
    QCOMPARE(w.bandTable->item(0, 4)->text(), QStringLiteral("12.000"));
    QCOMPARE(w.bandTable->item(0, 5)->text(), QStringLiteral("8.28"));
    QCOMPARE(w.bandTable->item(1, 0)->text(), QStringLiteral("1.39"));
    QVERIFY(!w.bandTable->item(1, 4)->font().bold());
    QCOMPARE(w.bandTable->item(2, 4)->text(), QStringLiteral("none"));
    QCOMPARE(w.solvesText->text(), QStringLiteral("400 solver calls over 3 ratios"));
    // The best candidate becomes the design shown and the one analysed.
    QVERIFY(w.sizeText->text().contains(QStringLiteral("Length 50.00 cm")));
    QCOMPARE(analysis.asked.size(), 1);
    QCOMPARE(analysis.asked.first().dipole.lengthCm, 50.0);
}

void tst_DesignWindow::widestBandCancelledKeepsTheBestSoFar()
{
    StandInBand band;
    StandInAnalysis analysis;
    // No plain design starter is given; the widest band goal needs only the band starter.
    DesignWindow w(at145(), nullptr, {}, analysis.starter(), band.starter());
    w.setDesignUser([](const DesignedElement &) {});
    w.goal->setCurrentIndex(2);
    w.design();
    band.soFar = {candidate(1.39, 48, 9.5)};
    w.cancelButton->click();
    QCOMPARE(band.cancels, 1);
    QCOMPARE(w.progressText->text(), QStringLiteral("Stopped: the best design so far stays."));
    QCOMPARE(w.bandTable->rowCount(), 1);
    QVERIFY(w.useButton->isEnabled());
    // As with a plain search, a cancelled band run is kept but not analysed.
    QVERIFY(analysis.asked.isEmpty());
}

void tst_DesignWindow::useTheseDimensionsTypesThemIntoTheMainWindow()
{
    StandInDesign search;
    StandInAnalysis analysis;
    TestMainWindow main;
    main.setDesignStarter(search.starter());
    main.setAnalysisStarter(analysis.starter());
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.nioFrekvens->setValue(145);
    // Drawing puts an outline in the chart, so the later check can show that Use removes it.
    main.btnDraw->click();
    QVERIFY(main.rc->itemCount() > 0);
    // Ctrl+Shift+R opens one design window as a child of the main window that is still a top-level
    // window.
    QTest::keySequence(&main, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    const QList<DesignWindow *> windows = main.findChildren<DesignWindow *>();
    QCOMPARE(windows.size(), 1);
    DesignWindow &w = *windows.first();
    QVERIFY(w.isWindow());
    // The request's frequency comes from the main window's frequency field.
    QCOMPARE(w.request().targetMHz, 145.0);
    w.feed->setCurrentIndex(1);
    w.gap->setValue(1.5);
    w.design();
    DesignOutcome o = found(12.3456, 24.65, {50, 0});
    // The outcome takes the gap and layout that were asked for, so Use must carry 1.5 cm and
    // flared ends back.
    o.shape->gapCm = search.asked.start.gapCm;
    o.shape->layout = search.asked.start.layout;
    search.to->designFinished(o, 6, 48);
    // Ends the analysis of the finished design so the window is idle again.
    analysis.to->runFinished();
    QVERIFY(w.useButton->isEnabled());
    // Snapshot of the analysis windows, so the one Use opens can be found by difference.
    const QList<AnalysisWindow *> before = main.findChildren<AnalysisWindow *>();
    w.useButton->click();
    QVERIFY2(main.errors.isEmpty(), qPrintable(main.errors.join('\n')));
    QCOMPARE(main.nioDia->text(), QStringLiteral("12.3"));
    // 24.65 is stored just under it: the window's rounding is the field's.
    QCOMPARE(main.nioLen->text(), QStringLiteral("24.6"));
    // The change reactions ran: the ratio follows and the old outline is gone.
    QCOMPARE(main.nioDiaLen->text(), QStringLiteral("2.00"));
    QCOMPARE(main.rc->itemCount(), std::size_t(0));
    const QList<AnalysisWindow *> after = main.findChildren<AnalysisWindow *>();
    QCOMPARE(after.size(), before.size() + 1);
    AnalysisWindow *opened = nullptr;
    for (AnalysisWindow *a : after)
        if (!before.contains(a))
            opened = a;
    QVERIFY(opened);
    // The opened analysis uses the rounded field values, not the designed 12.3456 and 24.65.
    QCOMPARE(opened->request().dipole.diameterCm, 12.3);
    QCOMPARE(opened->request().dipole.lengthCm, 24.6);
    QCOMPARE(opened->request().dipole.gapCm, 1.5);
    QCOMPARE(opened->request().dipole.layout, FeedLayout::FlaredEnds);
    QTRY_COMPARE(analysis.asked.size(), 2);
    QCOMPARE(analysis.asked.last().dipole.gapCm, 1.5);
}

void tst_DesignWindow::theAnalysisWindowOpensOneWithItsFeedAndGap()
{
    StandInDesign search;
    StandInAnalysis analysis;
    TestMainWindow main;
    main.setDesignStarter(search.starter());
    main.setAnalysisStarter(analysis.starter());
    main.nioFrekvens->setValue(145);
    // Opens an analysis window from the main window without showing the main window.
    main.rcAnalysisClick();
    AnalysisWindow *a = main.findChildren<AnalysisWindow *>().first();
    a->feed->setCurrentIndex(1);
    a->gap->setValue(2.5);
    a->referenceImpedance->setValue(75);
    // The e in Design is its mnemonic; the trailing dots mark that it opens another window.
    QCOMPARE(a->designButton->text(), QStringLiteral("D&esign for the frequency..."));
    a->designButton->click();
    const QList<DesignWindow *> windows = main.findChildren<DesignWindow *>();
    QCOMPARE(windows.size(), 1);
    DesignWindow &w = *windows.first();
    // The design window starts from the analysis window's feed, gap and reference impedance.
    QCOMPARE(w.feed->currentIndex(), 1);
    QCOMPARE(w.gap->value(), 2.5);
    QCOMPARE(w.referenceImpedance->value(), 75.0);
    // The main window's starters and fields go with it.
    w.design();
    QCOMPARE(search.started, 1);
    search.to->designFinished(found(10, 20, {50, 0}), 6, 48);
    QVERIFY(w.useButton->isEnabled());
    w.useButton->click();
    // Use writes into the main window's fields even when the design window came from the analysis
    // window.
    QCOMPARE(main.nioLen->text(), QStringLiteral("20.0"));
}

// Builds the application and runs every private slot in order, calling init before each one.
QTEST_MAIN(tst_DesignWindow)
#include "tst_designwindow.moc"
