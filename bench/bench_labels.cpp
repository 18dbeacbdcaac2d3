// A pointer sweep over the chart: each move writes both labels, which
// repaint at once and tell assistive tools. Measured against the bare
// repaints of the two labels, in the same run, with no assistive tool
// listening and with one listening (events handed to a sink).

#include "TNumLab.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

struct Labels {
    QWidget window;
    TNumLab *x = new TNumLab(&window);
    TNumLab *y = new TNumLab(&window);

    Labels()
    {
        for (TNumLab *l : {x, y}) {
            l->setLeftText(QStringLiteral("X"));
            l->setRightText(QStringLiteral("cm"));
            l->setLeftSpace(35);
            l->setLabelWidth(50);
        }
        x->setGeometry(0, 0, 114, 23);
        y->setGeometry(0, 30, 114, 25);
        window.resize(120, 60);
        window.show();
        QCoreApplication::processEvents();
    }
};

void setListening(bool on)
{
    static int sunk = 0;
    QAccessible::installUpdateHandler(on ? [](QAccessibleEvent *) { ++sunk; } : QAccessible::UpdateHandler(nullptr));
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
}

void BM_SweepBareRepaints(benchmark::State &state)
{
    Labels l;
    for (auto _ : state) {
        l.x->repaint();
        l.y->repaint();
    }
}
BENCHMARK(BM_SweepBareRepaints)->Unit(benchmark::kMicrosecond);

void BM_SweepMoves(benchmark::State &state)
{
    Labels l;
    setListening(state.range(0) != 0);
    double v = 0;
    for (auto _ : state) {
        v += 0.1;
        l.x->setValue(v);
        l.y->setValue(-v);
    }
    setListening(false);
}
BENCHMARK(BM_SweepMoves)->ArgName("listening")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
