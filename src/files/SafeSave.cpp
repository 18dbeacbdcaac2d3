#include "SafeSave.h"

#include "InPlace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why `path` cannot be created or replaced, as the system tells it; empty
// when it can. An existing file is only opened, never changed; a file made
// to find out is removed again.
QString creationProblem(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return systemReason(ENOENT);

    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return systemReason(EISDIR);
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("Not a regular file");
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return systemReason(errno);
        ::close(fd);
        // Root may write anything; a file without any write bit is still
        // meant to be read-only.
        if ((st.st_mode & 0222) == 0)
            return systemReason(EACCES);
        return {};
    }
    if (errno != ENOENT)
        return systemReason(errno);

    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        // EEXIST: a dangling link or a file that just appeared; the save
        // itself decides.
        return errno == EEXIST ? QString() : systemReason(errno);
    ::close(fd);
    ::unlink(name.constData());
    return {};
}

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

} // namespace

void writeFileBytes(const QString &path, const QByteArray &bytes, SaveSteps &steps)
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    if (const QString why = creationProblem(path); !why.isEmpty())
        throw fileError("create", shown, why);
    if (hasOtherNames(path) || folderTakesNoNewFile(path)) {
        writeInPlace(path, shown, bytes, steps);
        return;
    }

    if (const int error = steps.open())
        throw fileError("create", shown, systemReason(error));
    int error = steps.write(bytes);
    if (error == 0)
        error = steps.flush();
    if (error != 0) {
        steps.cancel();
        throw fileError("write", shown, systemReason(error));
    }
    if (const int commitError = steps.commit())
        throw fileError("write", shown, systemReason(commitError));
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    SaveSteps steps(path);
    writeFileBytes(path, bytes, steps);
}
