/*
 * Turns POSIX read, write and fsync into whole transfers with one errno result: copyAll hands each
 * 64 KiB block to writeAll, which loops over short writes, and syncFolder syncs a folder through
 * its own descriptor.
 */
#include "PosixFileIO.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        // At most 1 MiB goes to each call; a short write moves data on and shrinks size, so the
        // loop resumes where the kernel stopped.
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

int errnoOr(int fallback) { return errno != 0 ? errno : fallback; }

int syncFile(int fd) { return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno; }

int syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = syncFile(fd);
    ::close(fd);
    return error;
}
