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
// saves. Throws FileWriteError.
void writeTextLines(const QString &path, const QStringList &lines);
// writeTextLines through the given steps, which must be made for `path`.
void writeTextLines(const QString &path, const QStringList &lines, SaveSteps &steps);

// The bytes writeTextLines writes, with what the charset could not hold.
struct ListBytes {
    QByteArray bytes;
    QByteArray charset;     // the locale's, as the C library names it
    qsizetype replaced = 0; // characters written as "?"
    QString replacedSample; // the first few different ones
    bool moreThanSample = false;
};
ListBytes listBytes(const QStringList &lines);

// The question to ask before saving a list whose charset lost characters:
// how many would become "?", a few of them and the charset's name. Empty
// when nothing is lost, and always under UTF-8, which holds every character
// (there only an unpaired surrogate, broken text, becomes "?").
QString charsetLossQuestion(const ListBytes &list);
