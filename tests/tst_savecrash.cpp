// A rewrite in place killed (SIGKILL) at each of its steps. Whatever the
// moment, the old list is in the file, or the new list is, or the old one
// lies complete in a copy in the temporary folder whose name says whose it
// is. A file with a second name is what makes the save write in place.

#include "TextFile.h"

#include <QtTest>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each value but Never is the step after which the child kills itself, in the order the save
// reaches them; Never lets the save finish.
enum class KillAt { CopyNamed, CopyOnDisk, Opened, HalfWritten, Written, Flushed, Closed, CopyRemoved, Never };

// Builds count CRLF lines; numberedLines("previous ", 2) gives "previous 0;0.5\r\nprevious
// 1;1.5\r\n".
QByteArray numberedLines(const char *word, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += word + QByteArray::number(i) + ";" + QByteArray::number(i % 977) + ".5\r\n";
    return bytes;
}

// These are 20000 lines against 9000 with different words, so a file cut off or mixed part way
// equals neither list.
const QByteArray previous = numberedLines("previous ", 20000);
const QByteArray fresh = numberedLines("", 9000);

// A file that will not open reads as a marker matching neither list, so it counts as not safe.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Ends the process the way a crash or `kill -9` does, at one chosen moment.
class KillingSteps : public SaveSteps {
public:
    KillingSteps(const QString &path, KillAt at) : SaveSteps(path), m_at(at) {}

    // The real step runs first and the kill comes after it, so a kill at Opened, Written, Flushed
    // or Closed follows that step's effect.
    int open() override { return then(SaveSteps::open(), KillAt::Opened); }
    int write(const QByteArray &bytes) override
    {
        // Only the first half reaches the file, and the process dies before the step returns.
        if (m_at == KillAt::HalfWritten) {
            SaveSteps::write(bytes.left(bytes.size() / 2));
            die();
        }
        return then(SaveSteps::write(bytes), KillAt::Written);
    }
    int flush() override { return then(SaveSteps::flush(), KillAt::Flushed); }
    int commit() override { return then(SaveSteps::commit(), KillAt::Closed); }
    // The save's notices about its copy map onto the matching moments; the result of then is not
    // used here.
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
        }
    }

private:
    int then(int result, KillAt at)
    {
        if (at == m_at)
            die();
        return result;
    }
    // SIGKILL skips destructors, atexit handlers and buffer flushing, as a crash does; _Exit keeps
    // the function from returning if kill ever does.
    [[noreturn]] static void die()
    {
        ::kill(::getpid(), SIGKILL);
        std::_Exit(99);
    }

    KillAt m_at;
};

} // namespace

Q_DECLARE_METATYPE(KillAt)

class TstSaveCrash : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void killedAtEveryStep_data();
    void killedAtEveryStep();

private:
    QStringList m_table;
};

// TMPDIR points into a folder that is removed with each row's QTemporaryDir, so it is cleared
// before the next row.
void TstSaveCrash::cleanup()
{
    qunsetenv("TMPDIR");
}

void TstSaveCrash::cleanupTestCase()
{
    std::printf("\n%-40s | %-8s | %-20s | %-36s | %s\n", "killed at", "process", "file holds",
                "in the temporary folder", "old list safe");
    for (const QString &row : std::as_const(m_table))
        std::printf("%s\n", qPrintable(row));
    std::fflush(stdout);
}

void TstSaveCrash::killedAtEveryStep_data()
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
    QTest::newRow("not killed") << KillAt::Never;
}

void TstSaveCrash::killedAtEveryStep()
{
    QFETCH(KillAt, at);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString temp = dir.filePath(QStringLiteral("temp"));
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    // The hard link below gives the file this second name; both names share one inode, so the
    // final check that it reads the same bytes shows the rewrite stayed in place.
    const QString other = dir.filePath(QStringLiteral("other name.txt"));
    QVERIFY(QDir().mkdir(temp));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(previous) == previous.size());
    }
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    // The save puts its copy under TMPDIR, so the parent can list exactly what the child left in
    // `temp`.
    qputenv("TMPDIR", QFile::encodeName(temp));

    // Only the child saves and dies; it leaves by _Exit, with 3 on an exception and 0 on success,
    // so no test-framework cleanup runs in it.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        KillingSteps steps(path, at);
        try {
            writeFileBytes(path, fresh, steps);
        } catch (...) {
            std::_Exit(3);
        }
        std::_Exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;

    const QByteArray now = contents(path);
    const QString holds = now == previous ? QStringLiteral("old list")
        : now == fresh                    ? QStringLiteral("new list")
                                          : QStringLiteral("%1 other bytes").arg(now.size());
    // The copy's name is the file's absolute path with "%" and "/" escaped.
    QString described = path;
    // "%" is escaped before "/" so that the "%" of "%2F" is not escaped again: "/t/a%b" becomes
    // "%2Ft%2Fa%25b".
    described.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('/'), QLatin1String("%2F"));
    const QStringList left = QDir(temp).entryList(QDir::Files | QDir::Hidden);
    QString copyHolds = QStringLiteral("nothing");
    bool oldInCopy = false;
    // copyHolds keeps only the last file's description, which is enough because at most one may
    // remain; oldInCopy needs the fixed prefix, the escaped path and a dash, plus the exact old
    // list.
    for (const QString &name : left) {
        const QByteArray bytes = contents(temp + QLatin1Char('/') + name);
        const bool named = name.startsWith(QLatin1String("nevik-previous-") + described + QLatin1Char('-'));
        oldInCopy = oldInCopy || (named && bytes == previous);
        copyHolds = QStringLiteral("%1copy of %2 bytes%3")
                        .arg(named ? QString() : QStringLiteral("unnamed "))
                        .arg(bytes.size())
                        .arg(bytes == previous ? QStringLiteral(", the old list") : QString());
    }
    const bool safe = now == previous || now == fresh || oldInCopy;
    m_table << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                   .arg(QString::fromLatin1(QTest::currentDataTag()), -40)
                   .arg(killed ? QStringLiteral("killed") : finished ? QStringLiteral("finished") : QStringLiteral("failed"), -8)
                   .arg(holds, -20)
                   .arg(copyHolds, -36)
                   .arg(safe ? QStringLiteral("yes") : QStringLiteral("NO"));

    // Every row but Never must end by SIGKILL, which shows the save reached its step; Never must
    // exit with 0.
    QVERIFY2(at == KillAt::Never ? finished : killed, "the save did not reach the moment of the kill");
    QVERIFY2(safe, qPrintable(QStringLiteral("the file holds %1 and the temporary folder %2").arg(holds, copyHolds)));
    QVERIFY2(left.size() <= 1, qPrintable(left.join(QLatin1String(", "))));
    QCOMPARE(contents(other), now);
    // After the copy is removed, or when there was no kill, the new list is in place and nothing
    // is left in the folder.
    if (at == KillAt::Never || at == KillAt::CopyRemoved) {
        QCOMPARE(now, fresh);
        QCOMPARE(left, QStringList());
    }
}

QTEST_GUILESS_MAIN(TstSaveCrash)
#include "tst_savecrash.moc"
