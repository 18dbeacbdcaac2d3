#pragma once
// Text in the locale's charset, the one the C library names for LC_CTYPE.

#include <QByteArray>
#include <QString>

// The charset of the C locale (nl_langinfo(CODESET)); "ANSI_X3.4-1968"
// (ASCII) when the library names none.
QByteArray localeCharset();
bool isUtf8Charset(const QByteArray &charset);

// Text converted to a charset. A character the charset cannot hold (an
// unpaired surrogate counts as one) becomes "?"; `replaced` counts them and
// `replacedSample` holds the first few different ones, in order.
struct CharsetText {
    QByteArray bytes;
    qsizetype replaced = 0;
    QString replacedSample;
    bool moreThanSample = false; // other characters were replaced too
};
CharsetText toCharset(const QString &text, const QByteArray &charset);

// A text of the C library (strerror and the like), which comes in the
// locale's charset.
QString fromLocaleCharset(const char *text);
