/*
 * Converts text between Qt's UTF-16 and a named charset with iconv. Characters the charset cannot
 * hold become '?', and the result records how many were replaced and a short sample of them.
 * Converter owns one iconv descriptor and drains a fixed buffer until the input is used up or a
 * character fails. toCharset steps over each failing character, one UTF-16 unit or a surrogate
 * pair, and sends a '?' through the same converter. When iconv cannot open the charset, both
 * directions fall back to ASCII.
 */
#include "Charset.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <iconv.h>
#include <langinfo.h>

namespace {

constexpr const char *nativeUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
// At most this many distinct characters are kept in the sample.
constexpr qsizetype sampleSize = 8;

class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (isOpen())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool isOpen() const { return m_cd != iconv_t(-1); }

    // Converts until the input is used up (true) or until a character that
    // cannot be converted, which `in` then points at (false).
    bool feed(const char *&in, std::size_t &left, QByteArray &out)
    {
        for (;;) {
            char buffer[4096];
            char *o = buffer;
            std::size_t room = sizeof buffer;
            // iconv advances in and left past what it converted. E2BIG means the buffer filled up,
            // so the loop empties it and goes on; any other error leaves in at the bytes that
            // failed.
            const std::size_t r = iconv(m_cd, const_cast<char **>(&in), &left, &o, &room);
            // Appended even on failure: what came before the failing character is already in the
            // buffer.
            out.append(buffer, o - buffer);
            if (r != std::size_t(-1))
                return true;
            if (errno != E2BIG)
                return false;
        }
    }

    // Ends a stateful encoding in its initial shift state.
    void finish(QByteArray &out)
    {
        char buffer[64];
        char *o = buffer;
        std::size_t room = sizeof buffer;
        // Null input asks iconv for the bytes that return the encoding to its initial shift state.
        iconv(m_cd, nullptr, nullptr, &o, &room);
        out.append(buffer, o - buffer);
    }

private:
    iconv_t m_cd;
};

void noteReplaced(CharsetText &result, QStringView character)
{
    ++result.replaced;
    // A repeated character still counts in replaced but is sampled only once.
    if (result.replacedSample.contains(character))
        return;
    // Counts characters, not UTF-16 units: a surrogate pair counts once because its low half is
    // skipped.
    const auto characters = std::count_if(result.replacedSample.cbegin(), result.replacedSample.cend(),
                                          [](QChar c) { return !c.isLowSurrogate(); });
    if (characters < sampleSize)
        result.replacedSample += character;
    else
        result.moreThanSample = true;
}

CharsetText asciiOnly(const QString &text)
{
    CharsetText result;
    result.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A pair is a high surrogate followed by a low one; a lone surrogate is taken as one unit.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (c >= 0x80)
            noteReplaced(result, QStringView(text).mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
        // A pair yields a single '?', since i has already stepped past its low half.
        result.bytes.append(c < 0x80 ? char(c) : '?');
    }
    return result;
}

} // namespace

QByteArray localeCharset()
{
    const char *codeset = nl_langinfo(CODESET);
    // When the locale gives no codeset, ASCII is assumed under its POSIX name.
    return codeset && *codeset ? QByteArray(codeset) : QByteArray("ANSI_X3.4-1968");
}

bool isUtf8Charset(const QByteArray &charset)
{
    return charset.compare("UTF-8", Qt::CaseInsensitive) == 0 || charset.compare("UTF8", Qt::CaseInsensitive) == 0;
}

CharsetText toCharset(const QString &text, const QByteArray &charset)
{
    Converter converter(charset.constData(), nativeUtf16);
    if (!converter.isOpen())
        return asciiOnly(text);

    static const char16_t question = u'?';
    const char *in = reinterpret_cast<const char *>(text.utf16());
    // Two bytes per UTF-16 unit.
    std::size_t left = std::size_t(text.size()) * 2;
    CharsetText result;
    result.bytes.reserve(text.size());
    while (!converter.feed(in, left, result.bytes)) {
        const auto *unit = reinterpret_cast<const char16_t *>(in);
        // A surrogate pair needs four bytes still left.
        const bool pair = left >= 4 && QChar::isHighSurrogate(unit[0]) && QChar::isLowSurrogate(unit[1]);
        const std::size_t skip = std::min<std::size_t>(pair ? 4 : 2, left);
        noteReplaced(result, QStringView(unit, qsizetype(skip / 2)));
        in += skip;
        left -= skip;
        // Through the converter, so that a stateful encoding stays in step.
        const char *q = reinterpret_cast<const char *>(&question);
        std::size_t qLeft = 2;
        // If the charset cannot hold '?' either, a plain '?' byte goes in instead.
        if (!converter.feed(q, qLeft, result.bytes))
            result.bytes.append('?');
    }
    converter.finish(result.bytes);
    return result;
}

QString fromLocaleCharset(const char *text)
{
    const QByteArray codeset = localeCharset();
    // UTF-8 needs no conversion.
    if (isUtf8Charset(codeset))
        return QString::fromUtf8(text);
    Converter converter("UTF-8", codeset.constData());
    // Without a converter, every byte at or above 0x80 becomes '?'.
    if (!converter.isOpen())
        return QString::fromLatin1(asciiOnly(QString::fromLatin1(text)).bytes);
    const char *in = text;
    std::size_t left = std::strlen(text);
    QByteArray out;
    // A byte that fails is skipped one at a time and written as '?', which keeps the output valid
    // UTF-8.
    while (!converter.feed(in, left, out)) {
        ++in;
        --left;
        out.append('?');
    }
    converter.finish(out);
    return QString::fromUtf8(out);
}
