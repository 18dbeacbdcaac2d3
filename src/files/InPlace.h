#pragma once
// Rewriting a file in place, for a file whose every name must keep it.
//
// Before the first old byte is overwritten, the old bytes are copied to the
// temporary folder under a name that says whose they are,
// "nevik-previous-<the file's absolute path, "%" as "%25", "/" as
// "%2F">-XXXXXX" (the file's name alone when the path is too long), and
// flushed to the disk, name included. The copy is removed only once the new
// bytes are flushed. A crash at any moment thus leaves the old bytes in the
// file, the new bytes in the file, or the old bytes in that copy.

#include "SaveSteps.h"

#include <QString>

// Writes `bytes` into `path` itself through `steps`; `shown` is the name the
// messages give. A failed write puts the old bytes back from their copy.
// Throws FileWriteError.
void writeInPlace(const QString &path, const QString &shown, const QByteArray &bytes, SaveSteps &steps);
