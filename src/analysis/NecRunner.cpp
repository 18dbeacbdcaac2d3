/*
 * Submitted jobs wait in a queue and move to the running list as startNext() finds room under the
 * limit while the runner is not paused. Each started job writes its deck to a freshly numbered
 * file in one temporary folder and gets a QProcess of its own. When a process ends, jobEnded()
 * checks its exit, parses the output file, matches the frequencies against those asked, starts the
 * next job and then calls the job's callback. Any failure cancels every job and emits failed().
 * Pausing sends SIGSTOP to the running processes and resuming sends SIGCONT.
 */
#include "NecRunner.h"

#include "UserActivity.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <list>

namespace electrical {

// One deck's journey through the pool. The process and the file paths stay empty while the job is
// queued.
struct NecRunner::Job {
    int id = 0;
    std::string deck;
    std::vector<double> frequencies;
    bool averageGain = true;
    Done done;
    QProcess *process = nullptr;
    QString input, output;
};

// queue holds jobs not yet started, in order of submission; running holds those with a process.
// jobs numbers submissions for withdraw(); serial numbers the files, so each started job gets
// fresh names.
struct NecRunner::State {
    QString program = QStringLiteral("nec2c");
    // Clamped to at least 1, as setLimit() clamps it.
    int limit = std::max(1, QThread::idealThreadCount());
    // Made on the first start and kept for the runner's life.
    std::unique_ptr<QTemporaryDir> folder;
    std::deque<std::unique_ptr<Job>> queue;
    std::list<std::unique_ptr<Job>> running;
    int serial = 0;
    int jobs = 0;
    bool paused = false;
};

NecRunner::NecRunner(QObject *parent) : QObject(parent), d(std::make_unique<State>())
{
    // With a UserActivity, the runner starts in its current state and follows its changes; without
    // one it never pauses by itself.
    if (UserActivity *person = UserActivity::instance()) {
        d->paused = person->active();
        connect(person, &UserActivity::activeChanged, this, &NecRunner::setPaused);
    }
}

bool NecRunner::paused() const { return d->paused; }

void NecRunner::setPaused(bool paused)
{
    // A repeated state does nothing, so no process gets a second SIGSTOP or SIGCONT.
    if (paused == d->paused)
        return;
    d->paused = paused;
    // Queued jobs need no signal, since startNext() checks paused. A process without a pid (0) is
    // skipped.
    for (const auto &job : d->running)
        if (const qint64 pid = job->process->processId(); pid > 0)
            ::kill(pid_t(pid), paused ? SIGSTOP : SIGCONT);
    // Resuming fills the slots left free while paused.
    if (!paused)
        startNext();
}

NecRunner::~NecRunner() { cancel(); }

void NecRunner::setProgram(const QString &program) { d->program = program; }
QString NecRunner::program() const { return d->program; }
// Lowering the limit kills nothing: running processes go on, and new ones start only below the new
// limit.
void NecRunner::setLimit(int limit) { d->limit = std::max(1, limit); }
int NecRunner::limit() const { return d->limit; }
int NecRunner::pending() const { return int(d->queue.size() + d->running.size()); }

int NecRunner::submit(std::string deck, std::vector<double> frequencies, bool averageGain, Done done)
{
    auto job = std::make_unique<Job>();
    // Ids start at 1 and are never reused within one runner.
    job->id = ++d->jobs;
    const int id = job->id;
    job->deck = std::move(deck);
    job->frequencies = std::move(frequencies);
    job->averageGain = averageGain;
    job->done = std::move(done);
    d->queue.push_back(std::move(job));
    // This may start the job at once, but its callback runs only later, from the process's
    // finished signal.
    startNext();
    return id;
}

void NecRunner::withdraw(int id)
{
    // A queued job has no process or files yet, so dropping it is all that is needed.
    const auto queued = std::find_if(d->queue.begin(), d->queue.end(), [id](const auto &j) { return j->id == id; });
    if (queued != d->queue.end()) {
        d->queue.erase(queued);
        return;
    }
    const auto running =
        std::find_if(d->running.begin(), d->running.end(), [id](const auto &j) { return j->id == id; });
    if (running == d->running.end())
        return;
    // Taken out of running before stop(), so a late end finds nothing in jobEnded() and the
    // callback never runs.
    std::unique_ptr<Job> job = std::move(*running);
    d->running.erase(running);
    stop(*job);
    QFile::remove(job->input);
    QFile::remove(job->output);
    // The freed slot goes to the next queued job.
    startNext();
}

void NecRunner::stop(Job &job)
{
    QProcess *p = job.process;
    // Reaped here, so that no solver outlives the analysis; deleted later,
    // as this may run inside one of its signals.
    p->disconnect(this);
    // kill() sends SIGKILL, which ends even a process stopped by a pause. The signals to this
    // runner were cut just above, so this death reaches neither jobEnded() nor fail().
    p->kill();
    // Waits at most one second.
    p->waitForFinished(1000);
    p->deleteLater();
}

void NecRunner::cancel()
{
    // Queued jobs are dropped with their callbacks and running ones killed.
    d->queue.clear();
    for (auto &job : d->running)
        stop(*job);
    d->running.clear();
}

void NecRunner::fail(const QString &message)
{
    // Everything is cancelled before the signal, so a receiver that submits again from failed()
    // finds an empty pool.
    cancel();
    emit failed(message);
}

void NecRunner::startNext()
{
    // Starts queued jobs in order until the limit is reached. A failure returns through fail(),
    // which has already cancelled everything.
    while (!d->paused && !d->queue.empty() && int(d->running.size()) < d->limit) {
        if (!d->folder) {
            d->folder = std::make_unique<QTemporaryDir>();
            if (!d->folder->isValid())
                return fail(tr("No temporary folder for the solver's files: %1").arg(d->folder->errorString()));
        }
        std::unique_ptr<Job> job = std::move(d->queue.front());
        d->queue.pop_front();
        // For example, the third job started writes run3.nec and has the solver write run3.out in
        // that folder.
        const QString base = d->folder->filePath(QStringLiteral("run%1").arg(++d->serial));
        job->input = base + QStringLiteral(".nec");
        job->output = base + QStringLiteral(".out");
        QFile file(job->input);
        // A short write or a failed flush counts as a failure, so the solver is never given a
        // truncated deck.
        if (!file.open(QIODevice::WriteOnly)
            || file.write(job->deck.data(), qint64(job->deck.size())) != qint64(job->deck.size()) || !file.flush())
            return fail(tr("The solver's deck could not be written to %1: %2").arg(job->input, file.errorString()));
        file.close();

        // Has no parent; it is deleted through deleteLater() in stop() or jobEnded().
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::SeparateChannels);
        // With stdin on the null device, the solver cannot sit waiting for input.
        p->setStandardInputFile(QProcess::nullDevice());
        // No solver outlives the program, even one that dies without a word
        // (a crash, the out-of-memory killer) while its solvers stand still
        // for a person at work: stopped, they would wait for ever.
        p->setChildProcessModifier([program = ::getpid()] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before prctl took effect, no signal would come. Comparing with
            // the pid taken before the fork catches that case, and the child exits at once.
            if (::getppid() != program)
                ::_exit(127);
        });
        job->process = p;
        Job *raw = job.get();
        // raw stays valid only while the job sits in running. jobEnded() only compares it against
        // the list before using it.
        d->running.push_back(std::move(job));
        connect(p, &QProcess::finished, this, [this, raw](int code, QProcess::ExitStatus status) {
            jobEnded(raw, code, status == QProcess::CrashExit);
        });
        connect(p, &QProcess::errorOccurred, this, [this, raw](QProcess::ProcessError error) {
            // Only a failure to start is handled here; crashes and exit codes come through
            // finished and jobEnded().
            if (error == QProcess::FailedToStart)
                fail(tr("The NEC-2 solver \"%1\" could not be started (%2). Install the Debian package nec2c.")
                         .arg(d->program, raw->process->errorString()));
        });
        p->start(d->program, {QStringLiteral("-i"), raw->input, QStringLiteral("-o"), raw->output});
        // The solvers take every core; at a lower priority they leave the
        // window's own thread its turn whenever it has work. Lowered from
        // here rather than in the child before it runs the solver: the
        // window waits for the child until then, and a child already
        // lowered waited for a core behind the other solvers (up to 7 ms).
        // A refused change of priority leaves the solver as it was:
        // nothing to report.
        if (const qint64 pid = p->processId(); pid > 0)
            [[maybe_unused]] const int lowered = ::setpriority(PRIO_PROCESS, id_t(pid), 10);
    }
}

void NecRunner::jobEnded(Job *job, int exitCode, bool crashed)
{
    // A job withdrawn or cancelled meanwhile is no longer listed, and its end is ignored.
    auto it = std::find_if(d->running.begin(), d->running.end(), [job](const auto &j) { return j.get() == job; });
    if (it == d->running.end())
        return;
    std::unique_ptr<Job> owned = std::move(*it);
    d->running.erase(it);
    // Deleted later because this runs inside the process's own finished signal; its stderr is
    // still read just below.
    owned->process->deleteLater();
    const QString errors = QString::fromLocal8Bit(owned->process->readAllStandardError()).trimmed();
    if (crashed)
        return fail(tr("The NEC-2 solver was stopped before it finished (it was killed or crashed)."));
    if (exitCode != 0)
        return fail(tr("The NEC-2 solver failed with exit code %1%2").arg(exitCode).arg(
            errors.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + errors));

    QFile out(owned->output);
    if (!out.open(QIODevice::ReadOnly))
        return fail(tr("The NEC-2 solver left no output: %1").arg(out.errorString()));
    const QByteArray text = out.readAll();
    out.close();
    // The files are removed only once the output has been read.
    QFile::remove(owned->input);
    QFile::remove(owned->output);
    std::vector<NecPoint> points;
    try {
        points = parseNecOutput(std::string_view(text.constData(), std::size_t(text.size())), owned->averageGain);
    } catch (const NecOutputError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    // The answers are matched by position, so the count must be exactly the count asked for.
    if (points.size() != owned->frequencies.size())
        return fail(tr("The NEC-2 solver gave %1 results for %2 frequencies.")
                        .arg(points.size())
                        .arg(owned->frequencies.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::abs(points[i].frequencyMHz - owned->frequencies[i]) > 1e-4 * owned->frequencies[i])
            return fail(tr("The NEC-2 solver answered %1 MHz where %2 MHz was asked.")
                            .arg(points[i].frequencyMHz)
                            .arg(owned->frequencies[i]));
    // The frequency as asked, not as printed to five digits.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].frequencyMHz = owned->frequencies[i];
    // The callback is moved out and the next job started before it runs, so the callback may
    // submit, withdraw or cancel freely; owned dies when this returns.
    const Done done = std::move(owned->done);
    startNext();
    done(points);
}

} // namespace electrical
