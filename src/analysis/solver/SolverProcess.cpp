#include "SolverProcess.h"

#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <vector>

extern char **environ;

namespace electrical {

namespace {

constexpr qint64 MostErrorBytes = 4096;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A memory file with `bytes` in it, or -1 with errno set.
int memoryFile(const char *name, const std::string &bytes)
{
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            errno = error;
            return -1;
        }
        done += std::size_t(n);
    }
    return fd;
}

QByteArray readAll(int fd, qint64 most)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, most)), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, std::size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

SolverProcess::SolverProcess(const QString &program, const std::string &deck, QObject *parent) : QObject(parent)
{
    const QString path =
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        throw SolverStartError(systemError(ENOENT));
    m_deck = memoryFile("nec2c-deck", deck);
    m_output = m_deck < 0 ? -1 : memoryFile("nec2c-output", {});
    m_errors = m_output < 0 ? -1 : memoryFile("nec2c-errors", {});
    const int nothing = m_errors < 0 ? -1 : ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int report[2] = {-1, -1};
    if (nothing < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        if (nothing >= 0)
            ::close(nothing);
        closeFiles();
        throw SolverStartError(QStringLiteral("no memory file for its deck: %1").arg(systemError(error)), false);
    }

    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in a copy of a threaded program.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray in = "/dev/fd/" + QByteArray::number(m_deck), out = "/dev/fd/" + QByteArray::number(m_output);
    char *argv[] = {const_cast<char *>(file.constData()), const_cast<char *>("-i"), const_cast<char *>(in.constData()),
                    const_cast<char *>("-o"), const_cast<char *>(out.constData()), nullptr};
    const pid_t self = ::getpid();
    const int deckFd = m_deck, outputFd = m_output, errorsFd = m_errors;

    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so that a signal to it reaches whatever the
        // solver starts; and no solver outlives the program, even one that
        // dies without a word while its solvers stand still.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(nothing, 0);
        ::dup2(nothing, 1);
        ::dup2(errorsFd, 2);
        for (int fd : {deckFd, outputFd})
            ::fcntl(fd, F_SETFD, 0);
        ::execve(argv[0], argv, environ);
        const int error = errno;
        [[maybe_unused]] const ssize_t told = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    const int forkError = errno;
    ::close(report[1]);
    ::close(nothing);
    if (pid < 0) {
        ::close(report[0]);
        closeFiles();
        throw SolverStartError(QStringLiteral("no new process: %1").arg(systemError(forkError)), false);
    }
    m_pid = pid;
    // Also from here, so that the group exists before any signal is sent
    // to it; refused once the child has run the solver, which is as good.
    ::setpgid(pid, pid);
    // The pipe closes as the solver starts, or says why it did not.
    int error = 0;
    ssize_t n;
    do
        n = ::read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == sizeof error) {
        int status = 0;
        ::waitpid(pid, &status, 0); // it has exited already
        m_reaped = true;
        closeFiles();
        throw SolverStartError(systemError(error));
    }
    // The solvers take every core; at a lower priority they leave the
    // window's own thread its turn whenever it has work. A refused change
    // of priority leaves the solver as it was: nothing to report.
    [[maybe_unused]] const int lowered = ::setpriority(PRIO_PROCESS, id_t(pid), 10);

    // Called directly: Debian 12's header declares the wrapper without C
    // linkage.
    m_pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (m_pidfd >= 0) {
        m_notifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SolverProcess::reap);
    } else {
        m_poll = new QTimer(this);
        m_poll->setInterval(20);
        connect(m_poll, &QTimer::timeout, this, &SolverProcess::reap);
        m_poll->start();
    }
}

SolverProcess::~SolverProcess()
{
    delete m_notifier; // before its descriptor closes
    if (!m_reaped && m_pid > 0) {
        signalGroup(SIGKILL);
        // Reaped now if it has gone already; else, at the program's end
        // only, the system reaps it once this program has gone.
        int status = 0;
        ::waitpid(pid_t(m_pid), &status, WNOHANG);
    }
    closeFiles();
}

void SolverProcess::closeFiles()
{
    for (int *fd : {&m_pidfd, &m_deck, &m_output, &m_errors})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void SolverProcess::signalGroup(int signal)
{
    // Only while the leader is unreaped: until then its number, and so the
    // group's, cannot go to another process.
    if (!m_reaped && m_pid > 0)
        ::killpg(pid_t(m_pid), signal);
}

void SolverProcess::kill() { signalGroup(SIGKILL); }

void SolverProcess::setStopped(bool stopped) { signalGroup(stopped ? SIGSTOP : SIGCONT); }

void SolverProcess::reap()
{
    if (m_reaped)
        return;
    siginfo_t info{};
    int seen;
    do
        seen = ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
    while (seen < 0 && errno == EINTR);
    if (seen == 0 && info.si_pid == 0)
        return; // not yet
    // Whatever the solver left running in its group goes with it: the
    // group is still ours while its leader waits here to be reaped.
    signalGroup(SIGKILL);
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(pid_t(m_pid), &status, 0);
    while (got < 0 && errno == EINTR);
    if (got == pid_t(m_pid) && WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    else
        m_signal = got == pid_t(m_pid) && WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
    m_reaped = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_poll)
        m_poll->stop();
    emit ended();
}

QByteArray SolverProcess::output() const { return readAll(m_output, std::numeric_limits<qint64>::max()); }
QByteArray SolverProcess::errors() const { return readAll(m_errors, MostErrorBytes); }

} // namespace electrical
