#pragma once
// Writing a file so that a failure never leaves less than there was.

#include "SaveSteps.h"
#include "SystemErrors.h"

#include <QByteArray>
#include <QString>

// The save underneath every file the program writes: the bytes as given.
// The name is used as given; a symbolic link stays and its target is
// written. The target is replaced only once every byte is written and
// flushed, keeping its mode, and its owner and group where the user may set
// them; on any failure the previous file is left as it was. A file with more
// than one name, or one in a folder that takes no new file, is written in
// place so that every name keeps it: its old bytes are first copied under a
// name in the temporary folder (see InPlace.h) and put back if the write
// fails; where no copy can be made, a failed write leaves the file partly
// written and the message says so. Throws FileWriteError.
void writeFileBytes(const QString &path, const QByteArray &bytes);
// The same through the given steps, which must be made for `path`.
void writeFileBytes(const QString &path, const QByteArray &bytes, SaveSteps &steps);
