#pragma once
// nec2c as a pool of processes: decks go in, the figures they solve come
// back through the callback given with each deck, as each process ends. At
// most `limit` processes run at once; the rest wait their turn. Everything
// runs on the caller's thread through QProcess's signals.

#include "NecOutput.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace electrical {

class NecRunner : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const std::vector<NecPoint> &)>;

    explicit NecRunner(QObject *parent = nullptr);
    ~NecRunner() override;

    void setProgram(const QString &program);
    QString program() const;
    void setLimit(int limit);
    int limit() const;

    // Queues a deck that solves `frequencies` (MHz, in order); done gets
    // their figures. A deck whose output does not hold exactly those
    // frequencies, a process that fails or is killed, ends every job with
    // failed(). Returns the job's number, for withdraw().
    int submit(std::string deck, std::vector<double> frequencies, bool averageGain, Done done);

    // Drops a job whose figures are no longer wanted: out of the queue, or
    // its process killed, so that its core goes to the next; its callback
    // never runs. A job that has ended already is left alone.
    void withdraw(int job);

    // Kills every running process and forgets the queue; no callback of a
    // job submitted before runs afterwards.
    void cancel();
    int pending() const; // queued and running

    // Paused, the running processes are stopped where they are and none
    // starts; resumed, they go on. The runner pauses itself while a person
    // works in one of the program's windows (UserActivity).
    void setPaused(bool paused);
    bool paused() const;

signals:
    void failed(const QString &message);

private:
    struct Job;
    void startNext();
    void stop(Job &job);
    void jobEnded(Job *job, int exitCode, bool crashed);
    void fail(const QString &message);

    struct State;
    std::unique_ptr<State> d;
};

} // namespace electrical
