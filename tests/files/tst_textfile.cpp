/*
 * Tests writeTextLines and textLines: how text splits into lines, which bytes a save produces
 * under UTF-8, an 8-bit locale and the C locale, the messages for failed saves, and that a failed
 * save leaves the old file and the folder's entries as they were. Each test gets a fresh
 * QTemporaryDir from init, deleted again in cleanup, and starts in the C.UTF-8 locale. Failures
 * come from FailingSteps passed to writeTextLines, from a filled tmpfs, or from permission setups
 * that a copy of this program saves into as an unprivileged user. The helperMode initializer runs
 * before main, so such a copy saves once and exits without running any test.
 */
#include "TextFile.h"

#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Environment variable that turns a run of this program into the helper; its value is the path the
// helper saves to.
constexpr char helperTarget[] = "NEVIK_TST_TEXTFILE_TARGET";
// Name under which initTestCase generates the locale into m_locales; useLocale loads it only while
// LOCPATH points there.
constexpr char latin1Locale[] = "de_DE.ISO-8859-1";
// The uid and gid chown gives to files the helper must own; it has to match the 65534 that
// runUnprivileged passes to setpriv.
constexpr uid_t nobody = 65534;

// The lines most tests save; under UTF-8 they must come out as the byte marker followed by each
// line ending in CR LF.
const QStringList someLines = {QStringLiteral("X-value(cm);Y-value(cm)"), QStringLiteral("0.0;7.5")};
// Old contents put in place before a failing save, so a test can check that they survived byte for
// byte.
const QByteArray previous = "previous list\r\n1.0;2.0\r\n";

// The same program run as another user (see TextFileTest::runUnprivileged):
// one save of someLines to the target named in the environment; the error's
// text on stdout and exit code 3 when it fails.
const bool helperMode = [] {
    const QByteArray target = qgetenv(helperTarget);
    // An unset variable means an ordinary test run, and QTEST_MAIN goes on to run the slots.
    if (target.isNull())
        return false;
    // Takes the locale from the environment, which runUnprivileged sets to C.UTF-8, so the reason
    // text matches what the parent expects.
    std::setlocale(LC_ALL, "");
    try {
        writeTextLines(QFile::decodeName(target), someLines);
    } catch (const FileWriteError &e) {
        std::fputs(e.what(), stdout);
        // Exit code 3 tells runUnprivileged that stdout holds a message; any other non-zero code
        // is reported as a helper failure.
        std::exit(3);
    }
    std::exit(0);
}();

// Returns the FileWriteError's text decoded as UTF-8, or "<saved>" on success; any other exception
// propagates and fails the test.
QString errorOf(const QString &path, const QStringList &lines)
{
    try {
        writeTextLines(path, lines);
    } catch (const FileWriteError &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<saved>");
}

// Expected text when the file cannot be opened or created; writeMessage below covers failures
// after that.
QString createMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

QString writeMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason);
}

// Returns "<unreadable>" rather than empty bytes, so a missing file never equals an expected empty
// content such as the Latin-1 save of no lines.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Hidden and system entries are listed too, so any leftover file from a save shows up; sorting by
// name keeps comparisons stable.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The mode is set with chmod after writing, so the umask cannot change it; returns false at the
// first step that fails.
bool makeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush()
        && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

mode_t modeOf(const QString &path)
{
    // If stat fails, st stays zeroed and the result is 0, which equals no mode a test expects.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return st.st_mode & 07777;
}

// Each line is an 8-digit and a 4-digit zero-padded number joined by ';', for example
// 00001234;0234 for i = 1234.
QStringList megabyteOfLines()
{
    QStringList lines;
    // i stays below 65536, so i % 100000 is i itself; i % 1000 repeats every thousand lines.
    for (int i = 0; i < 65536; ++i)
        lines << QStringLiteral("%1;%2")
                     .arg(i % 100000, 8, 10, QLatin1Char('0'))
                     .arg(i % 1000, 4, 10, QLatin1Char('0'));
    return lines; // 65536 * 16 bytes with CR LF
}

// Makes a step fail the way a full disk does, after doing part of the work.
class FailingSteps : public SaveSteps {
public:
    // The step that returns the injected ENOSPC; every other step goes straight to SaveSteps.
    enum Stage { Open, Write, Flush, Commit };
    FailingSteps(const QString &path, Stage stage) : SaveSteps(path), m_stage(stage) {}

    // Failing before SaveSteps::open runs means nothing has been created, so writeTextLines must
    // report a create message.
    int open() override { return m_stage == Open ? ENOSPC : SaveSteps::open(); }
    int write(const QByteArray &bytes) override
    {
        if (m_stage != Write)
            return SaveSteps::write(bytes);
        // Half the bytes are really written before the failure, so partial data exists that the
        // save must not leave behind or put in place of the old contents.
        SaveSteps::write(bytes.left(bytes.size() / 2));
        return ENOSPC;
    }
    int flush() override
    {
        // The real flush still runs, and only its result is replaced; in the other stages flush's
        // own error passes through.
        const int error = SaveSteps::flush();
        return m_stage == Flush ? ENOSPC : error;
    }
    int commit() override
    {
        if (m_stage != Commit)
            return SaveSteps::commit();
        // The pending save is cancelled rather than committed, then reported as a failed commit,
        // so the target must still hold its old bytes.
        SaveSteps::cancel();
        return ENOSPC;
    }

private:
    Stage m_stage;
};

} // namespace

// Lets Stage serve as a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(FailingSteps::Stage)

class TextFileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textLines_data();
    void textLines();

    void bytes_data();
    void bytes();
    void nameUsedAsGiven_data();
    void nameUsedAsGiven();
    void relativeName();
    void replacingKeepsTheFileMode();
    void newFileFollowsTheUmask();

    void cannotCreate_data();
    void cannotCreate();
    void cannotCreateAsUnprivilegedUser_data();
    void cannotCreateAsUnprivilegedUser();
    void writableFileInReadOnlyFolderIsWrittenInPlace();
    void rootSavesIntoFolderWithoutWriteBits();

    void injectedFailure_data();
    void injectedFailure();
    void reasonInTheLocaleLanguage();
    void fullDisk_data();
    void fullDisk();

private:
    bool useLocale(const QByteArray &name);
    QString runUnprivileged(const QString &target);

    // Folder holding the generated Latin-1 locale; it lives for the whole run.
    QTemporaryDir m_locales;
    // True only once localedef built the locale and useLocale could load it.
    bool m_latin1 = false;
    // Per-test scratch folder, created in init and deleted in cleanup.
    QTemporaryDir *m_dir = nullptr;
};

// Tries once to build the 8-bit locale; when it cannot, m_latin1 stays false and the Latin-1 cases
// skip.
void TextFileTest::initTestCase()
{
    QVERIFY(!helperMode);
    QVERIFY(m_locales.isValid());
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        return;
    QProcess p;
    // Compiles de_DE with the ISO-8859-1 charmap into m_locales under the name latin1Locale.
    p.start(localedef, {QStringLiteral("-f"), QStringLiteral("ISO-8859-1"), QStringLiteral("-i"),
                        QStringLiteral("de_DE"), m_locales.filePath(QLatin1String(latin1Locale))});
    // Exit code 1 only reports warnings.
    m_latin1 = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() <= 1
        && useLocale(latin1Locale);
}

void TextFileTest::init()
{
    // Every test starts in C.UTF-8 and fails at once if that locale is missing.
    QVERIFY(useLocale("C.UTF-8"));
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TextFileTest::cleanup()
{
    // Deleting the QTemporaryDir removes the scratch folder with everything in it.
    delete m_dir;
    m_dir = nullptr;
    // Puts the locale back even after a test switched to Latin-1 or C.
    std::setlocale(LC_ALL, "C.UTF-8");
}

bool TextFileTest::useLocale(const QByteArray &name)
{
    // Any other locale is loaded from the system's own folders.
    if (name != latin1Locale)
        return std::setlocale(LC_ALL, name.constData()) != nullptr;
    // LOCPATH replaces the system's locale folders, so it is set only while
    // the generated locale loads.
    qputenv("LOCPATH", QFile::encodeName(m_locales.path()));
    const bool loaded = std::setlocale(LC_ALL, latin1Locale) != nullptr;
    qunsetenv("LOCPATH");
    return loaded;
}

// A final line break ends the last line rather than starting a new one: "a\n\n" gives two lines,
// "a" and "".
void TextFileTest::textLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty text has no lines") << QString() << QStringList();
    QTest::newRow("one line without a break") << QStringLiteral("a") << QStringList{"a"};
    QTest::newRow("break after the last line adds no line") << QStringLiteral("a\n") << QStringList{"a"};
    QTest::newRow("two lines") << QStringLiteral("a\nb") << QStringList{"a", "b"};
    QTest::newRow("empty line in the middle") << QStringLiteral("a\n\nb") << QStringList{"a", "", "b"};
    QTest::newRow("empty last line before the final break") << QStringLiteral("a\n\n") << QStringList{"a", ""};
    QTest::newRow("a lone break is one empty line") << QStringLiteral("\n") << QStringList{""};
    QTest::newRow("leading empty line") << QStringLiteral("\nb") << QStringList{"", "b"};
    QTest::newRow("blanks are kept") << QStringLiteral(" a \n ") << QStringList{" a ", " "};
}

void TextFileTest::textLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The :: picks the free function, which this slot's own name hides.
    QCOMPARE(::textLines(text), lines);
}

// UTF-8 rows begin with the marker even for no lines; Latin-1 and C rows have no marker, and each
// character the charset lacks becomes one '?', a surrogate pair counting as one character.
void TextFileTest::bytes_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray utf8 = "C.UTF-8";
    const QByteArray bom = "\xEF\xBB\xBF";
    // A lone high surrogate: invalid UTF-16 that cannot be encoded as it stands.
    const QString highSurrogate(QChar(0xD800));

    QTest::newRow("UTF-8: no lines give the marker alone") << utf8 << QStringList() << bom;
    QTest::newRow("UTF-8: CR LF after every line, the last included")
        << utf8 << someLines << bom + "X-value(cm);Y-value(cm)\r\n0.0;7.5\r\n";
    QTest::newRow("UTF-8: one empty line") << utf8 << QStringList{""} << bom + "\r\n";
    QTest::newRow("UTF-8: umlaut and degree sign")
        << utf8 << QStringList{QStringLiteral("\u00fc\u00b0")} << bom + "\xC3\xBC\xC2\xB0\r\n";
    QTest::newRow("UTF-8: character beyond 16 bits")
        << utf8 << QStringList{QStringLiteral("a\U0001F600")} << bom + "a\xF0\x9F\x98\x80\r\n";
    QTest::newRow("UTF-8: unpaired surrogate becomes ?")
        << utf8 << QStringList{highSurrogate + "a", "b" + highSurrogate} << bom + "?a\r\nb?\r\n";

    QTest::newRow("Latin-1: no lines give zero bytes") << QByteArray(latin1Locale) << QStringList() << QByteArray();
    QTest::newRow("Latin-1: no marker, CR LF after every line")
        << QByteArray(latin1Locale) << QStringList{"X-value(cm);Y-value(cm)", "0,0;7,5"}
        << QByteArray("X-value(cm);Y-value(cm)\r\n0,0;7,5\r\n");
    QTest::newRow("Latin-1: umlaut and degree sign are one byte each")
        << QByteArray(latin1Locale) << QStringList{QStringLiteral("\u00fc\u00b0")} << QByteArray("\xFC\xB0\r\n");
    QTest::newRow("Latin-1: euro sign becomes ?")
        << QByteArray(latin1Locale) << QStringList{QStringLiteral("5\u20ac")} << QByteArray("5?\r\n");
    QTest::newRow("Latin-1: character beyond 16 bits is a single ?")
        << QByteArray(latin1Locale) << QStringList{QStringLiteral("a\U0001F600b")} << QByteArray("a?b\r\n");
    QTest::newRow("Latin-1: unpaired surrogate becomes ?")
        << QByteArray(latin1Locale) << QStringList{highSurrogate + "\u00fc"} << QByteArray("?\xFC\r\n");

    QTest::newRow("C locale: ASCII kept, umlaut becomes ?")
        << QByteArray("C") << QStringList{QStringLiteral("x;\u00fc")} << QByteArray("x;?\r\n");
    QTest::newRow("C locale: no lines give zero bytes") << QByteArray("C") << QStringList() << QByteArray();
}

void TextFileTest::bytes()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, expected);

    if (locale == latin1Locale && !m_latin1)
        QSKIP("localedef or the de_DE / ISO-8859-1 locale sources are missing: no 8-bit locale to test");
    // Switches away from the C.UTF-8 that init set; cleanup switches back.
    QVERIFY(useLocale(locale));
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    writeTextLines(path, lines);
    QCOMPARE(contents(path), expected);
    // Only the target remains, so no temporary file was left behind.
    QCOMPARE(entries(m_dir->path()), QStringList{"list.txt"});
}

// Names with no suffix, a different suffix or capitals must be saved exactly as given, with no
// ".txt" added or case changed.
void TextFileTest::nameUsedAsGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no suffix") << QStringLiteral("Nevik antenna");
    QTest::newRow("other suffix") << QStringLiteral("list.csv");
    QTest::newRow("suffix in capitals") << QStringLiteral("LIST.TXT");
    QTest::newRow("trailing dot") << QStringLiteral("list.");
    QTest::newRow("non-ASCII name") << QStringLiteral("M\u00e5l \u00b0.txt");
}

void TextFileTest::nameUsedAsGiven()
{
    QFETCH(QString, name);
    writeTextLines(m_dir->filePath(name), someLines);
    QCOMPARE(entries(m_dir->path()), QStringList{name});
    QCOMPARE(contents(m_dir->filePath(name)), "\xEF\xBB\xBFX-value(cm);Y-value(cm)\r\n0.0;7.5\r\n");
}

// A relative name resolves against the current folder, but the error message must give the
// absolute path.
void TextFileTest::relativeName()
{
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    writeTextLines(QStringLiteral("list.txt"), {});
    const QString error = errorOf(QStringLiteral("missing/list.txt"), someLines);
    // The folder is restored before any check, since a failing QCOMPARE returns early and would
    // leave the process inside a folder that cleanup deletes.
    QVERIFY(QDir::setCurrent(before));

    // Saving no lines under UTF-8 gives the marker alone.
    QCOMPARE(contents(m_dir->filePath(QStringLiteral("list.txt"))), QByteArray("\xEF\xBB\xBF"));
    QCOMPARE(error, createMessage(m_dir->filePath(QStringLiteral("missing/list.txt")),
                                 QStringLiteral("No such file or directory")));
}

void TextFileTest::replacingKeepsTheFileMode()
{
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    // The old file holds 72 bytes and the new content only 37, so any bytes left over from the old
    // file would show in the comparison.
    QVERIFY(makeFile(path, previous + previous + previous, 0640));
    writeTextLines(path, someLines);
    QCOMPARE(contents(path), "\xEF\xBB\xBFX-value(cm);Y-value(cm)\r\n0.0;7.5\r\n");
    QCOMPARE(modeOf(path), mode_t(0640));
    QCOMPARE(entries(m_dir->path()), QStringList{"list.txt"});
}

// With the mask 027, group write and all bits for others are cleared, and the new file must end up
// with mode 0640.
void TextFileTest::newFileFollowsTheUmask()
{
    const mode_t mask = ::umask(027);
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    writeTextLines(path, someLines);
    ::umask(mask);
    QCOMPARE(modeOf(path), mode_t(0640));
}

// What cannotCreate places in the scratch folder before the save.
enum Fixture { NoFixture, Folder, PlainFile, ReadOnlyFile, Fifo };

void TextFileTest::cannotCreate_data()
{
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    const QString none;
    const QString noEntry = QStringLiteral("No such file or directory");
    QTest::newRow("missing folder") << int(NoFixture) << none << QStringLiteral("missing/list.txt") << noEntry;
    QTest::newRow("a folder as the name")
        << int(Folder) << QStringLiteral("sub") << QStringLiteral("sub") << QStringLiteral("Is a directory");
    QTest::newRow("a file as the folder") << int(PlainFile) << QStringLiteral("plain")
                                          << QStringLiteral("plain/list.txt") << QStringLiteral("Not a directory");
    QTest::newRow("read-only file (no write bits)") << int(ReadOnlyFile) << QStringLiteral("list.txt")
                                                    << QStringLiteral("list.txt") << QStringLiteral("Permission denied");
    // A FIFO is refused with the text "Not a regular file", not with a system error text.
    QTest::newRow("a pipe as the name")
        << int(Fifo) << QStringLiteral("pipe") << QStringLiteral("pipe") << QStringLiteral("Not a regular file");
    // A 300-character single name exceeds the usual 255-byte name limit of Linux file systems.
    QTest::newRow("name too long")
        << int(NoFixture) << none << QString(300, QLatin1Char('n')) << QStringLiteral("File name too long");
    QTest::newRow("empty name") << int(NoFixture) << none << none << noEntry;
}

void TextFileTest::cannotCreate()
{
    QFETCH(int, fixture);
    QFETCH(QString, fixtureName);
    QFETCH(QString, name);
    QFETCH(QString, reason);

    const QString fixturePath = m_dir->filePath(fixtureName);
    switch (Fixture(fixture)) {
    case NoFixture:
        break;
    case Folder:
        QVERIFY(QDir().mkdir(fixturePath));
        break;
    case PlainFile:
        QVERIFY(makeFile(fixturePath, previous));
        break;
    case ReadOnlyFile:
        QVERIFY(makeFile(fixturePath, previous, 0444));
        break;
    case Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(fixturePath).constData(), 0644), 0);
        break;
    }
    const QStringList before = entries(m_dir->path());
    // filePath("") would name the scratch folder itself, so an empty name is passed on as an empty
    // path.
    const QString path = name.isEmpty() ? QString() : m_dir->filePath(name);

    QCOMPARE(errorOf(path, someLines), createMessage(path, reason));
    // The failed save must leave the folder's entries unchanged.
    QCOMPARE(entries(m_dir->path()), before);
    if (fixture == PlainFile || fixture == ReadOnlyFile)
        QCOMPARE(contents(fixturePath), previous);
}

// Run as root, the cases go through a copy of this program under the
// nobody account; run as an ordinary user, they run here.
QString TextFileTest::runUnprivileged(const QString &target)
{
    // A non-root user is already unprivileged, so the save runs in this process.
    if (::geteuid() != 0)
        return errorOf(target, someLines);
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return QStringLiteral("<no setpriv>");
    // The copy sits in the scratch folder, which makeUnprivilegedFolder makes enterable for the
    // helper.
    const QString program = m_dir->filePath(QStringLiteral("tst_textfile"));
    if (!QFile::exists(program) && !QFile::copy(QCoreApplication::applicationFilePath(), program))
        return QStringLiteral("<cannot copy the test program>");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(helperTarget), target);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess p;
    p.setProcessEnvironment(env);
    // Sets the real and effective uid and gid to 65534 and drops all supplementary groups, then
    // runs the copy, whose helperMode does the save.
    p.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                      QStringLiteral("--clear-groups"), program});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("<helper did not finish>");
    if (p.exitCode() == 0)
        return QStringLiteral("<saved>");
    if (p.exitCode() != 3)
        return QStringLiteral("<helper failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    // With exit code 3, stdout holds the error text exactly as the helper wrote it.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A folder the unprivileged helper owns, inside the scratch folder it may enter.
template <class Own>
bool makeUnprivilegedFolder(const QString &scratch, const QString &folder, Own own)
{
    // Gives the scratch folder and the new folder to the helper and makes the scratch folder
    // enterable; as a non-root user own does nothing and returns true.
    return own(scratch) && ::chmod(QFile::encodeName(scratch).constData(), 0755) == 0
           && QDir().mkdir(folder) && own(folder);
}

enum UnprivilegedCase { OwnReadOnlyFile, OthersFile, NewFileInReadOnlyFolder };

void TextFileTest::cannotCreateAsUnprivilegedUser_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("own file without write permission") << int(OwnReadOnlyFile);
    QTest::newRow("someone else's file in an own folder") << int(OthersFile);
    QTest::newRow("new file in a read-only folder") << int(NewFileInReadOnlyFolder);
}

void TextFileTest::cannotCreateAsUnprivilegedUser()
{
    QFETCH(int, kind);
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("running as root without setpriv: cannot act as an unprivileged user");
    // Only root can give a file to another owner; otherwise every file already belongs to the
    // current user.
    if (!root && kind == OthersFile)
        QSKIP("needs root to give a file to another owner");

    // As root, hands the path over to nobody; a non-root user already owns it.
    const auto own = [root](const QString &path) {
        return !root || ::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0;
    };
    const QString folder = m_dir->filePath(QStringLiteral("folder"));
    const QString target = folder + QStringLiteral("/list.txt");
    QVERIFY(makeUnprivilegedFolder(m_dir->path(), folder, own));
    if (kind != NewFileInReadOnlyFolder) {
        QVERIFY(makeFile(target, previous, kind == OwnReadOnlyFile ? 0444 : 0644));
        // The OthersFile target stays with root at 0644, so the helper may read it but not write
        // it.
        if (kind != OthersFile)
            QVERIFY(own(target));
    }
    const bool readOnlyFolder = kind == NewFileInReadOnlyFolder;
    if (readOnlyFolder)
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);

    const QStringList before = entries(folder);
    const QString error = runUnprivileged(target);
    // The entries are read before the folder gets its write bits back.
    const QStringList after = entries(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    QCOMPARE(error, createMessage(target, QStringLiteral("Permission denied")));
    QCOMPARE(after, before);
    if (kind != NewFileInReadOnlyFolder)
        QCOMPARE(contents(target), previous);
}

// A folder that takes no temporary file does not stop a save over a file the
// user may write: the file is written in place, under the same name.
void TextFileTest::writableFileInReadOnlyFolderIsWrittenInPlace()
{
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("running as root without setpriv: cannot act as an unprivileged user");
    const auto own = [root](const QString &path) {
        return !root || ::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0;
    };
    const QString folder = m_dir->filePath(QStringLiteral("folder"));
    const QString target = folder + QStringLiteral("/list.txt");
    QVERIFY(makeUnprivilegedFolder(m_dir->path(), folder, own));
    QVERIFY(makeFile(target, previous, 0644));
    QVERIFY(own(target));
    // With no write bits on the folder, no new entry can be created there, so the save has to
    // overwrite the existing file under its own name.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);

    const QString outcome = runUnprivileged(target);
    const QStringList after = entries(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    QCOMPARE(outcome, QStringLiteral("<saved>"));
    QCOMPARE(after, QStringList{"list.txt"});
    QCOMPARE(contents(target), "\xEF\xBB\xBFX-value(cm);Y-value(cm)\r\n0.0;7.5\r\n");
}

// Root may create files in any folder, so a folder without write bits does
// not stop it; only a file's own missing write bits do.
void TextFileTest::rootSavesIntoFolderWithoutWriteBits()
{
    // Only root can create files in a folder without write bits, so the test is skipped for other
    // users.
    if (::geteuid() != 0)
        QSKIP("only root can write into a folder without write bits");
    const QString folder = m_dir->filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(makeFile(folder + QStringLiteral("/list.txt"), previous));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    writeTextLines(folder + QStringLiteral("/list.txt"), someLines);
    // A new name in the same folder must be created as well, not only the existing file replaced.
    writeTextLines(folder + QStringLiteral("/new.txt"), someLines);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QCOMPARE(contents(folder + QStringLiteral("/list.txt")),
             "\xEF\xBB\xBFX-value(cm);Y-value(cm)\r\n0.0;7.5\r\n");
    QCOMPARE(entries(folder), (QStringList{"list.txt", "new.txt"}));
}

// An Open failure gives the create message and later stages the write message; the 1 MiB rows
// repeat a stage with a much larger list.
void TextFileTest::injectedFailure_data()
{
    QTest::addColumn<FailingSteps::Stage>("stage");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("message");

    const QString create = QStringLiteral("Cannot create file \"%1\". No space left on device");
    const QString write = QStringLiteral("Cannot write file \"%1\". No space left on device");
    QTest::newRow("open fails") << FailingSteps::Open << false << create;
    QTest::newRow("write fails, small list") << FailingSteps::Write << false << write;
    QTest::newRow("write fails, 1 MiB") << FailingSteps::Write << true << write;
    QTest::newRow("flush fails, small list") << FailingSteps::Flush << false << write;
    QTest::newRow("flush fails, 1 MiB") << FailingSteps::Flush << true << write;
    QTest::newRow("commit fails") << FailingSteps::Commit << false << write;
}

void TextFileTest::injectedFailure()
{
    QFETCH(FailingSteps::Stage, stage);
    QFETCH(bool, large);
    QFETCH(QString, message);

    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    QVERIFY(makeFile(path, previous));
    QString error;
    {
        // The steps object has its own scope, so the entries are checked while it still exists and
        // again after it is destroyed; both times only list.txt may be there.
        FailingSteps steps(path, stage);
        try {
            writeTextLines(path, large ? megabyteOfLines() : someLines, steps);
        } catch (const FileWriteError &e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(entries(m_dir->path()), QStringList{"list.txt"});
    }
    QCOMPARE(error, message.arg(path));
    // Whatever stage failed, the old file keeps its bytes.
    QCOMPARE(contents(path), previous);
    QCOMPARE(entries(m_dir->path()), QStringList{"list.txt"});
}

// The system's reason arrives in the locale's charset and must reach the
// message as UTF-8.
void TextFileTest::reasonInTheLocaleLanguage()
{
    if (!m_latin1)
        QSKIP("localedef or the de_DE / ISO-8859-1 locale sources are missing: no 8-bit locale to test");
    QVERIFY(useLocale(latin1Locale));
    // The C library's text for ENOSPC, in the locale's ISO-8859-1 bytes.
    const QByteArray raw(std::strerror(ENOSPC));
    // An all-ASCII text would not test the charset conversion, so the test is skipped.
    if (std::none_of(raw.begin(), raw.end(), [](char c) { return uchar(c) >= 0x80; }))
        QSKIP("the C library has no non-ASCII German text for a full disk");
    // Latin-1 bytes map one to one onto the first 256 code points, giving the text the message
    // should contain.
    QString reason = QString::fromLatin1(raw);
    // The reason must appear in the message without trailing dots or blanks.
    while (reason.endsWith(QLatin1Char('.')) || reason.endsWith(QLatin1Char(' ')))
        reason.chop(1);

    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    // Fails after the real write and flush, so the reason comes from strerror in the Latin-1
    // locale.
    FailingSteps steps(path, FailingSteps::Flush);
    QString error;
    try {
        writeTextLines(path, someLines, steps);
    } catch (const FileWriteError &e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(error, writeMessage(path, reason));
}

void TextFileTest::fullDisk_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("large");
    QTest::newRow("replacing, small list") << true << false;
    QTest::newRow("replacing, 1 MiB") << true << true;
    QTest::newRow("new file, small list") << false << false;
}

void TextFileTest::fullDisk()
{
    QFETCH(bool, existing);
    QFETCH(bool, large);

    const QString disk = m_dir->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkdir(disk));
    const QByteArray diskName = QFile::encodeName(disk);
    // A 64 KiB tmpfs inside the scratch folder; mounting it needs root, and the test skips when
    // the mount fails.
    if (::mount("tmpfs", diskName.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a 64 KiB tmpfs to fill (needs root): %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    // Detaches the mount when the scope ends, including early returns from a failing check, so
    // cleanup can delete the folder.
    const auto unmount = qScopeGuard([&] { ::umount2(diskName.constData(), MNT_DETACH); });

    const QString path = disk + QStringLiteral("/list.txt");
    if (existing)
        QVERIFY(makeFile(path, previous));
    {
        // Fills the disk with 4 KiB blocks until a write fails.
        const int fd = ::open(QFile::encodeName(disk + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), std::size_t(block.size())) > 0) {
        }
        // errno is read straight after the failed write, before close could change it.
        const int fillError = errno;
        ::close(fd);
        QCOMPARE(fillError, ENOSPC);
    }
    const QStringList before = entries(disk);

    // Even the small list must fail with the write message, not the create message, and leave the
    // entries and any old contents untouched.
    QCOMPARE(errorOf(path, large ? megabyteOfLines() : someLines),
             writeMessage(path, QStringLiteral("No space left on device")));
    QCOMPARE(entries(disk), before);
    if (existing)
        QCOMPARE(contents(path), previous);
}

// Runs the slots in order; the helperMode initializer has already run by then.
QTEST_MAIN(TextFileTest)
#include "tst_textfile.moc"
