#include "SaveSteps.h"

#include "PosixFileIO.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return syncFile(m_inPlace ? m_fd : m_file.handle());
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
