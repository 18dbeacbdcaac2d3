/*
 * Keeps the analysis's settings and results in a State owned through d, and hands them out through
 * setters and accessors. start() launches nothing: it emits failed() at once with a translated
 * message, so isRunning() stays false, and nothing in this file fills the mesh, the deck or the
 * points.
 */
#include "NecAnalysis.h"

#include <QThread>

namespace electrical {

struct NecAnalysis::State {
    QString program = QStringLiteral("nec2c");
    int limit = QThread::idealThreadCount();
    Mesh mesh;
    QString deck;
    std::vector<NecPoint> points;
    bool running = false;
};

NecAnalysis::NecAnalysis(QObject *parent) : QObject(parent), d(std::make_unique<State>()) {}
NecAnalysis::~NecAnalysis() = default;

void NecAnalysis::setProgram(const QString &program) { d->program = program; }
QString NecAnalysis::program() const { return d->program; }
void NecAnalysis::setProcessLimit(int limit) { d->limit = limit; }

void NecAnalysis::start(const DipoleSpec &, double, const Band &)
{
    emit failed(tr("The electrical analysis is not available yet."));
}

// Only clears the flag; no process is touched here.
void NecAnalysis::cancel() { d->running = false; }
bool NecAnalysis::isRunning() const { return d->running; }
const Mesh &NecAnalysis::mesh() const { return d->mesh; }
QString NecAnalysis::deck() const { return d->deck; }
const std::vector<NecPoint> &NecAnalysis::points() const { return d->points; }

} // namespace electrical
