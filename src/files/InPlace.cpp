#include "InPlace.h"

#include "Descriptors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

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

} // namespace

void writeInPlace(const QString &path, const QString &shown, const QByteArray &bytes, SaveSteps &steps)
{
    const QByteArray name = QFile::encodeName(path);
    Backup backup(name);
    steps.setInPlace(true);
    if (const int error = steps.open())
        throw fileError("create", shown, systemReason(error));
    int error = steps.write(bytes);
    if (error == 0)
        error = steps.flush();
    if (error == 0)
        error = steps.commit();
    if (error == 0)
        return;
    steps.cancel();
    if (!backup.made())
        throw fileError("write", shown, systemReason(error), QStringLiteral("; the file is left partly written"));
    if (backup.restoreInto(name))
        throw fileError("write", shown, systemReason(error));
    backup.keep();
    throw fileError("write", shown, systemReason(error),
                    QStringLiteral("; its previous contents are in \"%1\"").arg(backup.path()));
}
