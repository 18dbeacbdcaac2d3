#pragma once
// Rewriting a file in place, for a file whose every name must keep it.

#include "SafeSave.h"

#include <QString>

// Writes `bytes` into `path` itself through `steps`; `shown` is the name the
// messages give. The old bytes are first copied to the temporary folder and
// put back if the write fails. Throws TextFileError.
void writeInPlace(const QString &path, const QString &shown, const QByteArray &bytes, SaveSteps &steps);
