/*
 * Turns list lines into saved bytes: listBytes joins and converts them, charsetLossQuestion words
 * what the conversion lost, and writeTextLines saves the bytes through writeFileBytes.
 */
#include "TextFile.h"

#include "Charset.h"

#include <QList>

#include <utility>

ListBytes listBytes(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        // Every line ends with CR LF, the last included, so lines a and b give a, CR LF, b, CR LF,
        // and an empty list gives no text at all.
        text += QLatin1String("\r\n");
    }
    ListBytes list;
    list.charset = localeCharset();
    CharsetText converted = toCharset(text, list.charset);
    list.bytes =
        isUtf8Charset(list.charset) ? QByteArray("\xEF\xBB\xBF") + converted.bytes : std::move(converted.bytes);
    list.replaced = converted.replaced;
    list.replacedSample = std::move(converted.replacedSample);
    list.moreThanSample = converted.moreThanSample;
    return list;
}

QString charsetLossQuestion(const ListBytes &list)
{
    // Under UTF-8 only unpaired surrogates are ever replaced, so no question is asked there.
    if (list.replaced == 0 || isUtf8Charset(list.charset))
        return {};
    QStringList shown;
    // Each sample character becomes a string of its own, with a surrogate pair kept whole, so that
    // they can be joined with spaces.
    for (const char32_t c : list.replacedSample.toUcs4())
        shown << QString::fromUcs4(&c, 1);
    if (list.moreThanSample)
        shown << QStringLiteral("\u2026");
    const QString sample = shown.join(QLatin1Char(' '));
    const QString charset = QString::fromLatin1(list.charset);
    const QString loss = list.replaced == 1
        ? QStringLiteral("1 character of the list cannot be written in the charset %1 and would be saved as "
                         "\"?\" (%2).")
              .arg(charset, sample)
        : QStringLiteral("%1 characters of the list cannot be written in the charset %2 and would each be "
                         "saved as \"?\" (%3).")
              .arg(QString::number(list.replaced), charset, sample);
    return loss + QStringLiteral("\n\nSave anyway?");
}

QStringList textLines(const QString &plainText)
{
    QStringList lines = plainText.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives a, b and an empty string, and dropping that leaves two lines; an
    // empty text splits into one empty string and so ends with none.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void writeTextLines(const QString &path, const QStringList &lines, SaveSteps &steps)
{
    writeFileBytes(path, listBytes(lines).bytes, steps);
}

void writeTextLines(const QString &path, const QStringList &lines) { writeFileBytes(path, listBytes(lines).bytes); }
