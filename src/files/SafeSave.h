#pragma once
// Writing a file so that a failure never leaves less than there was.

#include "SystemErrors.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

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

    virtual int open();
    virtual int write(const QByteArray &bytes);
    virtual int flush(); // down to the disk
    virtual int commit();
    // Drops what was written and the target stays as it was; in place, the
    // file is only closed (the writer puts the old bytes back).
    virtual void cancel();

    // The moments of a rewrite in place around the copy of the old bytes.
    // Nothing happens at them; a test stops the program there to see what
    // a crash would leave behind.
    enum class Moment {
        CopyNamed,   // the copy has its name, not yet its bytes
        CopyOnDisk,  // the copy is complete and flushed; the file not yet opened
        CopyRemoved, // the new bytes are on the disk and the copy is gone
        Restoring,   // a write failed; the file is emptied to take its old bytes back
    };
    virtual void reached(Moment) {}

private:
    QSaveFile m_file;
    QByteArray m_name;
    bool m_inPlace = false;
    int m_fd = -1;
    bool m_hadTarget = false;
    unsigned m_uid = 0, m_gid = 0, m_mode = 0;
};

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
