// A rewrite in place killed (SIGKILL) at each of its steps. Whatever the
// moment, the old list is in the file, or the new list is, or the old one
// lies complete in a copy in the temporary folder whose name says whose it
// is. A file with a second name is what makes the save write in place.

#include "SaveHelper.h"
#include "TextFile.h"

#include <QtTest>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The moments at which the child kills itself, in the order a save in place reaches them; the last
// two let the save end by itself, the second with a write that fails.
enum class KillAt {
    CopyNamed,
    CopyOnDisk,
    Opened,
    HalfWritten,
    Written,
    Flushed,
    Closed,
    CopyRemoved,
    Restoring, // after a write that failed
    Never,
    NeverButTheWriteFails,
};

QByteArray numberedLines(const char *word, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += word + QByteArray::number(i) + ";" + QByteArray::number(i % 977) + ".5\r\n";
    return bytes;
}

// At 20000 and 9000 lines the two lists differ in length and in every line, so a file cut short or
// holding parts of both equals neither.
const QByteArray previous = numberedLines("previous ", 20000);
const QByteArray fresh = numberedLines("", 9000);

QByteArray contents(const QString &path)
{
    QFile f(path);
    // The marker equals neither list, so an unreadable file is reported as holding other bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Ends the process the way a crash or `kill -9` does, at one chosen moment.
class KillingSteps : public SaveSteps {
public:
    KillingSteps(const QString &path, KillAt at) : SaveSteps(path), m_at(at) {}

    int open() override { return then(SaveSteps::open(), KillAt::Opened); }
    int write(const QByteArray &bytes) override
    {
        // In these three modes only the first half of the new list reaches the file and the step
        // reports ENOSPC, so the saver takes its failure path; for Restoring the kill waits for
        // that path's Moment.
        if (m_at == KillAt::HalfWritten || m_at == KillAt::Restoring || m_at == KillAt::NeverButTheWriteFails) {
            SaveSteps::write(bytes.left(bytes.size() / 2));
            if (m_at == KillAt::HalfWritten)
                die();
            return ENOSPC;
        }
        return then(SaveSteps::write(bytes), KillAt::Written);
    }
    int flush() override { return then(SaveSteps::flush(), KillAt::Flushed); }
    int commit() override { return then(SaveSteps::commit(), KillAt::Closed); }
    // Moments the saver reports between its overridden steps; each kills on the KillAt of the same
    // name.
    void reached(Moment moment) override
    {
        switch (moment) {
        case Moment::CopyNamed:
            then(0, KillAt::CopyNamed);
            break;
        case Moment::CopyOnDisk:
            then(0, KillAt::CopyOnDisk);
            break;
        case Moment::CopyRemoved:
            then(0, KillAt::CopyRemoved);
            break;
        case Moment::Restoring:
            then(0, KillAt::Restoring);
            break;
        }
    }

private:
    // The real step has already run, so a kill here lands between it and the next step; otherwise
    // its result passes through unchanged.
    int then(int result, KillAt at)
    {
        if (at == m_at)
            die();
        return result;
    }
    [[noreturn]] static void die()
    {
        ::kill(::getpid(), SIGKILL);
        // Keeps the noreturn promise should kill return before the signal lands; _Exit too skips
        // all clean-up.
        std::_Exit(99);
    }

    KillAt m_at;
};

constexpr char helperTarget[] = "NEVIK_SAVECRASH_TARGET";

// This program run again under strace: one plain save of `fresh` to the
// target named in the environment.
const bool helperMode = runAsSaveHelper(helperTarget, fresh, OtherFaults::Refuse);

// Makes `path` in `dir` hold the old list under a second name too, `other`,
// so that a save rewrites it in place, and makes `temp` an empty folder for
// the copy of its bytes. The caller stops when a step failed.
void makeLinkedList(const QTemporaryDir &dir, const QString &temp, const QString &path, const QString &other)
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkdir(temp));
    {
        QFile f(path);
        // The block closes the QFile, so the old list is complete before the second name is
        // linked.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(previous) == previous.size());
    }
    // Both names now share one inode, so `other` shows whatever the save leaves in `path`.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
}

// One system call of an strace log: "<pid> name(args) = result".
struct Call {
    QString name;
    QString args;
    long result = -1;
};

QList<Call> callsIn(const QString &log)
{
    // strace -f puts the pid first, and (.*) is greedy up to the last ")" before " = ". With no
    // end anchor a failing call such as "= -1 ENOENT (...)" still matches with result -1; a line
    // with no result, such as an unfinished call, is dropped.
    static const QRegularExpression line(QStringLiteral("^\\d+\\s+(\\w+)\\((.*)\\)\\s+=\\s+(-?\\d+)"));
    QList<Call> calls;
    for (const QString &text : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            calls.append({m.captured(1), m.captured(2), m.captured(3).toLong()});
    }
    return calls;
}

} // namespace

// Lets the data table and QFETCH carry KillAt.
Q_DECLARE_METATYPE(KillAt)

class TstInPlace : public QObject {
    Q_OBJECT

private slots:
    // runAsSaveHelper ran before main; in the test run proper it must have found no helper target.
    void initTestCase() { QVERIFY(!helperMode); }
    void cleanup();
    void cleanupTestCase();
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void flushedInOrder();

private:
    // One row per data row of killedAtEveryStep, printed when the whole test case ends.
    QStringList m_table;
};

void TstInPlace::cleanup()
{
    // killedAtEveryStep sets TMPDIR in this process; unsetting it keeps the next test from
    // inheriting that folder.
    qunsetenv("TMPDIR");
}

void TstInPlace::cleanupTestCase()
{
    std::printf("\n%-42s | %-8s | %-20s | %-36s | %s\n", "killed at", "process", "file holds",
                "in the temporary folder", "old list safe");
    for (const QString &row : std::as_const(m_table))
        std::printf("%s\n", qPrintable(row));
    std::fflush(stdout);
}

void TstInPlace::killedAtEveryStep_data()
{
    QTest::addColumn<KillAt>("at");
    QTest::newRow("copy named, nothing copied yet") << KillAt::CopyNamed;
    QTest::newRow("copy complete and flushed") << KillAt::CopyOnDisk;
    QTest::newRow("file opened and emptied") << KillAt::Opened;
    QTest::newRow("half the new list written") << KillAt::HalfWritten;
    QTest::newRow("new list written, not flushed") << KillAt::Written;
    QTest::newRow("new list flushed") << KillAt::Flushed;
    QTest::newRow("file closed, copy not yet removed") << KillAt::Closed;
    QTest::newRow("copy removed") << KillAt::CopyRemoved;
    QTest::newRow("a failed write, putting the old list back") << KillAt::Restoring;
    QTest::newRow("not killed") << KillAt::Never;
    QTest::newRow("not killed, the write fails") << KillAt::NeverButTheWriteFails;
}

void TstInPlace::killedAtEveryStep()
{
    QFETCH(KillAt, at);
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("temp"));
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    const QString other = dir.filePath(QStringLiteral("other name.txt"));
    makeLinkedList(dir, temp, path, other);
    if (QTest::currentTestFailed())
        return;
    // The saver puts its copy under TMPDIR, which the forked child inherits, so the copy lands in
    // `temp` where it is looked for below.
    qputenv("TMPDIR", QFile::encodeName(temp));

    // Only the child saves and dies; the parent reads what it left. Its end tells the outcome:
    // SIGKILL, exit 0 after a save, or exit 3 after any exception.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        KillingSteps steps(path, at);
        try {
            writeFileBytes(path, fresh, steps);
        } catch (...) {
            std::_Exit(3);
        }
        // _Exit skips the static destructors and atexit handlers that belong to the parent's test
        // run.
        std::_Exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool failed = WIFEXITED(status) && WEXITSTATUS(status) == 3;

    const QByteArray now = contents(path);
    const QString holds = now == previous ? QStringLiteral("old list")
        : now == fresh                    ? QStringLiteral("new list")
                                          : QStringLiteral("%1 other bytes").arg(now.size());
    // The copy's name is the file's absolute path with "%" and "/" escaped.
    QString described = path;
    // "%" goes first so the "%2F" written next is not escaped again; "/tmp/a%b" becomes
    // "%2Ftmp%2Fa%25b".
    described.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('/'), QLatin1String("%2F"));
    const QStringList left = QDir(temp).entryList(QDir::Files | QDir::Hidden);
    QString copyHolds = QStringLiteral("nothing");
    bool oldInCopy = false;
    for (const QString &name : left) {
        const QByteArray bytes = contents(temp + QLatin1Char('/') + name);
        // A copy counts as this file's only if its name carries the prefix, this file's escaped
        // path and a "-".
        const bool named = name.startsWith(QLatin1String("nevik-previous-") + described + QLatin1Char('-'));
        oldInCopy = oldInCopy || (named && bytes == previous);
        // Describes the last entry only; more than one entry fails the check on `left` below.
        copyHolds = QStringLiteral("%1copy of %2 bytes%3")
                        .arg(named ? QString() : QStringLiteral("unnamed "))
                        .arg(bytes.size())
                        .arg(bytes == previous ? QStringLiteral(", the old list") : QString());
    }
    const bool safe = now == previous || now == fresh || oldInCopy;
    // A negative field width pads on the right, lining each column up under the header.
    m_table << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                   .arg(QString::fromLatin1(QTest::currentDataTag()), -42)
                   .arg(killed     ? QStringLiteral("killed")
                            : finished ? QStringLiteral("saved")
                            : failed   ? QStringLiteral("error")
                                       : QStringLiteral("?"),
                        -8)
                   .arg(holds, -20)
                   .arg(copyHolds, -36)
                   .arg(safe ? QStringLiteral("yes") : QStringLiteral("NO"));

    // Never must save, NeverButTheWriteFails must throw, and every other case must die by SIGKILL,
    // or the kill never came at its step.
    QVERIFY2(at == KillAt::Never ? finished : at == KillAt::NeverButTheWriteFails ? failed : killed,
             "the save did not reach the moment of the kill");
    QVERIFY2(safe, qPrintable(QStringLiteral("the file holds %1 and the temporary folder %2").arg(holds, copyHolds)));
    QVERIFY2(left.size() <= 1, qPrintable(left.join(QLatin1String(", "))));
    // A save that put a new file in place of `path` would leave `other` on the old inode with
    // different bytes.
    QCOMPARE(contents(other), now);
    // By CopyRemoved the new list is on disk and the copy gone, so nothing is left to recover.
    if (at == KillAt::Never || at == KillAt::CopyRemoved) {
        QCOMPARE(now, fresh);
        QCOMPARE(left, QStringList());
    }
    // A failed write that runs to its end puts the old list back and then removes the copy.
    if (at == KillAt::NeverButTheWriteFails) {
        QCOMPARE(now, previous);
        QCOMPARE(left, QStringList());
    }
}

// What the kills cannot show: that the disk, not only the page cache, has
// each piece before the next step starts. strace sees the order of the calls.
void TstInPlace::flushedInOrder()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("temp"));
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    const QString log = dir.filePath(QStringLiteral("strace.log"));
    makeLinkedList(dir, temp, path, path + QLatin1String(".2"));
    if (QTest::currentTestFailed())
        return;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(helperTarget), path);
    env.insert(QStringLiteral("TMPDIR"), temp);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -f follows the program's children and threads, -qq drops strace's own attach and exit
    // messages, -s 4096 keeps long path arguments whole for the contains() checks, -e limits the
    // log to opening, syncing, unlinking and closing, and -o sends it to `log`.
    p.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-s"), QStringLiteral("4096"),
                     QStringLiteral("-e"), QStringLiteral("trace=openat,open,fsync,fdatasync,unlink,unlinkat,close"),
                     QStringLiteral("-o"), log, QCoreApplication::applicationFilePath()});
    QVERIFY(p.waitForFinished(60000));
    // A failure that mentions ptrace means strace could not attach here, not that the save
    // misbehaved.
    if (p.exitCode() != 0 && p.readAll().contains("ptrace"))
        QSKIP("strace may not trace here (no ptrace)");
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(contents(path), fresh);

    QFile logFile(log);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QList<Call> calls = callsIn(QString::fromUtf8(logFile.readAll()));
    const QString quotedPath = QLatin1Char('"') + path + QLatin1Char('"');
    const QString quotedTemp = QLatin1Char('"') + temp + QLatin1Char('"');
    const auto find = [&](qsizetype from, auto &&matches) -> qsizetype {
        for (qsizetype i = from; i < calls.size(); ++i)
            if (matches(calls[i]))
                return i;
        return -1;
    };
    // A successful fsync or fdatasync whose only argument is `fd`; searching from the open that
    // returned it keeps an earlier use of the same number from counting.
    const auto fsyncOf = [](long fd) {
        return [fd](const Call &c) { return (c.name == QLatin1String("fsync") || c.name == QLatin1String("fdatasync"))
                                            && c.args == QString::number(fd) && c.result == 0; };
    };

    const qsizetype copyOpen = find(0, [&](const Call &c) {
        return c.name.startsWith(QLatin1String("open")) && c.args.contains(temp + QLatin1String("/nevik-previous-"))
            && c.args.contains(QLatin1String("O_CREAT")) && c.result >= 0;
    });
    QVERIFY2(copyOpen >= 0, "the copy is never created under its name");
    const qsizetype copySynced = find(copyOpen, fsyncOf(calls[copyOpen].result));
    // An fsync on the folder itself is what puts the copy's directory entry, not only its bytes,
    // on the disk.
    const qsizetype folderOpen = find(copyOpen, [&](const Call &c) {
        return c.name.startsWith(QLatin1String("open")) && c.args.contains(quotedTemp)
            && c.args.contains(QLatin1String("O_DIRECTORY")) && c.result >= 0;
    });
    QVERIFY2(folderOpen >= 0, "the temporary folder is never opened to be flushed");
    const qsizetype folderSynced = find(folderOpen, fsyncOf(calls[folderOpen].result));
    // The quotes pin the exact name, so the second name, ending ".2", cannot match.
    const qsizetype emptied = find(0, [&](const Call &c) {
        return c.name.startsWith(QLatin1String("open")) && c.args.contains(quotedPath)
            && c.args.contains(QLatin1String("O_TRUNC")) && c.result >= 0;
    });
    QVERIFY2(emptied >= 0, "the file is never opened to be rewritten");
    const qsizetype fileSynced = find(emptied, fsyncOf(calls[emptied].result));
    const qsizetype copyRemoved = find(0, [&](const Call &c) {
        return c.name.startsWith(QLatin1String("unlink")) && c.args.contains(temp + QLatin1String("/nevik-previous-"))
            && c.result == 0;
    });

    // A call that is missing, found as -1, fails the first comparison it appears in.
    QVERIFY2(copySynced > copyOpen, "the copy's bytes are never flushed");
    QVERIFY2(folderSynced > folderOpen, "the copy's name is never flushed");
    QVERIFY2(copySynced < emptied, "the file is emptied before its copy's bytes are on the disk");
    QVERIFY2(folderSynced < emptied, "the file is emptied before its copy's name is on the disk");
    QVERIFY2(fileSynced > emptied, "the new bytes are never flushed");
    QVERIFY2(copyRemoved > fileSynced, "the copy goes before the new bytes are on the disk");
}

// applicationFilePath needs a QCoreApplication, and nothing here needs a GUI.
QTEST_GUILESS_MAIN(TstInPlace)
#include "tst_inplace.moc"
