#pragma once
// The program's one pool of solver processes: at most `limit` at once (one
// per core) over every analysis open. Each NecRunner queues its own jobs;
// whenever a process ends, the next runner in turn that has one waiting
// starts it, so that a second analysis gets its share from its first job
// on rather than after the whole sweep of the first. A process counts
// until it has been reaped, killed ones too.

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace electrical {

class SolverProcess;
class SolverQueue;

class SolverPool : public QObject {
    Q_OBJECT
public:
    // The application's pool, made on first use.
    static SolverPool &instance();
    ~SolverPool() override;

    void setLimit(int limit);
    int limit() const { return m_limit; }
    int running() const { return int(m_processes.size()); }

    // Starts a solver; `ended` runs once it has been reaped, unless it was
    // released before. Throws SolverStartError.
    SolverProcess *launch(const QString &program, const std::string &deck, std::function<void()> ended);
    // Kills the process's group without waiting; its `ended` never runs,
    // and the object goes once the process has been reaped.
    void release(SolverProcess *process);

    // A queue takes turns from join() to leave(); wake() after it has
    // queued work or may start again.
    void join(SolverQueue *queue);
    void leave(SolverQueue *queue);
    void wake();

private:
    explicit SolverPool(QObject *parent);
    void processEnded(SolverProcess *process);

    struct Entry {
        SolverProcess *process;
        std::function<void()> ended;
    };
    std::vector<Entry> m_processes;
    std::vector<SolverQueue *> m_queues;
    std::size_t m_turn = 0;
    int m_limit;
    bool m_dispatching = false, m_again = false;
};

} // namespace electrical
