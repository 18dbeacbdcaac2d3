#pragma once
// The texts a numeric field holds: which of them an edit may leave behind,
// and the number each one reads as. Neither depends on any locale.

#include "Extended.h"

#include <QStringView>

namespace nevik {

// A character a field accepts from the keyboard: a digit, "." or ",", a sign.
bool IsFieldCharacter(QChar c);

// True for "", "-", "+" and an optional sign followed by digits and at most
// one "." or ",", digits being optional on either side of the separator.
bool IsValidFieldText(QStringView text);

// The number at the start of text: an optional sign, digits, "." or "," and
// more digits, up to the first character that cannot continue it. Text with
// no digit there reads 0. The result is correctly rounded to Extended; a
// number beyond its range reads as an infinity.
Extended ParseFieldNumber(QStringView text);

} // namespace nevik
