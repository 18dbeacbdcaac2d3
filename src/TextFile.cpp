#include "TextFile.h"

QStringList textLines(const QString &plainText)
{
    QStringList lines = plainText.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void writeTextLines(const QString &, const QStringList &) {}
