/*
 * Builds the messages of a failed save from an errno: the text from strerror_r, converted from the
 * locale's charset and trimmed, goes into the "Cannot <verb> file" sentence, which is thrown as a
 * UTF-8 FileWriteError.
 */
#include "SystemErrors.h"

#include "Charset.h"

#include <cstring>

namespace {

// strerror_r comes in a GNU and a POSIX flavour.
[[maybe_unused]] const char *errorText(int result, const char *buffer)
{
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char *errorText(const char *result, const char *) { return result; }

} // namespace

QString systemReason(int error)
{
    char buffer[256] = {};
    // Whichever errorText overload matches strerror_r's return type picks either the returned
    // pointer or the filled buffer.
    QString text = fromLocaleCharset(errorText(strerror_r(error, buffer, sizeof buffer), buffer));
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == u'.'))
        text.chop(1);
    return text;
}

FileWriteError fileError(const char *verb, const QString &path, const QString &why, const QString &more)
{
    const QString text = QStringLiteral("Cannot %1 file \"%2\". %3").arg(QLatin1String(verb), path, why) + more;
    return FileWriteError(text.toUtf8().toStdString());
}
