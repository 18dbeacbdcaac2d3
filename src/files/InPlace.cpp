#include "InPlace.h"

#include "PosixFileIO.h"
#include "SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room left in a 255-byte file name for the described file.
constexpr qsizetype describedBytes = 200;

QString escaped(QString name)
{
    return name.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('/'), QLatin1String("%2F"));
}

// The start of the copy's name for the file `shown` (an absolute path).
QString previousCopyPrefix(const QString &shown)
{
    QString described = escaped(shown);
    if (QFile::encodeName(described).size() > describedBytes) {
        described = escaped(QFileInfo(shown).fileName());
        while (QFile::encodeName(described).size() > describedBytes)
            described.chop(described.back().isLowSurrogate() ? 2 : 1);
    }
    return QLatin1String("nevik-previous-") + described + QLatin1Char('-');
}

// The old bytes of a file about to be rewritten in place, kept under a name
// in the temporary folder until the new ones are on the disk.
class PreviousCopy {
public:
    PreviousCopy(const QByteArray &target, const QString &shown, SaveSteps &steps)
    {
        // An unusable TMPDIR gives no folder at all, never the root folder.
        const QString folder = QDir::tempPath();
        if (folder.isEmpty())
            return;
        const int in = ::open(target.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (in < 0)
            return;
        m_folder = QFile::encodeName(folder);
        m_name = QFile::encodeName(folder + QLatin1Char('/') + previousCopyPrefix(shown) + QLatin1String("XXXXXX"));
        // Named from the start and readable by its owner alone, as the file
        // may be private.
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        if (m_fd < 0) {
            ::close(in);
            return;
        }
        // Root saving another user's file leaves that user a copy they can read.
        struct stat st {};
        if (::geteuid() == 0 && ::fstat(in, &st) == 0 && ::fchown(m_fd, st.st_uid, st.st_gid) != 0) {
            // then only root can read it, as only root wrote the file
        }
        steps.reached(SaveSteps::Moment::CopyNamed);
        m_made = copyAll(in, m_fd) == 0 && syncFile(m_fd) == 0 && syncFolder(m_folder) == 0;
        ::close(in);
        if (!m_made) {
            remove();
            return;
        }
        steps.reached(SaveSteps::Moment::CopyOnDisk);
    }
    ~PreviousCopy()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_made && !m_kept)
            remove();
    }
    PreviousCopy(const PreviousCopy &) = delete;
    PreviousCopy &operator=(const PreviousCopy &) = delete;

    bool made() const { return m_made; }
    QString path() const { return QFile::decodeName(m_name); }
    void keep() { m_kept = true; }

    // Called once the new bytes are flushed.
    void drop(SaveSteps &steps)
    {
        if (!m_made)
            return;
        remove();
        m_made = false;
        steps.reached(SaveSteps::Moment::CopyRemoved);
    }

    bool restoreInto(const QByteArray &target, SaveSteps &steps)
    {
        const int out = ::open(target.constData(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (out < 0)
            return false;
        steps.reached(SaveSteps::Moment::Restoring);
        const bool ok = ::lseek(m_fd, 0, SEEK_SET) == 0 && copyAll(m_fd, out) == 0 && syncFile(out) == 0;
        return ::close(out) == 0 && ok;
    }

private:
    void remove()
    {
        ::unlink(m_name.constData());
        (void)syncFolder(m_folder); // a copy that comes back after a crash is only clutter
    }

    QByteArray m_folder;
    QByteArray m_name;
    int m_fd = -1;
    bool m_made = false;
    bool m_kept = false;
};

} // namespace

void writeInPlace(const QString &path, const QString &shown, const QByteArray &bytes, SaveSteps &steps)
{
    const QByteArray name = QFile::encodeName(path);
    PreviousCopy copy(name, shown, steps);
    steps.setInPlace(true);
    if (const int error = steps.open())
        throw fileError("create", shown, systemReason(error));
    int error = steps.write(bytes);
    if (error == 0)
        error = steps.flush();
    if (error == 0)
        error = steps.commit();
    if (error == 0) {
        copy.drop(steps);
        return;
    }
    steps.cancel();
    if (!copy.made())
        throw fileError("write", shown, systemReason(error), QStringLiteral("; the file is left partly written"));
    if (copy.restoreInto(name, steps))
        throw fileError("write", shown, systemReason(error));
    copy.keep();
    throw fileError("write", shown, systemReason(error),
                    QStringLiteral("; its previous contents are in \"%1\"").arg(copy.path()));
}
