/*
 * Each runner keeps its own queue of NEC-2 jobs, and the shared SolverPool starts them one at a
 * time through startOne. Each ended process then becomes a retry, a Done call with checked points,
 * or a Lost or failed() report. A job is owned by the queue, then by the running list while its
 * process runs. jobEnded, hung, withdraw and cancel each take it out of the running list first, so
 * whichever comes later finds nothing and returns. Each running job has a single-shot watch whose
 * remaining time is kept in leftMs across pauses.
 */
#include "NecRunner.h"

#include "SolverPool.h"
#include "SolverProcess.h"
#include "UserActivity.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <list>
#include <sstream>

namespace electrical {

namespace {

// A killed or crashed solver, or one without output, runs once more.
constexpr int Attempts = 2;

// NEC-2's time a frequency grows with the cube of the segments: about
// 2-3e-9 s per cubed segment on the machine it was measured on (0.08 s at
// 303, 2.7 s at 1,075, 137 s at 4,095). The bound allows some forty times
// that, and a minute besides for the start and the radiation pattern, so
// that a slow machine shared with other work never reaches it.
constexpr double HangSecondsPerCubedSegment = 1e-7;
constexpr double HangFloorSeconds = 60;

// The segments of a deck's wires, from its GW cards.
int deckSegments(const std::string &deck)
{
    // Only lines that begin with "GW" at the first column count: "GW 1 21 ..." adds 21, a negative
    // count adds nothing, and a card whose tag or count is not a number adds nothing.
    int segments = 0;
    std::istringstream lines(deck);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("GW", 0) != 0)
            continue;
        std::istringstream fields(line);
        std::string card;
        int tag = 0, count = 0;
        if (fields >> card >> tag >> count)
            segments += std::max(0, count);
    }
    return segments;
}

// Only the first and last values are used, so the list is taken to be in order: {14.0, 14.1, 14.2}
// reads "14 to 14.2 MHz".
QString frequencyText(const std::vector<double> &mhz)
{
    if (mhz.empty())
        return {};
    if (mhz.size() == 1)
        return QStringLiteral("%1 MHz").arg(mhz.front());
    return QStringLiteral("%1 to %2 MHz").arg(mhz.front()).arg(mhz.back());
}

} // namespace

struct NecRunner::Job {
    int id = 0;
    std::string deck;
    std::vector<double> frequencies;
    bool averageGain = true;
    Done done;
    Lost lost;
    int attempts = 0;
    // Unscaled: setPatience() is applied only when the job starts, so a change of patience reaches
    // every job not yet started.
    double limitSeconds = 0;
    SolverProcess *process = nullptr;
    // The solver's own time: paused time left out.
    QTimer watch;
    QElapsedTimer since;
    // Milliseconds left on the watch: set at each start, reduced by the time run at each pause,
    // and used to restart the watch on resume.
    qint64 leftMs = 0;
};

struct NecRunner::State {
    QString program = QStringLiteral("nec2c");
    int limit = std::max(1, QThread::idealThreadCount());
    double patience = 1;
    std::deque<std::unique_ptr<Job>> queue;
    std::list<std::unique_ptr<Job>> running;
    // Source of job numbers: the first is 1, and none is used twice in one runner.
    int jobs = 0;
    bool paused = false;
    // A solver that could not start is reported from the event loop, as a
    // process that fails is; meanwhile nothing more starts. A cancel
    // forgets it.
    bool failing = false;
    // Raised by each cancel, so that a start failure report queued before it is dropped.
    int epoch = 0;
};

NecRunner::NecRunner(QObject *parent) : QObject(parent), d(std::make_unique<State>()), m_pool(&SolverPool::instance())
{
    if (UserActivity *person = UserActivity::instance()) {
        // Starts paused if someone is already working, not only from the next change.
        d->paused = person->active();
        connect(person, &UserActivity::activeChanged, this, &NecRunner::setPaused);
    }
    // From here on the pool may call startOne; the destructor leaves only after cancel has
    // released every process.
    m_pool->join(this);
}

NecRunner::~NecRunner()
{
    cancel();
    if (m_pool)
        m_pool->leave(this);
}

double NecRunner::hangSeconds(int segments, int frequencies)
{
    // Zero or negative segments count as one. Example: 1,075 segments at one frequency give 60 +
    // 1e-7 × 1,242,296,875 ≈ 184 s.
    const double n = std::max(1, segments);
    return HangFloorSeconds + HangSecondsPerCubedSegment * n * n * n * std::max(1, frequencies);
}

// A zero or negative scale would fire the watch at once, so it falls back to 1.
void NecRunner::setPatience(double scale) { d->patience = scale > 0 ? scale : 1; }

bool NecRunner::paused() const { return d->paused; }

void NecRunner::setPaused(bool paused)
{
    if (paused == d->paused)
        return;
    d->paused = paused;
    for (const auto &job : d->running) {
        job->process->setStopped(paused);
        if (paused) {
            // Only the time since the last start or resume is taken off, so several pauses add up
            // correctly.
            job->leftMs -= job->since.elapsed();
            job->watch.stop();
        } else {
            job->since.start();
            // A job already past its time gets 0 and so is reported hung as soon as the event loop
            // runs; the clamp keeps the value within QTimer's int.
            job->watch.start(int(std::clamp<qint64>(job->leftMs, 0, INT_MAX)));
        }
    }
    // startOne refuses while paused, so queued jobs wait for this wake.
    if (!paused && m_pool)
        m_pool->wake();
}

void NecRunner::setProgram(const QString &program) { d->program = program; }
QString NecRunner::program() const { return d->program; }
void NecRunner::setLimit(int limit) { d->limit = std::max(1, limit); }
int NecRunner::limit() const { return d->limit; }
int NecRunner::pending() const { return int(d->queue.size() + d->running.size()); }

int NecRunner::submit(std::string deck, std::vector<double> frequencies, bool averageGain, Done done, Lost lost)
{
    auto job = std::make_unique<Job>();
    job->id = ++d->jobs;
    const int id = job->id;
    // Computed before the deck is moved into the job below.
    job->limitSeconds = hangSeconds(deckSegments(deck), int(frequencies.size()));
    job->deck = std::move(deck);
    job->frequencies = std::move(frequencies);
    job->averageGain = averageGain;
    job->done = std::move(done);
    job->lost = std::move(lost);
    job->watch.setSingleShot(true);
    // The timer is part of the job, so destroying the job also ends this connection, and the raw
    // pointer is never used after the job is gone.
    connect(&job->watch, &QTimer::timeout, this, [this, raw = job.get()] { hung(raw); });
    d->queue.push_back(std::move(job));
    if (m_pool)
        m_pool->wake();
    return id;
}

void NecRunner::withdraw(int id)
{
    const auto queued = std::find_if(d->queue.begin(), d->queue.end(), [id](const auto &j) { return j->id == id; });
    if (queued != d->queue.end()) {
        // A queued job never started, so no callback or process needs handling.
        d->queue.erase(queued);
        return;
    }
    const auto running =
        std::find_if(d->running.begin(), d->running.end(), [id](const auto &j) { return j->id == id; });
    if (running == d->running.end())
        return;
    const std::unique_ptr<Job> job = std::move(*running);
    d->running.erase(running);
    // The job is destroyed at the end of this scope, and since release() has cleared the pool's
    // callback, jobEnded never hears of it.
    stop(*job);
}

void NecRunner::stop(Job &job)
{
    // Killed, never waited for: the pool reaps it, and its core goes to the
    // next job once it has gone.
    job.watch.stop();
    if (m_pool)
        m_pool->release(job.process);
    job.process = nullptr;
}

void NecRunner::cancel()
{
    // Makes any pending start failure report from startOne obsolete.
    ++d->epoch;
    d->failing = false;
    d->queue.clear();
    // The whole list is taken before any process is released, and d->running is left explicitly
    // empty.
    std::list<std::unique_ptr<Job>> running = std::move(d->running);
    d->running.clear();
    for (auto &job : running)
        stop(*job);
}

void NecRunner::fail(const QString &message)
{
    // Cancel first, so that no job callback runs once failed() has been heard.
    cancel();
    emit failed(message);
}

bool NecRunner::startOne()
{
    // false means "nothing from this runner now", and the pool moves on to the next queue.
    if (d->paused || d->failing || d->queue.empty() || int(d->running.size()) >= d->limit || !m_pool)
        return false;
    std::unique_ptr<Job> job = std::move(d->queue.front());
    d->queue.pop_front();
    Job *raw = job.get();
    try {
        raw->process = m_pool->launch(d->program, raw->deck, [this, raw] { jobEnded(raw); });
    } catch (const SolverStartError &e) {
        const QString message =
            e.ofProgram() ? tr("The NEC-2 solver \"%1\" could not be started (%2). Install the Debian package nec2c.")
                                .arg(d->program, e.reason())
                          : tr("The NEC-2 solver could not be started: %1.").arg(e.reason());
        // Until a cancel, no more jobs start. The report is queued to the event loop rather than
        // raised inside the pool's wake() pass; if a cancel comes first, the epoch no longer
        // matches and the report is dropped.
        d->failing = true;
        QMetaObject::invokeMethod(
            this,
            [this, message, epoch = d->epoch] {
                if (epoch == d->epoch)
                    fail(message);
            },
            Qt::QueuedConnection);
        return false;
    }
    // Counted per start, so a retried job reaches Attempts on its second run.
    ++raw->attempts;
    // Capped at INT_MAX ms (about 24.8 days) so the int given to QTimer cannot overflow.
    raw->leftMs = qint64(std::min(raw->limitSeconds * d->patience * 1000, double(INT_MAX)));
    raw->since.start();
    raw->watch.start(int(raw->leftMs));
    d->running.push_back(std::move(job));
    return true;
}

std::unique_ptr<NecRunner::Job> NecRunner::takeRunning(Job *job)
{
    const auto it =
        std::find_if(d->running.begin(), d->running.end(), [job](const auto &j) { return j.get() == job; });
    // The job was withdrawn, cancelled, or already handled by whichever of jobEnded and hung came
    // first.
    if (it == d->running.end())
        return nullptr;
    std::unique_ptr<Job> owned = std::move(*it);
    d->running.erase(it);
    return owned;
}

void NecRunner::hung(Job *job)
{
    std::unique_ptr<Job> owned = takeRunning(job);
    if (!owned)
        return;
    const double seconds = owned->limitSeconds * d->patience;
    stop(*owned);
    // Not run again: it would only hang as long once more.
    const QString what = frequencyText(owned->frequencies);
    // Below 10 s one decimal is shown (6.0 s); otherwise none (184 s).
    lose(std::move(owned), tr("The NEC-2 solver gave no answer for %1 within %2 s, far longer than it takes "
                              "there, and was stopped.")
                               .arg(what)
                               .arg(seconds, 0, 'f', seconds < 10 ? 1 : 0));
}

void NecRunner::lose(std::unique_ptr<Job> job, const QString &message)
{
    if (job->lost) {
        // The callback is moved out and the job destroyed before it runs, so the callback may
        // submit, withdraw or cancel without touching this job.
        const Lost lost = std::move(job->lost);
        job.reset();
        lost(message);
    } else {
        // Without a Lost callback, one lost job ends every job of this runner.
        fail(message);
    }
}

void NecRunner::jobEnded(Job *job)
{
    std::unique_ptr<Job> owned = takeRunning(job);
    if (!owned)
        return;
    owned->watch.stop();
    SolverProcess *p = owned->process;
    owned->process = nullptr;
    // Read now: the pool deletes the process object later, from the event loop.
    const QString errors = QString::fromLocal8Bit(p->errors()).trimmed();
    // Output is read only after a clean exit; a killed or failing run counts as having none.
    const QByteArray text = p->killedBySignal() || p->exitCode() != 0 ? QByteArray() : p->output();

    // Killed or crashed, or gone without a word: run once more.
    QString again;
    if (p->killedBySignal())
        again = tr("The NEC-2 solver was stopped before it finished (it was killed or crashed)");
    else if (p->exitCode() == 0 && text.isEmpty())
        again = tr("The NEC-2 solver left no output");
    if (!again.isEmpty()) {
        // The first run leaves attempts at 1, so the job is queued again; after the second run
        // attempts is 2 and the job is lost.
        if (owned->attempts < Attempts) {
            // At the front, so it runs before jobs submitted after it; the pool calls wake() right
            // after this callback.
            d->queue.push_front(std::move(owned));
            return; // the pool starts it again next
        }
        const QString message = again + tr(", twice, for %1.").arg(frequencyText(owned->frequencies));
        return lose(std::move(owned), message);
    }
    // A non-zero exit is not retried.
    if (p->exitCode() != 0)
        return lose(std::move(owned), tr("The NEC-2 solver failed with exit code %1%2")
                                          .arg(p->exitCode())
                                          .arg(errors.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + errors));

    std::vector<NecPoint> points;
    try {
        points = parseNecOutput(std::string_view(text.constData(), std::size_t(text.size())), owned->averageGain);
    } catch (const NecOutputError &e) {
        return lose(std::move(owned), QString::fromStdString(e.what()));
    }
    if (points.size() != owned->frequencies.size())
        return lose(std::move(owned), tr("The NEC-2 solver gave %1 results for %2 frequencies.")
                                          .arg(points.size())
                                          .arg(owned->frequencies.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::abs(points[i].frequencyMHz - owned->frequencies[i]) > 1e-4 * owned->frequencies[i])
            return lose(std::move(owned), tr("The NEC-2 solver answered %1 MHz where %2 MHz was asked.")
                                              .arg(points[i].frequencyMHz)
                                              .arg(owned->frequencies[i]));
    // The frequency as asked, not as printed to five digits.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].frequencyMHz = owned->frequencies[i];
    // As in lose(): the job is gone before the callback runs.
    const Done done = std::move(owned->done);
    owned.reset();
    done(points);
}

} // namespace electrical
