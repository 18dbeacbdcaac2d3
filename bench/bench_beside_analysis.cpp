// The main window's keystroke and Draw while an electrical analysis runs
// beside it, against the same window with no analysis, in the same run.
//
// The analysis is the real one: nec2c processes on every core, their
// output read and plotted by the analysis window on the same thread as the
// main window. It starts again each time it ends, so it runs through every
// measured act. An act is timed from the input to the end of the main
// chart's paint, through whatever else the event loop had to do meanwhile,
// as a person at the keyboard waits for it.

#include "AnalysisWindow.h"
#include "TNumIO2.h"
#include "TRChart.h"
#include "BenchWindow.h"
#include "Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

struct Scene {
    QuietWindow main;
    std::unique_ptr<AnalysisWindow> analysis;
    std::unique_ptr<PaintClock> clock;
    int restarts = 0;
    bool ready = true;

    explicit Scene(bool beside)
    {
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            throw std::runtime_error("the window was never shown");
        clock = std::make_unique<PaintClock>(main.rc);
        if (!beside)
            return;
        analysis = std::make_unique<AnalysisWindow>(15, 30, 7.1);
        analysis->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(analysis.get(), &AnalysisWindow::analysisEnded, analysis.get(), [this] {
            ++restarts;
            QTimer::singleShot(0, analysis.get(), [this] { analysis->recompute(); });
        });
        analysis->show();
        // Under way: the processes started and the first figures in.
        ready = QTest::qWaitFor([this] { return analysis->running() && !analysis->points().empty(); }, 60000);
    }
};

// Waits for the chart's paint after an input queued behind whatever the
// event loop already holds, and times it from the queueing.
double timeToPaint(Scene &s, const std::function<void()> &queueInput)
{
    const int before = s.clock->paints;
    const Clock::time_point start = Clock::now();
    queueInput();
    if (!QTest::qWaitFor([&] { return s.clock->paints > before; }, 5000))
        throw std::runtime_error("the chart did not paint");
    return std::chrono::duration<double>(s.clock->lastEnd - start).count();
}

// A key as the window system delivers it: queued, not sent.
void queueKey(QWidget *to, Qt::Key key, const QString &text)
{
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// A click as the window system delivers it: queued press and release in
// the middle of the button.
void queueClick(QWidget *to)
{
    const QPointF at(to->width() / 2.0, to->height() / 2.0);
    const QPointF global = to->mapToGlobal(at);
    QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
}

void BM_LengthKeystroke(benchmark::State &state)
{
    Scene s(state.range(0) != 0);
    if (!s.ready)
        return state.SkipWithError("the analysis did not get under way");
    QLineEdit *length = s.main.nioLen->editor();
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "30.");
    QCoreApplication::processEvents();
    double worst = 0;
    for (auto _ : state) {
        // "30." then "5", then back: every keystroke rescales and erases.
        const double t = timeToPaint(s, [&] { queueKey(length, Qt::Key_5, QStringLiteral("5")); });
        worst = std::max(worst, t);
        state.SetIterationTime(t);
        QTest::keyClick(length, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
    state.counters["analysis_restarts"] = s.restarts;
    // The one a person would notice: a stall of the thread shows here, not
    // in the mean.
    state.counters["worst_ms"] = worst * 1e3;
}

void BM_Draw(benchmark::State &state)
{
    Scene s(state.range(0) != 0);
    if (!s.ready)
        return state.SkipWithError("the analysis did not get under way");
    double worst = 0;
    for (auto _ : state) {
        const double t = timeToPaint(s, [&] { queueClick(s.main.btnDraw); });
        worst = std::max(worst, t);
        state.SetIterationTime(t);
        s.main.rc->ClearGraf(); // every Draw finds the list empty
        QCoreApplication::processEvents();
    }
    state.counters["analysis_restarts"] = s.restarts;
    state.counters["worst_ms"] = worst * 1e3;
}

} // namespace

// Arg 0: nothing beside the window (the baseline); 1: an analysis running.
// A fixed count: an act's own time is a fraction of a millisecond, while
// each iteration also undoes it and lets the loop settle.
BENCHMARK(BM_LengthKeystroke)->ArgName("analysis")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1000);
BENCHMARK(BM_Draw)->ArgName("analysis")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
