#include "TextFile.h"

#include "Charset.h"

namespace {

QByteArray encodedLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    const QByteArray charset = localeCharset();
    QByteArray bytes = isUtf8Charset(charset) ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += toCharset(text, charset).bytes;
    return bytes;
}

} // namespace

QStringList textLines(const QString &plainText)
{
    QStringList lines = plainText.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void writeTextLines(const QString &path, const QStringList &lines, SaveSteps &steps)
{
    writeFileBytes(path, encodedLines(lines), steps);
}

void writeTextLines(const QString &path, const QStringList &lines)
{
    writeFileBytes(path, encodedLines(lines));
}
