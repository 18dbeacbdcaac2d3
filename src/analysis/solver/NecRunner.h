#pragma once
// One analysis's share of the program's solvers (SolverPool): decks go in,
// the figures they solve come back through the callback given with each
// deck, as each process ends. At most `limit` of this runner's processes
// run at once, and together with every other runner's at most the pool's
// limit; the rest wait their turn. Everything runs on the caller's thread,
// and nothing waits for a process: stopping one kills its group and lets
// the pool reap it later.
//
// A solver killed or crashed, or one that leaves no output, is run once
// more; one that says nothing for far longer than its deck can take is
// stopped. Either way the job is then lost: its `lost` callback hears why,
// or, without one, failed() ends every job.

#include "NecOutput.h"
#include "SolverQueue.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace electrical {

class SolverPool;

class NecRunner : public QObject, private SolverQueue {
    Q_OBJECT
public:
    using Done = std::function<void(const std::vector<NecPoint> &)>;
    using Lost = std::function<void(const QString &message)>;

    explicit NecRunner(QObject *parent = nullptr);
    ~NecRunner() override;

    void setProgram(const QString &program);
    QString program() const;
    void setLimit(int limit);
    int limit() const;

    // Queues a deck that solves `frequencies` (MHz, in order); done gets
    // their figures. A deck whose output does not hold exactly those
    // frequencies, or a solver that fails, loses the job (see above).
    // Returns the job's number, for withdraw().
    int submit(std::string deck, std::vector<double> frequencies, bool averageGain, Done done, Lost lost = {});

    // Drops a job whose figures are no longer wanted: out of the queue, or
    // its process killed, so that its core goes to the next; its callbacks
    // never run. A job that has ended already is left alone.
    void withdraw(int job);

    // Kills every running process and forgets the queue; no callback of a
    // job submitted before runs afterwards.
    void cancel();
    int pending() const; // queued and running

    // Paused, the running processes are stopped where they are and none
    // starts; resumed, they go on. The runner pauses itself while a person
    // works in one of the program's windows (UserActivity). Paused time
    // does not count towards a solver's time.
    void setPaused(bool paused);
    bool paused() const;

    // A solver that runs for longer than this, for a deck of `segments`
    // solving `frequencies`, has hung: many times what a slow machine
    // takes. Scaled by setPatience() (1 unless set; the tests shorten it).
    static double hangSeconds(int segments, int frequencies);
    void setPatience(double scale);

signals:
    void failed(const QString &message);

private:
    struct Job;
    bool startOne() override; // at the pool's turn
    void jobEnded(Job *job);
    void hung(Job *job);
    void lose(std::unique_ptr<Job> job, const QString &message);
    void stop(Job &job);
    void fail(const QString &message);
    std::unique_ptr<Job> takeRunning(Job *job);

    struct State;
    std::unique_ptr<State> d;
    QPointer<SolverPool> m_pool;
};

} // namespace electrical
