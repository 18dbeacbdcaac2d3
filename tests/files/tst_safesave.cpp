// Saving over a file keeps what belongs to the user: its owner, group and
// mode, every hard link's name, a symbolic link, and the old bytes when a
// write in place fails.

#include "SaveHelper.h"
#include "TextFile.h"

#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char helperTarget[] = "NEVIK_SAVEKEEPS_TARGET";
// Used as the owner and group of files that belong to neither root nor the test's own user.
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;
// fresh is longer than previous and differs from it, so a half-written file matches neither.
const QByteArray previous = "previous list\r\n1.0;2.0\r\n";
const QByteArray fresh = "X-value(cm);Y-value(cm)\r\n0.0;7.5\r\n1.0;7.5\r\n";

// This program run again as nobody: one save of `fresh` to the target named
// in the environment (see SaveHelper.h).
const bool helperMode = runAsSaveHelper(helperTarget, fresh, OtherFaults::Abort);

// Paths in the local 8-bit encoding the POSIX calls take.
QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }

bool makeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed stat leaves the zeroed struct, so a missing file shows inode 0 and no links.
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::stat(nameOf(path).constData(), &st);
    return st;
}

// Fails the write half-way through, as a full disk does.
class FailingWrite : public SaveSteps {
public:
    using SaveSteps::SaveSteps;
    // The file keeps the first half of fresh unless the saver puts the old bytes back.
    int write(const QByteArray &bytes) override
    {
        SaveSteps::write(bytes.left(bytes.size() / 2));
        return ENOSPC;
    }
};

// The FileWriteError text, or empty on success; any other exception passes through.
QString errorOf(const QString &path, SaveSteps *steps = nullptr)
{
    try {
        if (steps)
            writeFileBytes(path, fresh, *steps);
        else
            writeFileBytes(path, fresh);
    } catch (const FileWriteError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

class TstSafeSave : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keepsOwnerGroupAndMode_data();
    void keepsOwnerGroupAndMode();
    void keepsEveryHardLink_data();
    void keepsEveryHardLink();
    void failedWriteInPlace_data();
    void failedWriteInPlace();
    void symbolicLinkStays_data();
    void symbolicLinkStays();

private:
    // Saves `fresh` to `target`, as nobody when `unprivileged`; the error
    // text, empty on success.
    QString save(const QString &target, bool unprivileged);
    QString folderFor(bool unprivileged);

    QTemporaryDir *m_dir = nullptr;
};

void TstSafeSave::init()
{
    // A new folder for each test function and data row, deleted with its contents in cleanup.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TstSafeSave::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
    // failedWriteInPlace points TMPDIR at its own folder, which must not outlive that test.
    qunsetenv("TMPDIR");
}

QString TstSafeSave::folderFor(bool unprivileged)
{
    const QString folder = m_dir->filePath(QStringLiteral("folder"));
    QDir().mkdir(folder);
    if (unprivileged) {
        ::chmod(nameOf(m_dir->path()).constData(), 0755);
        if (::chown(nameOf(folder).constData(), nobody, nogroup) != 0)
            return QString();
    }
    return folder;
}

QString TstSafeSave::save(const QString &target, bool unprivileged)
{
    if (!unprivileged)
        return errorOf(target);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(helperTarget), target);
    QProcess p;
    p.setProcessEnvironment(env);
    // setpriv reruns this program with real and effective uid and gid 65534 and no supplementary
    // groups; the rerun reads its target from the environment and saves fresh there.
    p.start(QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
             QCoreApplication::applicationFilePath()});
    // A timeout or a crash gives a marker text, which never equals the empty success string.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("<helper did not finish>");
    if (p.exitCode() == 0)
        return QString();
    return QStringLiteral("<exit %1> %2%3")
        .arg(p.exitCode())
        .arg(QString::fromUtf8(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError()));
}

// Needs root for any file that is not the saver's own, and for setpriv.
static bool canRun(bool unprivileged)
{
    // Root can chown files to another user; the unprivileged rows also need setpriv on PATH.
    if (::geteuid() != 0)
        return false;
    return !unprivileged || !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

void TstSafeSave::keepsOwnerGroupAndMode_data()
{
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<uint>("uid");
    QTest::addColumn<uint>("gid");
    QTest::addColumn<uint>("mode");

    QTest::newRow("root saves over another user's file") << false << uint(nobody) << uint(nogroup) << 0640u;
    // 02664 carries the set-group-id bit, so the bits beyond the permission triplets are checked
    // too.
    QTest::newRow("root saves over a set-group-id file") << false << uint(nobody) << uint(nogroup) << 02664u;
    QTest::newRow("root saves over its own file") << false << 0u << 0u << 0600u;
    // The one row run through setpriv: nobody saves over its own file in a folder it owns.
    QTest::newRow("a user saves over their own file") << true << uint(nobody) << uint(nogroup) << 0604u;
}

void TstSafeSave::keepsOwnerGroupAndMode()
{
    QFETCH(bool, unprivileged);
    QFETCH(uint, uid);
    QFETCH(uint, gid);
    QFETCH(uint, mode);
    if (!canRun(unprivileged))
        QSKIP("needs root (and setpriv) to own files as another user");

    const QString folder = folderFor(unprivileged);
    QVERIFY(!folder.isEmpty());
    const QString path = folder + QStringLiteral("/list.txt");
    QVERIFY(makeFile(path, previous));
    QCOMPARE(::chown(nameOf(path).constData(), uid, gid), 0);
    QCOMPARE(::chmod(nameOf(path).constData(), mode), 0);
    const ino_t before = statOf(path).st_ino;

    QCOMPARE(save(path, unprivileged), QString());
    const struct stat st = statOf(path);
    QCOMPARE(contents(path), fresh);
    // With one name the file is replaced by a new inode, so its owner, group and mode match only
    // because the save set them on the new file.
    QVERIFY2(st.st_ino != before, "replaced all at once, not rewritten");
    QCOMPARE(uint(st.st_uid), uid);
    QCOMPARE(uint(st.st_gid), gid);
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
    QCOMPARE(uint(st.st_mode & 07777), mode);
}

void TstSafeSave::keepsEveryHardLink_data()
{
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<int>("names");
    QTest::newRow("two names, saved by root") << false << 2;
    QTest::newRow("three names, saved by root") << false << 3;
    QTest::newRow("two names, saved by their owner") << true << 2;
}

void TstSafeSave::keepsEveryHardLink()
{
    QFETCH(bool, unprivileged);
    QFETCH(int, names);
    // The root rows run as whoever runs the test; only the owner's row needs root and setpriv.
    if (unprivileged && !canRun(true))
        QSKIP("needs root and setpriv to act as an unprivileged user");

    const QString folder = folderFor(unprivileged);
    QVERIFY(!folder.isEmpty());
    const QString path = folder + QStringLiteral("/list.txt");
    QVERIFY(makeFile(path, previous));
    QCOMPARE(::chmod(nameOf(path).constData(), 0640), 0);
    if (unprivileged)
        QCOMPARE(::chown(nameOf(path).constData(), nobody, nogroup), 0);
    QStringList others;
    // With names 3 this makes other1.txt and other2.txt beside list.txt.
    for (int i = 1; i < names; ++i) {
        others << folder + QStringLiteral("/other%1.txt").arg(i);
        QCOMPARE(::link(nameOf(path).constData(), nameOf(others.back()).constData()), 0);
    }
    const struct stat before = statOf(path);

    QCOMPARE(save(path, unprivileged), QString());
    const struct stat after = statOf(path);
    // Same inode and link count: the bytes were rewritten in place, so every name sees them.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_nlink, before.st_nlink);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(contents(path), fresh);
    for (const QString &other : others)
        QCOMPARE(contents(other), fresh);
}

void TstSafeSave::failedWriteInPlace_data()
{
    QTest::addColumn<bool>("copyPossible");
    QTest::newRow("the old bytes come back from their copy") << true;
    QTest::newRow("no copy possible: the file stays partly written") << false;
}

void TstSafeSave::failedWriteInPlace()
{
    QFETCH(bool, copyPossible);
    const QString folder = folderFor(false);
    const QString path = folder + QStringLiteral("/list.txt");
    const QString other = folder + QStringLiteral("/other.txt");
    QVERIFY(makeFile(path, previous));
    QCOMPARE(::link(nameOf(path).constData(), nameOf(other).constData()), 0);
    // Without a copy, TMPDIR names a folder that does not exist, so the old bytes cannot be set
    // aside.
    const QString temp = m_dir->filePath(copyPossible ? QStringLiteral("temp") : QStringLiteral("missing"));
    if (copyPossible)
        QVERIFY(QDir().mkdir(temp));
    qputenv("TMPDIR", nameOf(temp));

    FailingWrite steps(path);
    const QString error = errorOf(path, &steps);
    const QString failure = QStringLiteral("Cannot write file \"%1\". No space left on device").arg(path);
    if (copyPossible) {
        QCOMPARE(error, failure);
        QCOMPARE(contents(path), previous);
        // After restoring, the copy is removed and the folder is empty.
        QCOMPARE(QDir(temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    } else {
        // With nothing to restore from, the error says so and the file keeps the half of fresh
        // that FailingWrite wrote.
        QCOMPARE(error, failure + QStringLiteral("; the file is left partly written"));
        QCOMPARE(contents(path), fresh.left(fresh.size() / 2));
    }
    QCOMPARE(contents(other), contents(path));
    // Both outcomes leave two names on one inode.
    QCOMPARE(statOf(path).st_nlink, nlink_t(2));
}

void TstSafeSave::symbolicLinkStays_data()
{
    QTest::addColumn<bool>("targetHasTwoNames");
    QTest::newRow("a link to a file") << false;
    QTest::newRow("a link to a file with two names") << true;
}

void TstSafeSave::symbolicLinkStays()
{
    QFETCH(bool, targetHasTwoNames);
    const QString folder = folderFor(false);
    const QString target = folder + QStringLiteral("/target.txt");
    const QString link = folder + QStringLiteral("/link.txt");
    const QString second = folder + QStringLiteral("/second.txt");
    QVERIFY(makeFile(target, previous));
    // The relative target resolves against the link's own folder.
    QCOMPARE(::symlink("target.txt", nameOf(link).constData()), 0);
    if (targetHasTwoNames)
        QCOMPARE(::link(nameOf(target).constData(), nameOf(second).constData()), 0);

    QCOMPARE(errorOf(link), QString());
    struct stat st {};
    // lstat looks at the link itself, which must still be a symbolic link and not a file put in
    // its place.
    QCOMPARE(::lstat(nameOf(link).constData(), &st), 0);
    QVERIFY(S_ISLNK(st.st_mode));
    // The bytes reach the file the link points to; with a second name, that name shows them too.
    QCOMPARE(contents(target), fresh);
    if (targetHasTwoNames)
        QCOMPARE(contents(second), fresh);
}

QTEST_MAIN(TstSafeSave)
#include "tst_safesave.moc"
