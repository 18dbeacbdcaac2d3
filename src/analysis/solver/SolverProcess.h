#pragma once
// One run of the solver as a child process: its deck, its output and its
// error text in memory files handed to it as /dev/fd/N, so that nothing is
// left on disk even when the program is killed outright. The child leads a
// process group of its own, and every signal goes to the whole group, so
// that whatever the solver starts stops and ends with it. Nothing here
// waits for the child: its end arrives as ended(), once the event loop has
// reaped it.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <exception>
#include <string>

class QSocketNotifier;
class QTimer;

namespace electrical {

class SolverProcess : public QObject {
    Q_OBJECT
public:
    // Starts `program` (a path, or a name looked up on PATH) with
    // "-i <deck> -o <output>". Throws SolverStartError when it cannot.
    SolverProcess(const QString &program, const std::string &deck, QObject *parent = nullptr);
    // Ends the group if it is still there; never waits.
    ~SolverProcess() override;

    qint64 processId() const { return m_pid; }

    // Ends the whole group at once; ended() follows from the event loop.
    void kill();
    // Stops or continues the whole group where it is.
    void setStopped(bool stopped);

    // Once ended: how.
    bool killedBySignal() const { return m_signal != 0; }
    int exitCode() const { return m_exitCode; }
    QByteArray output() const;
    QByteArray errors() const; // the first few kilobytes of it

signals:
    void ended();

private:
    void reap();
    void signalGroup(int signal);
    void closeFiles();

    qint64 m_pid = 0;
    int m_pidfd = -1;
    int m_deck = -1, m_output = -1, m_errors = -1;
    bool m_reaped = false;
    int m_signal = 0, m_exitCode = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_poll = nullptr; // where the kernel gives no process descriptor
};

class SolverStartError : public std::exception {
public:
    // ofProgram: the program itself could not be run (rather than this
    // program lacking what it needs to start it).
    explicit SolverStartError(QString reason, bool ofProgram = true)
        : m_reason(std::move(reason)), m_ofProgram(ofProgram)
    {}
    const char *what() const noexcept override { return "the solver could not be started"; }
    const QString &reason() const { return m_reason; }
    bool ofProgram() const { return m_ofProgram; }

private:
    QString m_reason;
    bool m_ofProgram;
};

} // namespace electrical
