// Random doubles through the coordinate text, the fields' fixed-point text
// and the fields' parser, each checked against an exact decimal reference:
// the full expansion of the binary value, rounded half away from zero.

#include "DecimalText.h"
#include "FieldText.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Exact decimal expansion of |v|: printf prints every digit of a binary
// value exactly; the fuzzer never sets a locale, so the point is ".".
void expand(long double v, std::string &intPart, std::string &fracPart)
{
    static char buf[40000];
    std::snprintf(buf, sizeof buf, "%.16500Lf", std::fabs(v));
    const char *dot = std::strchr(buf, '.');
    intPart.assign(static_cast<const char *>(buf), dot);
    fracPart.assign(dot + 1);
    while (!fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
}

// Digits of |v| rounded to `decimals` places (may be negative: tens,
// hundreds...), half away from zero, as one digit string scaled by
// 10^decimals.
std::string roundedDigits(const std::string &intPart, const std::string &fracPart, int decimals)
{
    std::string all = intPart + fracPart + std::string(std::size_t(std::max(0, decimals)), '0');
    const long keep = long(intPart.size()) + decimals;
    std::string digits = keep > 0 ? all.substr(0, std::size_t(keep)) : std::string();
    const char next = keep >= 0 && std::size_t(keep) < all.size() ? all[std::size_t(keep)] : '0';
    if (next >= '5') {
        int k = int(digits.size()) - 1;
        while (k >= 0 && digits[std::size_t(k)] == '9')
            digits[std::size_t(k--)] = '0';
        if (k < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[std::size_t(k)];
    }
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

std::string fixedReference(long double v, int decimals)
{
    std::string i, f;
    expand(v, i, f);
    std::string d = roundedDigits(i, f, decimals);
    if (d.size() <= std::size_t(decimals))
        d.insert(0, std::size_t(decimals) + 1 - d.size(), '0');
    std::string text = d.substr(0, d.size() - std::size_t(decimals));
    if (decimals > 0)
        text += '.' + d.substr(d.size() - std::size_t(decimals));
    const bool zero = d.find_first_not_of('0') == std::string::npos;
    return (std::signbit(v) && !zero ? "-" : "") + text;
}

std::string rowReference(double v)
{
    std::string i, f;
    expand(v, i, f);
    const int intDigits = i == "0" ? 0 : int(i.size());
    const int decimals = std::min(1, 16 - intDigits);
    const std::string d = roundedDigits(i, f, decimals); // scaled by 10^decimals
    const bool zero = d == "0";
    const std::string sign = std::signbit(v) && !zero ? "-" : "";
    const int exponent = int(d.size()) - 1 - decimals;
    if (exponent < 16) // 16 integer digits leave no room for a decimal
        return decimals == 1 ? fixedReference(v, 1) : sign + d + ".0";
    std::string mantissa = d.substr(0, 16);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    std::string text = sign + mantissa.substr(0, 1);
    if (mantissa.size() > 1)
        text += '.' + mantissa.substr(1);
    return text + 'E' + std::to_string(exponent);
}

void expect(const std::string &got, const std::string &want, const char *what, long double v)
{
    if (got == want)
        return;
    std::fprintf(stderr, "%s of %.21Lg: got \"%s\", want \"%s\"\n", what, v, got.c_str(), want.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < sizeof(double))
        return 0;
    double v;
    std::memcpy(&v, data, sizeof v);
    if (!std::isfinite(v))
        return 0;

    expect(nevik::RowNumberText(v, "."), rowReference(v), "row text", v);
    for (int decimals = 0; decimals <= 3; ++decimals) {
        const std::string text = nevik::FixedText(v, decimals);
        expect(text, fixedReference(v, decimals), "fixed text", v);
        // What a field writes it must read back as the value shown.
        const long double back = nevik::ParseFieldNumber(QString::fromStdString(text));
        const std::string again = nevik::FixedText(back, decimals);
        expect(again, text, "field text read back", v);
    }
    return 0;
}
