/*
 * Formats numbers as decimal text without the C library's locale. FixedText takes the extended
 * value apart into a 64-bit mantissa and a binary shift and rounds it with 128-bit integer
 * arithmetic, using printf only for values already whole. RowNumberText chooses FixedText with one
 * decimal below 10^16 and otherwise rounds FixedText's whole-number digits to 16 significant
 * digits with an E exponent.
 */
#include "DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace nevik {

namespace {

// Wide enough for a 64-bit mantissa times 10^18, the largest product FixedText forms.
__extension__ typedef unsigned __int128 U128;

std::string digitsOf(U128 v)
{
    std::string s;
    do {
        // Digits come least significant first and are inserted at the front; the do loop makes
        // zero give "0".
        s.insert(s.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    return s;
}

U128 pow10(int n)
{
    U128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// |v| >= 10^16 is a whole number, so its exact digits come from FixedText;
// they are rounded to 16 significant digits here.
std::string exponentText(double v, std::string_view separator)
{
    std::string digits = FixedText(std::fabs(Extended(v)), 0);
    int exponent = int(digits.size()) - 1;
    if (digits.size() > 16) {
        // Rounds on the 17th digit alone: 17 nines carry through all 16 kept digits, i reaches 0,
        // a leading 1 is inserted, the exponent goes from 16 to 17, and the text becomes "1E17".
        const bool up = digits[16] >= '5';
        digits.resize(16);
        if (up) {
            auto i = digits.size();
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            } else {
                ++digits[i - 1];
            }
        }
    }
    // The leading digit is never 0 here, so at least one digit survives the erase.
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text;
    if (v < 0)
        text += '-';
    text += digits[0];
    if (digits.size() > 1) {
        text += separator;
        text.append(digits, 1);
    }
    char buf[8];
    // The exponent of a double has at most three digits, so eight bytes hold it.
    const auto end = std::to_chars(buf, buf + sizeof buf, exponent).ptr;
    text += 'E';
    text.append(buf, end);
    return text;
}

} // namespace

std::string FixedText(Extended v, int decimals, char separator)
{
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v < 0 ? "-INF" : "INF";
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;

    // A negative value that rounds to zero keeps no sign, because nonZero is also required below.
    const bool negative = std::signbit(v);
    const Extended a = std::fabs(v);
    std::string intDigits;
    std::string fracDigits(std::size_t(decimals), '0');
    bool nonZero = false;

    int exponent = 0;
    const Extended m = std::frexp(a, &exponent); // a = m * 2^exponent, m in [0.5, 1)
    // For 5.5, frexp gives m = 0.6875 and exponent 3, so mantissa = 11·2^60 and shift = 61, and
    // 11·2^60 / 2^61 = 5.5.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
    const int shift = 64 - exponent; // a = mantissa / 2^shift

    if (a == 0) {
        intDigits = "0";
    } else if (shift <= 0) {
        // A whole number, possibly far beyond 128 bits: printf prints whole
        // numbers exactly and without any locale-dependent character.
        char buf[5000];
        std::snprintf(buf, sizeof buf, "%.0Lf", a);
        intDigits = buf;
        nonZero = true;
    } else {
        const U128 scale = pow10(decimals);
        const U128 n = U128(mantissa) * scale; // < 2^124
        U128 q = 0;
        // With shift >= 128, a·scale = n / 2^shift < 2^124 / 2^128 = 1/16, so the value rounds to
        // 0 and q stays 0.
        if (shift < 128) {
            q = n >> shift;
            const U128 rest = n & ((U128(1) << shift) - 1);
            // Ties round up in magnitude, so halves go away from zero: 0.125 with 2 decimals gives
            // q = 12.5, rounded to 13, which prints as "0.13".
            if (rest >= (U128(1) << (shift - 1)))
                ++q;
        }
        nonZero = q != 0;
        intDigits = digitsOf(q / scale);
        if (decimals > 0) {
            const std::string f = digitsOf(q % scale);
            // The zeros fracDigits starts with pad the fraction on the left, so q % scale = 5 with
            // 3 decimals gives "005".
            fracDigits.replace(fracDigits.size() - f.size(), f.size(), f);
        }
    }

    std::string text;
    if (negative && nonZero)
        text += '-';
    text += intDigits;
    if (decimals > 0) {
        text += separator;
        text += fracDigits;
    }
    return text;
}

std::string RowNumberText(double v, std::string_view separator)
{
    if (!std::isfinite(v))
        return FixedText(v, 0);
    const double a = std::fabs(v);
    if (a >= 1e16)
        return exponentText(v, separator);
    // From 10^15 on the 16 integer digits use up all significant digits.
    std::string text = a < 1e15 ? FixedText(v, 1) : FixedText(v, 0) + ".0";
    // FixedText wrote '.', which is swapped for the caller's separator even when that separator is
    // several bytes long.
    text.replace(text.find('.'), 1, separator);
    return text;
}

std::string ShortestText(double v)
{
    char buffer[32];
    // to_chars with no format gives the shortest text that reads back as v; any double fits in 24
    // characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

} // namespace nevik
