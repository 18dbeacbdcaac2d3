#pragma once
// Whole transfers on file descriptors, retried after signals; each returns 0
// or the errno that stopped it.

#include <QByteArray>

int writeAll(int fd, const char *data, qint64 size);
// Everything from `from`'s position to its end.
int copyAll(int from, int to);
// errno, or `fallback` where a call failed without setting it.
int errnoOr(int fallback);
// Makes a file's bytes last a crash. A file system that cannot sync and
// says so (EINVAL) counts as done: that is not ours to fix.
int syncFile(int fd);
// Makes a folder's entries (a file just created or removed) last a crash.
int syncFolder(const QByteArray &folder);
