#pragma once
// The texts of a failed save: the system's own reason and the message built
// around it.

#include <QString>

#include <stdexcept>

// A save that failed; what() is the message for the error box, in UTF-8:
// "Cannot create file "<absolute path>". <reason>" when the file cannot be
// created, "Cannot write file "<absolute path>". <reason>" when writing or
// replacing it fails. The reason is the system's own text for the error,
// without trailing blanks or full stops.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's text for an errno, in the locale's language, without trailing
// blanks or full stops.
QString systemReason(int error);

// "Cannot <verb> file "<path>". <why>", followed by `more` when given.
FileWriteError fileError(const char *verb, const QString &path, const QString &why, const QString &more = {});
