#include "TextFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

} // namespace

QStringList textLines(const QString &plainText)
{
    QStringList lines = plainText.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

SaveSteps::SaveSteps(const QString &path) : m_file(path)
{
    m_file.setDirectWriteFallback(false);
}

SaveSteps::~SaveSteps() = default;

int SaveSteps::open()
{
    errno = 0;
    return m_file.open(QIODevice::WriteOnly) ? 0 : errnoOr(EIO);
}

int SaveSteps::write(const QByteArray &bytes)
{
    errno = 0;
    return m_file.write(bytes) == bytes.size() ? 0 : errnoOr(EIO);
}

int SaveSteps::flush()
{
    errno = 0;
    if (!m_file.flush())
        return errnoOr(EIO);
    // A file system may report a full disk only when the data reach it.
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

int SaveSteps::commit()
{
    errno = 0;
    return m_file.commit() ? 0 : errnoOr(EIO);
}

void SaveSteps::cancel()
{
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
