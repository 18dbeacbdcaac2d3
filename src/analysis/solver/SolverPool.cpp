/*
 * One pool per application, kept as a direct child of the QCoreApplication, or a function-local
 * static when there is none. Every launched process stays in m_processes, and so counts towards
 * the limit, until it is reaped, even after release(). wake() hands each free slot to the joined
 * queues in turn through startOne, starting after the queue that started last. A dispatch flag
 * keeps re-entered wakes from nesting.
 */
#include "SolverPool.h"

#include "SolverProcess.h"
#include "SolverQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace electrical {

SolverPool &SolverPool::instance()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        auto *pool = app->findChild<SolverPool *>(QString(), Qt::FindDirectChildrenOnly);
        // Parented to the application, so later calls find it here and the application deletes it.
        return pool ? *pool : *new SolverPool(app);
    }
    static SolverPool alone(nullptr);
    return alone;
}

SolverPool::SolverPool(QObject *parent) : QObject(parent), m_limit(std::max(1, QThread::idealThreadCount())) {}

SolverPool::~SolverPool()
{
    // The program ends: every group is killed, none waited for.
    for (const Entry &e : m_processes)
        delete e.process;
}

void SolverPool::setLimit(int limit)
{
    m_limit = std::max(1, limit);
    // A raised limit starts waiting jobs at once.
    wake();
}

SolverProcess *SolverPool::launch(const QString &program, const std::string &deck, std::function<void()> ended)
{
    auto *process = new SolverProcess(program, deck, this);
    m_processes.push_back({process, std::move(ended)});
    connect(process, &SolverProcess::ended, this, [this, process] { processEnded(process); });
    return process;
}

void SolverPool::release(SolverProcess *process)
{
    const auto it = std::find_if(m_processes.begin(), m_processes.end(),
                                 [process](const Entry &e) { return e.process == process; });
    if (it == m_processes.end())
        return;
    // The entry stays, so the killed process still counts towards the limit until its ended
    // signal.
    it->ended = nullptr;
    process->kill();
}

void SolverPool::processEnded(SolverProcess *process)
{
    const auto it = std::find_if(m_processes.begin(), m_processes.end(),
                                 [process](const Entry &e) { return e.process == process; });
    if (it == m_processes.end())
        return;
    // The entry is erased before the callback runs, so running() already leaves it out and a new
    // start from inside the callback finds the slot free.
    const std::function<void()> ended = std::move(it->ended);
    m_processes.erase(it);
    // Its owner reads its output first; deleted later, as this runs inside
    // one of its signals.
    process->deleteLater();
    if (ended)
        ended();
    wake();
}

void SolverPool::join(SolverQueue *queue)
{
    if (std::find(m_queues.begin(), m_queues.end(), queue) == m_queues.end())
        m_queues.push_back(queue);
}

void SolverPool::leave(SolverQueue *queue)
{
    const auto it = std::find(m_queues.begin(), m_queues.end(), queue);
    if (it == m_queues.end())
        return;
    // Keeps m_turn on the same next queue: with m_turn 2, removing queue 0 makes it 1.
    if (std::size_t(it - m_queues.begin()) < m_turn)
        --m_turn;
    m_queues.erase(it);
}

void SolverPool::wake()
{
    // A start may fail, and the failure start or withdraw other jobs: one
    // pass at a time, run again if asked meanwhile.
    if (m_dispatching) {
        m_again = true;
        return;
    }
    m_dispatching = true;
    do {
        m_again = false;
        while (running() < m_limit && !m_queues.empty()) {
            bool started = false;
            for (std::size_t k = 0; k < m_queues.size() && !started; ++k) {
                // With three queues and m_turn 2, the order tried is 2, 0, 1; m_turn may equal the
                // size after the line below, and the modulo wraps it.
                const std::size_t at = (m_turn + k) % m_queues.size();
                if (m_queues[at]->startOne()) {
                    m_turn = at + 1;
                    started = true;
                }
            }
            if (!started)
                break;
        }
    } while (m_again);
    m_dispatching = false;
}

} // namespace electrical
