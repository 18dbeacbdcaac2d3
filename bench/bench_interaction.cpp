// The window's everyday interactions, from the input to the painted picture,
// with 1, 10 and 50 default outlines in the chart: a keystroke in Length and
// in Diameter, the grid switch, the clipboard copy and one more Draw. Each is measured
// against the same window with the chart in naive rendering (every repaint
// walks the whole list, one drawLine per item), and against itself with one
// outline, both in the same run.
//
// The time is to the end of the chart's last paint (for the copy: to the
// image on the clipboard), as a person sees it; idle_ms is to the moment the
// program is idle again, which includes giving an erased list's memory back.
//
// Before each act both windows have pressed Draw as often: the window with
// one outline presses the rest in a window of its own. A keystroke after one
// Draw finds its own code and data still in the caches from the keystrokes
// that set the scene; after fifty Draws it finds them cold, whatever the
// list holds. vs_one_outline_warm compares with a one-outline window that
// pressed Draw just once, as a person who draws once and types does.

#include "TNumIO2.h"
#include "TRChart.h"
#include "BenchWindow.h"
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void settle() { QCoreApplication::processEvents(); }

void typeInto(TNumIO2 *field, const QString &keys)
{
    field->editor()->setFocus();
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), keys);
    settle();
}

void drawOutlines(QuietWindow &w, int outlines)
{
    for (int i = 0; i < outlines; ++i)
        QTest::mouseClick(w.btnDraw, Qt::LeftButton);
    settle();
}

// One interaction: `prepare` sets the scene untimed (before every act, or
// only before the first when the act keeps the list), `act` is the timed
// input and everything it paints.
struct Interaction {
    bool keepsList;
    bool paints; // else the copy, which leaves the screen alone
    void (*prepare)(QuietWindow &w, int outlines);
    void (*act)(QuietWindow &w);
};

// "30." then "5": Length 30.5 moves the horizontal scale's upper end and the
// chart's height, then erases the list.
const Interaction LengthKey{
    false,
    true,
    [](QuietWindow &w, int outlines) {
        typeInto(w.nioLen, "30.");
        drawOutlines(w, outlines);
    },
    [](QuietWindow &w) { QTest::keyClick(w.nioLen->editor(), '5'); },
};

// "15." then "5": Diameter 15.5 moves both ends of the vertical scale and the
// chart's height, then erases the list.
const Interaction DiameterKey{
    false,
    true,
    [](QuietWindow &w, int outlines) {
        typeInto(w.nioDia, "15.");
        drawOutlines(w, outlines);
    },
    [](QuietWindow &w) { QTest::keyClick(w.nioDia->editor(), '5'); },
};

// The outlines stay: each click turns the grid on or off.
const Interaction GridToggle{
    true,
    true,
    drawOutlines,
    [](QuietWindow &w) { QTest::mouseClick(w.CheckBox1, Qt::LeftButton); },
};

// A double click, the notice answered at once, and the copy.
const Interaction ClipboardCopy{
    true,
    false,
    drawOutlines,
    [](QuietWindow &w) { QTest::mouseDClick(w.rc, Qt::LeftButton, {}, QPoint(500, 241)); },
};

// Length typed anew erases the list, as a person starts over; the outlines
// are drawn again and one more Draw is timed, which adds its outline to
// those already drawn.
const Interaction DrawAgain{
    false,
    true,
    [](QuietWindow &w, int outlines) {
        typeInto(w.nioLen, "30");
        drawOutlines(w, outlines);
    },
    [](QuietWindow &w) { QTest::mouseClick(w.btnDraw, Qt::LeftButton); },
};

struct Timing {
    double pictureMs;
    double idleMs;
};

// `elsewhere`, when given, presses Draw `presses` times in another window
// each time the scene is set.
Timing timedAct(QuietWindow &w, PaintClock &clock, const Interaction &how, int outlines, bool first,
                QuietWindow *elsewhere = nullptr, int presses = 0)
{
    if (first || !how.keepsList) {
        how.prepare(w, outlines);
        if (elsewhere) {
            elsewhere->rc->ClearGraf();
            drawOutlines(*elsewhere, presses);
        }
    }
    const auto t0 = Clock::now();
    clock.lastEnd = t0;
    how.act(w);
    const auto acted = Clock::now();
    settle();
    const auto idle = Clock::now();
    const auto picture = how.paints ? clock.lastEnd : acted;
    using Ms = std::chrono::duration<double, std::milli>;
    return {Ms(picture - t0).count(), Ms(idle - t0).count()};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A window shown with its chart empty, its paints timed.
struct Scene {
    QuietWindow w;
    PaintClock clock{w.rc};
    bool first = true;

    explicit Scene(bool naive)
    {
        w.show();
        settle();
        w.rc->setNaiveRendering(naive);
        w.rc->ClearGraf();
    }
    Timing act(const Interaction &how, int outlines, QuietWindow *elsewhere = nullptr, int presses = 0)
    {
        const Timing t = timedAct(w, clock, how, outlines, first, elsewhere, presses);
        first = false;
        return t;
    }
};

// Median of a few acts in a fresh window with the chart in naive rendering.
Timing naiveReference(const Interaction &how, int outlines, int runs)
{
    Scene naive(true);
    std::vector<double> picture, idle;
    for (int i = 0; i < runs; ++i) {
        const Timing t = naive.act(how, outlines);
        picture.push_back(t.pictureMs);
        idle.push_back(t.idleMs);
    }
    return {median(picture), median(idle)};
}

// Each iteration acts once on each window, in turns, so that they see the
// same machine: a sub-millisecond act measured in separate stretches of
// time differs by more than the list's size makes it differ. (The naive
// chart, hundreds of times slower, needs no such care.)
void measure(benchmark::State &state, const Interaction &how)
{
    const int outlines = int(state.range(0));
    const Timing naive = naiveReference(how, outlines, 3);

    Scene one(false);
    Scene oneWarm(false);
    Scene many(false);
    Scene elsewhere(false);
    std::vector<double> picture, idle, onePicture, oneIdle, warmPicture;
    const std::function<void()> acts[] = {
        [&] {
            const Timing base = one.act(how, 1, &elsewhere.w, outlines - 1);
            onePicture.push_back(base.pictureMs);
            oneIdle.push_back(base.idleMs);
        },
        [&] { warmPicture.push_back(oneWarm.act(how, 1).pictureMs); },
        [&] {
            const Timing t = many.act(how, outlines);
            picture.push_back(t.pictureMs);
            idle.push_back(t.idleMs);
            state.SetIterationTime(t.pictureMs / 1000);
        },
    };
    int turn = 0;
    for (auto _ : state) {
        // Which window goes first changes each time.
        for (int k = 0; k < 3; ++k)
            acts[(turn + k) % 3]();
        ++turn;
    }
    const double m = median(picture);
    const double m1 = median(onePicture);
    state.counters["median_ms"] = m;
    state.counters["idle_ms"] = median(idle);
    state.counters["naive_ms"] = naive.pictureMs;
    state.counters["vs_naive"] = m / naive.pictureMs;
    state.counters["one_outline_ms"] = m1;
    state.counters["vs_one_outline"] = m / m1;
    state.counters["one_outline_idle_ms"] = median(oneIdle);
    state.counters["vs_one_outline_warm"] = m / median(warmPicture);
    state.counters["errors"] =
        double(many.w.errors.size() + one.w.errors.size() + oneWarm.w.errors.size() + elsewhere.w.errors.size());
}

void BM_LengthKeystroke(benchmark::State &state) { measure(state, LengthKey); }
void BM_DiameterKeystroke(benchmark::State &state) { measure(state, DiameterKey); }
void BM_GridToggle(benchmark::State &state) { measure(state, GridToggle); }
void BM_ClipboardCopy(benchmark::State &state) { measure(state, ClipboardCopy); }
void BM_Draw(benchmark::State &state) { measure(state, DrawAgain); }

} // namespace

#define NEVIK_INTERACTION(bm, iterations)                                                          \
    BENCHMARK(bm)->ArgName("outlines")->Arg(1)->Arg(10)->Arg(50)->Iterations(iterations)->UseManualTime() \
        ->Unit(benchmark::kMillisecond)

NEVIK_INTERACTION(BM_LengthKeystroke, 21);
NEVIK_INTERACTION(BM_DiameterKeystroke, 21);
NEVIK_INTERACTION(BM_GridToggle, 41);
NEVIK_INTERACTION(BM_ClipboardCopy, 41);
NEVIK_INTERACTION(BM_Draw, 21);
