#pragma once
// Saving a list of lines as a text file in the locale's charset.

#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A save that failed; what() is the message for the error box, in UTF-8:
// "Cannot create file "<absolute path>". <reason>" when the file cannot be
// created, "Cannot write file "<absolute path>". <reason>" when writing or
// replacing it fails. The reason is the system's own text for the error,
// without trailing blanks or full stops.
class TextFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lines of an editor's plain text: a line break after the last line adds
// no empty line; an empty text has no lines.
QStringList textLines(const QString &plainText);

// Writes every line followed by CR LF, encoded in the charset of the C
// locale (nl_langinfo(CODESET)); under UTF-8 the file starts with EF BB BF.
// Characters the charset cannot hold become "?". The name is used as given;
// a symbolic link stays and its target is written. The target is replaced
// only once every byte is written and flushed, keeping its mode, and its
// owner and group where the user may set them; on any failure the previous
// file is left as it was. A file with more than one name is written in place
// so that every name keeps it: its old bytes are first copied to the
// temporary folder and put back if the write fails; where no copy can be
// made, a failed write leaves the file partly written and the message says
// so. Throws TextFileError.
void writeTextLines(const QString &path, const QStringList &lines);

// The steps of replacing a file all at once, or of rewriting it in place.
// Each returns 0 or the errno that stopped it. The default steps drive a
// QSaveFile (in place: the file itself); tests override them to make a step
// fail as a full disk would.
class SaveSteps {
public:
    explicit SaveSteps(const QString &path);
    virtual ~SaveSteps();
    SaveSteps(const SaveSteps &) = delete;
    SaveSteps &operator=(const SaveSteps &) = delete;

    // Chosen by the writer before open(): write into the existing file.
    void setInPlace(bool inPlace) { m_inPlace = inPlace; }
    bool inPlace() const { return m_inPlace; }

    virtual int open();
    virtual int write(const QByteArray &bytes);
    virtual int flush(); // down to the disk
    virtual int commit();
    // Drops what was written and the target stays as it was; in place, the
    // file is only closed (the writer puts the old bytes back).
    virtual void cancel();

private:
    QSaveFile m_file;
    QByteArray m_name;
    bool m_inPlace = false;
    int m_fd = -1;
    bool m_hadTarget = false;
    unsigned m_uid = 0, m_gid = 0, m_mode = 0;
};

// writeTextLines through the given steps, which must be made for `path`.
void writeTextLines(const QString &path, const QStringList &lines, SaveSteps &steps);

// The save underneath writeTextLines, for any file the program writes: the
// bytes as given, with the same safety and the same error texts.
void writeFileBytes(const QString &path, const QByteArray &bytes);
void writeFileBytes(const QString &path, const QByteArray &bytes, SaveSteps &steps);
