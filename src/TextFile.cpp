#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *nativeUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

QByteArray localeCodeset()
{
    const char *codeset = nl_langinfo(CODESET);
    return codeset && *codeset ? QByteArray(codeset) : QByteArray("ANSI_X3.4-1968");
}

bool isUtf8(const QByteArray &codeset)
{
    return codeset.compare("UTF-8", Qt::CaseInsensitive) == 0
        || codeset.compare("UTF8", Qt::CaseInsensitive) == 0;
}

class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (isOpen())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool isOpen() const { return m_cd != iconv_t(-1); }

    // Converts until the input is used up (true) or until a character that
    // cannot be converted, which `in` then points at (false).
    bool feed(const char *&in, std::size_t &left, QByteArray &out)
    {
        for (;;) {
            char buffer[4096];
            char *o = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t r = iconv(m_cd, const_cast<char **>(&in), &left, &o, &room);
            out.append(buffer, o - buffer);
            if (r != std::size_t(-1))
                return true;
            if (errno != E2BIG)
                return false;
        }
    }

    // Ends a stateful encoding in its initial shift state.
    void finish(QByteArray &out)
    {
        char buffer[64];
        char *o = buffer;
        std::size_t room = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &o, &room);
        out.append(buffer, o - buffer);
    }

private:
    iconv_t m_cd;
};

QByteArray asciiOnly(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out.append(c < 0x80 ? char(c) : '?');
    }
    return out;
}

QByteArray encoded(const QString &text, const QByteArray &codeset)
{
    Converter converter(codeset.constData(), nativeUtf16);
    if (!converter.isOpen())
        return asciiOnly(text);

    static const char16_t question = u'?';
    const char *in = reinterpret_cast<const char *>(text.utf16());
    std::size_t left = std::size_t(text.size()) * 2;
    QByteArray out;
    out.reserve(text.size());
    while (!converter.feed(in, left, out)) {
        const auto *unit = reinterpret_cast<const char16_t *>(in);
        const bool pair = left >= 4 && QChar::isHighSurrogate(unit[0]) && QChar::isLowSurrogate(unit[1]);
        const std::size_t skip = std::min<std::size_t>(pair ? 4 : 2, left);
        in += skip;
        left -= skip;
        // Through the converter, so that a stateful encoding stays in step.
        const char *q = reinterpret_cast<const char *>(&question);
        std::size_t qLeft = 2;
        if (!converter.feed(q, qLeft, out))
            out.append('?');
    }
    converter.finish(out);
    return out;
}

// The C library's texts come in the locale's charset.
QString fromLocaleCharset(const char *text)
{
    const QByteArray codeset = localeCodeset();
    if (isUtf8(codeset))
        return QString::fromUtf8(text);
    Converter converter("UTF-8", codeset.constData());
    if (!converter.isOpen())
        return QString::fromLatin1(asciiOnly(QString::fromLatin1(text)));
    const char *in = text;
    std::size_t left = std::strlen(text);
    QByteArray out;
    while (!converter.feed(in, left, out)) {
        ++in;
        --left;
        out.append('?');
    }
    converter.finish(out);
    return QString::fromUtf8(out);
}

// strerror_r comes in a GNU and a POSIX flavour.
[[maybe_unused]] const char *errorText(int result, const char *buffer)
{
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char *errorText(const char *result, const char *)
{
    return result;
}

QString reason(int error)
{
    char buffer[256] = {};
    QString text = fromLocaleCharset(errorText(strerror_r(error, buffer, sizeof buffer), buffer));
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == u'.'))
        text.chop(1);
    return text;
}

TextFileError failure(const char *verb, const QString &path, const QString &why)
{
    const QString text = QStringLiteral("Cannot %1 file \"%2\". %3").arg(QLatin1String(verb), path, why);
    return TextFileError(text.toUtf8().toStdString());
}

int errnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// Why `path` cannot be created or replaced, as the system tells it; empty
// when it can. An existing file is only opened, never changed; a file made
// to find out is removed again.
QString creationProblem(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return reason(ENOENT);

    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return reason(EISDIR);
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("Not a regular file");
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return reason(errno);
        ::close(fd);
        // Root may write anything; a file without any write bit is still
        // meant to be read-only.
        if ((st.st_mode & 0222) == 0)
            return reason(EACCES);
        return {};
    }
    if (errno != ENOENT)
        return reason(errno);

    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        // EEXIST: a dangling link or a file that just appeared; the save
        // itself decides.
        return errno == EEXIST ? QString() : reason(errno);
    ::close(fd);
    ::unlink(name.constData());
    return {};
}

QByteArray encodedLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    const QByteArray codeset = localeCodeset();
    QByteArray bytes = isUtf8(codeset) ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += encoded(text, codeset);
    return bytes;
}


int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// Copies everything from one descriptor to the other; 0 or the errno.
int copyAll(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (const int error = writeAll(to, buffer, n))
            return error;
    }
}

// The old bytes of a file about to be rewritten in place, kept in the
// temporary folder until the new ones are safely written.
class Backup {
public:
    explicit Backup(const QByteArray &target)
    {
        // An unusable TMPDIR gives no folder at all, never the root folder.
        const QString folder = QDir::tempPath();
        if (folder.isEmpty())
            return;
        m_copy.setFileTemplate(folder + QStringLiteral("/nevik-previous-XXXXXX"));
        const int in = ::open(target.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (in < 0 || !m_copy.open()) {
            if (in >= 0)
                ::close(in);
            return;
        }
        m_made = copyAll(in, m_copy.handle()) == 0 && ::fsync(m_copy.handle()) == 0;
        ::close(in);
        if (!m_made)
            m_copy.remove();
    }
    ~Backup()
    {
        if (m_made && !m_kept)
            m_copy.remove();
    }
    Backup(const Backup &) = delete;
    Backup &operator=(const Backup &) = delete;

    bool made() const { return m_made; }
    QString path() const { return m_copy.fileName(); }
    void keep() { m_kept = true; m_copy.setAutoRemove(false); }

    bool restoreInto(const QByteArray &target)
    {
        const int out = ::open(target.constData(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (out < 0)
            return false;
        const bool ok = ::lseek(m_copy.handle(), 0, SEEK_SET) == 0 && copyAll(m_copy.handle(), out) == 0
            && ::fsync(out) == 0;
        return ::close(out) == 0 && ok;
    }

private:
    QTemporaryFile m_copy;
    bool m_made = false;
    bool m_kept = false;
};

// A file with more than one name: replacing it would leave the other names
// with the old bytes.
bool hasOtherNames(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

// An existing file whose folder takes no new file: replacing it through a
// temporary file beside it cannot work, writing into it can.
bool folderTakesNoNewFile(const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists())
        return false;
    const QString folder = QFileInfo(target.canonicalFilePath()).absolutePath();
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0;
}

void writeInPlace(const QString &path, const QString &shown, const QByteArray &bytes, SaveSteps &steps)
{
    const QByteArray name = QFile::encodeName(path);
    Backup backup(name);
    steps.setInPlace(true);
    if (const int error = steps.open())
        throw failure("create", shown, reason(error));
    int error = steps.write(bytes);
    if (error == 0)
        error = steps.flush();
    if (error == 0)
        error = steps.commit();
    if (error == 0)
        return;
    steps.cancel();
    if (!backup.made())
        throw TextFileError(QStringLiteral("Cannot write file \"%1\". %2; the file is left partly written")
                                .arg(shown, reason(error))
                                .toUtf8()
                                .toStdString());
    if (backup.restoreInto(name))
        throw failure("write", shown, reason(error));
    backup.keep();
    throw TextFileError(QStringLiteral("Cannot write file \"%1\". %2; its previous contents are in \"%3\"")
                            .arg(shown, reason(error), backup.path())
                            .toUtf8()
                            .toStdString());
}

} // namespace

QStringList textLines(const QString &plainText)
{
    QStringList lines = plainText.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

SaveSteps::SaveSteps(const QString &path) : m_file(path), m_name(QFile::encodeName(path))
{
    m_file.setDirectWriteFallback(false);
}

SaveSteps::~SaveSteps()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SaveSteps::open()
{
    errno = 0;
    if (m_inPlace) {
        m_fd = ::open(m_name.constData(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        return m_fd >= 0 ? 0 : errnoOr(EIO);
    }
    struct stat st {};
    m_hadTarget = ::stat(m_name.constData(), &st) == 0 && S_ISREG(st.st_mode);
    m_uid = st.st_uid;
    m_gid = st.st_gid;
    m_mode = st.st_mode & 07777;
    errno = 0;
    return m_file.open(QIODevice::WriteOnly) ? 0 : errnoOr(EIO);
}

int SaveSteps::write(const QByteArray &bytes)
{
    errno = 0;
    if (m_inPlace)
        return m_fd < 0 ? EBADF : writeAll(m_fd, bytes.constData(), bytes.size());
    return m_file.write(bytes) == bytes.size() ? 0 : errnoOr(EIO);
}

int SaveSteps::flush()
{
    errno = 0;
    if (!m_inPlace && !m_file.flush())
        return errnoOr(EIO);
    // A file system may report a full disk only when the data reach it.
    if (::fsync(m_inPlace ? m_fd : m_file.handle()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

int SaveSteps::commit()
{
    errno = 0;
    if (m_inPlace) {
        const int fd = std::exchange(m_fd, -1);
        return fd >= 0 && ::close(fd) == 0 ? 0 : errnoOr(EIO);
    }
    if (m_hadTarget) {
        // The new file is the user's file: root gives it back its owner; a
        // user keeps at least the group where a member. Either may fail
        // harmlessly. Changing the owner drops set-id bits, so the mode
        // comes last.
        const int fd = m_file.handle();
        if (::fchown(fd, m_uid, m_gid) != 0 && ::fchown(fd, uid_t(-1), m_gid) != 0) {
            // not the user's to give: the new file stays theirs
        }
        if (::fchmod(fd, m_mode) != 0) {
            // QSaveFile already gave it the old mode, set-id bits aside
        }
    }
    errno = 0;
    return m_file.commit() ? 0 : errnoOr(EIO);
}

void SaveSteps::cancel()
{
    if (m_inPlace) {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
        return;
    }
    // Committing a cancelled QSaveFile removes its temporary file and keeps
    // the target.
    m_file.cancelWriting();
    (void)m_file.commit();
}

void writeFileBytes(const QString &path, const QByteArray &bytes, SaveSteps &steps)
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    if (const QString why = creationProblem(path); !why.isEmpty())
        throw failure("create", shown, why);
    if (hasOtherNames(path) || folderTakesNoNewFile(path)) {
        writeInPlace(path, shown, bytes, steps);
        return;
    }

    if (const int error = steps.open())
        throw failure("create", shown, reason(error));
    int error = steps.write(bytes);
    if (error == 0)
        error = steps.flush();
    if (error != 0) {
        steps.cancel();
        throw failure("write", shown, reason(error));
    }
    if (const int commitError = steps.commit())
        throw failure("write", shown, reason(commitError));
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    SaveSteps steps(path);
    writeFileBytes(path, bytes, steps);
}

void writeTextLines(const QString &path, const QStringList &lines, SaveSteps &steps)
{
    writeFileBytes(path, encodedLines(lines), steps);
}

void writeTextLines(const QString &path, const QStringList &lines)
{
    writeFileBytes(path, encodedLines(lines));
}
