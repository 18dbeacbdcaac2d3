#pragma once
// The steps every save takes, in a unit of their own: the safe save
// (SafeSave.h) and the rewrite in place (InPlace.h) both drive them.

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
