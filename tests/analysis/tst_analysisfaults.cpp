// The analysis window when a handler fails: the fault is shown in the error
// box as the main window shows its own, with the fault reserve lent to the
// box when memory has run out, and the window goes on with what it held.

#include "AddressSpace.h"
#include "AnalysisCharts.h"
#include "AnalysisWindow.h"
#include "FaultReport.h"
#include "MemoryReserve.h"

#include <QtTest>
#include <QComboBox>
#include <QLineSeries>
#include <QPushButton>

#include <clocale>
#include <memory>
#include <new>
#include <optional>

using electrical::NecPoint;
using Z = std::complex<double>;

namespace {

// What an error box was seen to take under an address-space limit, and some.
constexpr std::size_t BoxBytes = 8 * Megabyte;

// The window with its error box stood in for: what it says, and whether a
// real box would have had room to be built then.
class FaultWindow : public AnalysisWindow {
public:
    using AnalysisWindow::AnalysisWindow;
    QStringList texts;
    QList<bool> room;

protected:
    void showErrorBox(const QString &text) override
    {
        // Nothing allocated before the check: memory may be full.
        const bool fits = Mapping(BoxBytes).ok();
        texts << text;
        room << fits;
    }
};

// A run that reports only its grid by itself: the test reports the rest.
struct QuietRun : AnalysisRun {
    void cancel() override {}
};

// What the user had: the inputs and the plots.
struct Held {
    int feed;
    QList<double> inputs;
    QList<qsizetype> plotted;
    std::size_t points;
    bool operator==(const Held &) const = default;
};

Held heldBy(const AnalysisWindow &w)
{
    Held h{w.feed->currentIndex(), {}, {}, w.points().size()};
    for (const QDoubleSpinBox *box : {w.gap, w.referenceImpedance, w.bandStart, w.bandStop, w.bandPoints})
        h.inputs << box->value();
    for (const QLineSeries *series : w.charts->impedanceSeries())
        h.plotted << series->count();
    for (const QLineSeries *series : w.charts->swrRuns())
        h.plotted << series->count();
    return h;
}

} // namespace

class tst_AnalysisFaults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void faultInASaveIsShownTwice_data();
    void faultInASaveIsShownTwice();
};

void tst_AnalysisFaults::init()
{
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "");
}

void tst_AnalysisFaults::faultInASaveIsShownTwice_data()
{
    QTest::addColumn<bool>("memoryFull"); // but for the fault reserve
    QTest::addColumn<QString>("path");    // the save dialog's answer; empty: it runs out of memory
    QTest::addColumn<QString>("shown");
    QTest::newRow("the save dialog runs out of memory") << true << QString() << "Out of memory.";
    QTest::newRow("a folder that is not there")
        << false << "/nonexistent-folder/sweep.s1p"
        << "Cannot create file \"/nonexistent-folder/sweep.s1p\". No such file or directory.";
}

void tst_AnalysisFaults::faultInASaveIsShownTwice()
{
    QFETCH(bool, memoryFull);
    QFETCH(QString, path);
    QFETCH(QString, shown);
    FaultWindow w(15, 30, 7.1, nullptr,
                  [](const AnalysisRequest &, AnalysisReceiver &to) {
                      to.gridReady({"CE\nEN\n", 0.025, 0, {}});
                      return std::make_unique<QuietRun>();
                  });
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy ended(&w, &AnalysisWindow::analysisEnded);
    QVERIFY(QTest::qWaitFor([&] { return w.running(); }, 3000));
    w.enteredReady({7.1, Z(0.0312, -4213), 0.99});
    for (const NecPoint &p : std::vector<NecPoint>{{2, Z(0.004, -15000), 0.98}, {212.4, Z(61.2, 0.5), 1.01}})
        w.pointReady(p);
    w.runFinished();
    QCOMPARE(ended.size(), 1);
    QVERIFY(w.saveTouchstoneButton->isEnabled());
    const Held before = heldBy(w);
    QCOMPARE(before.points, std::size_t(2));

    // A file dialog starts threads with 8 MB of stack each; this one needs
    // more than is left even once the reserve is given back.
    const std::size_t dialogBytes = 2 * faultReserve().size();
    w.setSaveNameAsker([&](QWidget *, const QStringList &, const QString &) -> std::optional<QString> {
        if (path.isEmpty() && !Mapping(dialogBytes).ok())
            throw std::bad_alloc();
        return path;
    });
    w.texts.reserve(2);
    w.room.reserve(2);
    QVERIFY(faultReserve().held());
    {
        std::optional<AddressSpaceLimit> limit;
        std::optional<FullMemory> full;
        if (memoryFull) {
            limit.emplace(64 * Megabyte);
            QVERIFY(limit->ok());
            full.emplace();
        }
        // Nothing here that may allocate but the saves: a failed check would.
        w.saveTouchstoneButton->click();
        w.saveTouchstoneButton->click();
    }
    QCOMPARE(w.texts, QStringList({shown, shown}));
    QCOMPARE(w.room, QList<bool>({true, true}));
    QVERIFY(heldBy(w) == before);
    QVERIFY(w.saveTouchstoneButton->isEnabled());

    // The window goes on: with a folder that is there, and memory free, the
    // sweep is saved and the reserve is whole again.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sweep.s1p"));
    w.setSaveNameAsker([&](QWidget *, const QStringList &, const QString &) { return std::optional(file); });
    w.saveTouchstoneButton->click();
    QCOMPARE(w.texts.size(), 2);
    QVERIFY(QFileInfo(file).size() > 0);
    QCOMPARE(faultReserve().heldBytes(), faultReserve().size());
}

QTEST_MAIN(tst_AnalysisFaults)
#include "tst_analysisfaults.moc"
