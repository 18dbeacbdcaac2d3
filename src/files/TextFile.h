#pragma once
// The saved list: lines of text in the locale's charset, CR LF after each.

#include "SafeSave.h"

#include <QString>
#include <QStringList>

// The lines of an editor's plain text: a line break after the last line adds
// no empty line; an empty text has no lines.
QStringList textLines(const QString &plainText);

// Writes every line followed by CR LF, encoded in the charset of the C
// locale (nl_langinfo(CODESET)); under UTF-8 the file starts with EF BB BF.
// Characters the charset cannot hold become "?". Saved as writeFileBytes
// saves. Throws TextFileError.
void writeTextLines(const QString &path, const QStringList &lines);
// writeTextLines through the given steps, which must be made for `path`.
void writeTextLines(const QString &path, const QStringList &lines, SaveSteps &steps);
