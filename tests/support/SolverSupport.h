#pragma once
// For the tests of the solver's processes: stand-in solvers, what /proc
// says of a process, and a watch on Qt's warning of a process object
// destroyed while its process still runs.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <utility>
#include <vector>

namespace solversupport {

// A stand-in for nec2c: a shell script with this body, in `dir`.
inline QString script(const QTemporaryDir &dir, const QByteArray &body, const QString &name = "fake-nec2c")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The state letter /proc gives a process ("T" stopped, "Z" a zombie), or
// a null character when there is no such process.
inline QChar processState(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromLatin1(stat.readAll());
    const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
    return close < 0 || close + 2 >= line.size() ? QChar() : line.at(close + 2);
}

inline bool gone(int pid)
{
    const QChar s = processState(pid);
    return s.isNull() || s == QLatin1Char('Z');
}

// The processes named nec2c whose parent is `parent`, zombies too, each
// with the state letter /proc gives it.
inline std::vector<std::pair<int, QChar>> solverStates(qint64 parent = ::getpid())
{
    std::vector<std::pair<int, QChar>> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const QStringList fields = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (line.contains(QStringLiteral("(nec2c)")) && fields.size() > 1 && fields[1].toLongLong() == parent)
            found.emplace_back(pid, fields[0].isEmpty() ? QChar() : fields[0].at(0));
    }
    return found;
}

// The live ones.
inline std::vector<int> solverChildren(qint64 parent = ::getpid())
{
    std::vector<int> found;
    for (const auto &[pid, state] : solverStates(parent))
        if (state != QLatin1Char('Z'))
            found.push_back(pid);
    return found;
}

// The numbers a stand-in wrote to a file, one a line.
inline std::vector<int> pidsIn(const QString &path)
{
    std::vector<int> pids;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (const int pid = line.trimmed().toInt(); pid > 0)
                pids.push_back(pid);
    return pids;
}

// Counts Qt's "Destroyed while process ... is still running" warnings, the
// sign of a process object given up while its process ran: the test that
// installs this fails on any.
class DestroyedWhileRunning {
public:
    static void install()
    {
        previous() = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &m) {
            if (m.contains(QLatin1String("Destroyed while process")))
                ++count();
            if (previous())
                previous()(type, context, m);
        });
    }
    static int &count()
    {
        static int n = 0;
        return n;
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

} // namespace solversupport
