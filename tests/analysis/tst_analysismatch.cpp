// The matching and measurement panel inside the analysis window: shown by
// its button, it follows the window's sweep, and the measurement and the
// chosen network's matched sweep reach the plots. A stand-in reports a
// sweep as a run does.

#include "AnalysisCharts.h"
#include "AnalysisWindow.h"
#include "MatchPanel.h"
#include "SmithChart.h"
#include "Touchstone.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using electrical::NecPoint;
using Z = std::complex<double>;

namespace {

// A series resonance at 100 MHz, 40 Ω there: no match to 50 Ω at 100 MHz
// without a network.
Z model(double f) { return Z(20 + f / 5, 2 * (f - 100)); }

struct QuietSolver {
    int runs = 0;
    AnalysisStarter starter()
    {
        return [this](const AnalysisRequest &, AnalysisReceiver &to) -> std::unique_ptr<AnalysisRun> {
            ++runs;
            to.gridReady({"CM\nEN\n", 0.025, 0, {}});
            return std::make_unique<Run>();
        };
    }
    struct Run : AnalysisRun {
        void cancel() override {}
    };
};

class MatchWindow : public AnalysisWindow {
public:
    using AnalysisWindow::AnalysisWindow;
    QStringList errors;

protected:
    void showErrorBox(const QString &text) override { errors << text; }
};

// The window at 100 MHz, a sweep of 50 to 200 MHz reported and ended.
std::unique_ptr<MatchWindow> sweptWindow(QuietSolver &solver)
{
    auto w = std::make_unique<MatchWindow>(15, 30, 100, nullptr, solver.starter());
    if (!QTest::qWaitFor([&] { return solver.runs > 0; }, 3000))
        return nullptr;
    w->enteredReady({100, model(100), 1.0});
    for (int i = 0; i < 40; ++i) {
        const double f = 50 * std::pow(4.0, i / 39.0);
        w->pointReady({f, model(f), 1.0});
    }
    w->runFinished();
    return w;
}

} // namespace

class tst_AnalysisMatch : public QObject {
    Q_OBJECT

private slots:
    void thePanelShowsWithItsButtonAndFollowsTheSweep();
    void aMeasurementAndAMatchReachThePlots();
};

void tst_AnalysisMatch::thePanelShowsWithItsButtonAndFollowsTheSweep()
{
    QuietSolver solver;
    const auto w = sweptWindow(solver);
    QVERIFY(w);
    // Hidden at first: the window looks as it always did.
    QVERIFY(w->matchPanel->isHidden());
    QVERIFY(w->matchButton->text().contains(QLatin1Char('&')));
    QCOMPARE(w->matchPanel->networks->count(), 0);
    w->matchButton->click();
    QVERIFY(!w->matchPanel->isHidden());
    // Shown, it holds the networks for the sweep the window has.
    QVERIFY2(w->matchPanel->networks->count() >= 2, qPrintable(QString::number(w->matchPanel->networks->count())));
    // A reference changed: the networks follow it.
    const QString before = w->matchPanel->networks->item(0)->text();
    w->referenceImpedance->setValue(75);
    QVERIFY(w->matchPanel->networks->count() >= 1);
    QVERIFY(w->matchPanel->networks->item(0)->text() != before);
    w->matchButton->click();
    QVERIFY(w->matchPanel->isHidden());
    QVERIFY(w->errors.isEmpty());
}

void tst_AnalysisMatch::aMeasurementAndAMatchReachThePlots()
{
    QuietSolver solver;
    const auto w = sweptWindow(solver);
    QVERIFY(w);
    w->matchButton->click();

    // The "built" element: the model 3 % low, as an analyser writes it.
    std::vector<NecPoint> built;
    for (int i = 0; i < 201; ++i) {
        const double f = 60 + 0.5 * i;
        built.push_back({f, model(f * 1.03), 0});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("built.s1p"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(electrical::touchstone({{15, 30, 1}, 50, "analyser"}, built)));
    file.close();
    w->matchPanel->setOpenNameAsker([&](QWidget *, const QStringList &, const QString &) { return std::optional(path); });
    w->matchPanel->openButton->click();
    QVERIFY2(w->errors.isEmpty(), qPrintable(w->errors.join(' ')));
    QVERIFY(w->matchPanel->comparisonText->text().contains(QStringLiteral("below the model")));

    // Drawn over the sweep; the views themselves are tested with the plots.
    QVERIFY(w->charts->smith()->accessibleDescription().contains(QStringLiteral("built.s1p")));

    // The chosen network's matched sweep: at 100 MHz it is matched.
    QVERIFY(w->matchPanel->networks->count() >= 1);
    w->matchPanel->networks->setCurrentRow(0);
    const std::vector<NecPoint> matched = w->matchPanel->matched();
    QVERIFY(!matched.empty());
    const auto at = std::min_element(matched.begin(), matched.end(), [](const NecPoint &a, const NecPoint &b) {
        return std::abs(a.frequencyMHz - 100) < std::abs(b.frequencyMHz - 100);
    });
    QVERIFY2(std::abs(at->z - Z(50, 0)) < 0.5, qPrintable(QStringLiteral("%1 %2").arg(at->z.real()).arg(at->z.imag())));
    QVERIFY(w->charts->smith()->accessibleDescription().contains(QStringLiteral("matched")));
    QVERIFY(w->errors.isEmpty());
}

QTEST_MAIN(tst_AnalysisMatch)
#include "tst_analysismatch.moc"
