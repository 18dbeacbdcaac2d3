#pragma once
// Saving a list of lines as a text file in the locale's charset.

#include <QString>
#include <QStringList>

#include <stdexcept>

// A save that failed; what() is the message for the error box, in UTF-8.
class TextFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lines of an editor's plain text: a line break after the last line adds
// no empty line; an empty text has no lines.
QStringList textLines(const QString &plainText);

// Writes every line followed by CR LF, encoded in the charset of the C
// locale (nl_langinfo(CODESET)); under UTF-8 the file starts with EF BB BF.
// The target is replaced only once every byte is written and flushed; on any
// failure the previous file is left as it was. Throws TextFileError.
void writeTextLines(const QString &path, const QStringList &lines);
