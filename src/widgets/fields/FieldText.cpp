#include "FieldText.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace nevik {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isSeparator(QChar c) { return c == u'.' || c == u','; }
bool isSign(QChar c) { return c == u'+' || c == u'-'; }

// Qt's start-up adopts the user's locale for the C library, so strtold alone
// could read "1.5" as 1; a private "C" locale keeps "." the only separator.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// Reads the number at the start of text (optional sign, digits, one "." or
// ",", digits) into `number` with "." as separator; returns where it stopped.
qsizetype scanNumber(QStringView text, std::string &number, bool &anyDigit)
{
    qsizetype i = 0;
    if (i < text.size() && isSign(text[i]))
        number += char(text[i++].unicode());
    for (; i < text.size() && isDigit(text[i]); ++i) {
        number += char(text[i].unicode());
        anyDigit = true;
    }
    if (i < text.size() && isSeparator(text[i])) {
        number += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            number += char(text[i].unicode());
            anyDigit = true;
        }
    }
    return i;
}

} // namespace

bool IsFieldCharacter(QChar c) { return isDigit(c) || isSeparator(c) || isSign(c); }

bool IsValidFieldText(QStringView text)
{
    std::string number;
    bool anyDigit = false;
    return scanNumber(text, number, anyDigit) == text.size();
}

Extended ParseFieldNumber(QStringView text)
{
    std::string number;
    bool anyDigit = false;
    scanNumber(text, number, anyDigit);
    if (!anyDigit)
        return 0;
    return strtold_l(number.c_str(), nullptr, cLocale());
}

} // namespace nevik
