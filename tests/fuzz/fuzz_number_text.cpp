// Reads the input as typed text, once as UTF-8 and once as raw UTF-16, and checks isNumber,
// textToInteger and textToLong against a reference of this file's own: the grammar of the README's
// "Typed numbers" on the text folded to ASCII, and the rounding worked on the decimal digits with
// no floating point at all. Any disagreement aborts.

#include "core/number_text.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

using namespace velmora;

namespace {

// The ASCII form of each character the README lists; every other character becomes '?', which
// the grammar refuses. A list, not Unicode categories, so that it does not share the code's way.
char folded(char16_t c)
{
    if (c < 0x80)
        return char(c);
    if (c == 0x00a0 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f || c == 0x205f || c == 0x3000)
        return ' '; // the space separators but the ogham mark
    if (c == 0x2212 || c == 0xff0d)
        return '-';
    if (c >= 0xff10 && c <= 0xff19)
        return char('0' + (c - 0xff10));
    switch (c) {
    case 0xff0b:
        return '+';
    case 0xff0e:
        return '.';
    case 0xff25:
        return 'E';
    case 0xff45:
        return 'e';
    }
    return '?';
}

struct Written {
    bool negative = false;
    std::string before, after; // the digits either side of the point
    bool exponentDown = false;
    std::string exponent; // its digits, empty when there is none
};

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// spaces [sign] (digits [. digits] | . digits) [(e|E) [sign] digits] spaces
std::optional<Written> parse(const std::string &s)
{
    Written w;
    size_t i = 0;
    const auto take = [&](char c) {
        if (i == s.size() || s[i] != c)
            return false;
        ++i;
        return true;
    };
    const auto digits = [&](std::string &out) {
        while (i < s.size() && digit(s[i]))
            out += s[i++];
    };
    while (take(' ')) {
    }
    w.negative = take('-');
    if (!w.negative)
        take('+');
    digits(w.before);
    if (take('.'))
        digits(w.after);
    if (w.before.empty() && w.after.empty())
        return std::nullopt;
    if (take('e') || take('E')) {
        w.exponentDown = take('-');
        if (!w.exponentDown)
            take('+');
        digits(w.exponent);
        if (w.exponent.empty())
            return std::nullopt;
    }
    while (take(' ')) {
    }
    if (i != s.size())
        return std::nullopt;
    return w;
}

// Twice the fraction 0.f, as its whole part and whether anything follows the point: 1 and false
// is exactly a half.
std::pair<int, bool> twice(const std::string &f)
{
    int carry = 0;
    bool rest = false;
    for (size_t k = f.size(); k-- > 0;) {
        const int d = 2 * (f[k] - '0') + carry;
        rest |= d % 10 != 0;
        carry = d / 10;
    }
    return {carry, rest};
}

// The written value rounded half to even; nullopt for magnitudes of 10^10 and more, beyond both
// ranges.
std::optional<int64_t> rounded(const Written &w)
{
    std::string all = w.before + w.after;
    all.erase(0, all.find_first_not_of('0'));
    if (all.empty())
        return 0;
    std::string e = w.exponent;
    e.erase(0, e.find_first_not_of('0'));
    // An exponent of more than twelve digits outweighs any text this is given.
    if (e.size() > 12)
        return w.exponentDown ? std::optional<int64_t>(0) : std::nullopt;
    const int64_t exponent = e.empty() ? 0 : std::stoll(e);
    // The number of digits before the point once the value is written out plainly.
    const int64_t wholeDigits = int64_t(all.size()) - int64_t(w.after.size()) + (w.exponentDown ? -exponent : exponent);
    if (wholeDigits > 10)
        return std::nullopt;
    if (wholeDigits < 0)
        return 0; // below a tenth
    std::string whole = all.substr(0, std::min<size_t>(all.size(), size_t(wholeDigits)));
    whole.resize(size_t(wholeDigits), '0');
    const std::string fraction = size_t(wholeDigits) < all.size() ? all.substr(size_t(wholeDigits)) : "";
    int64_t value = 0;
    for (char c : whole)
        value = value * 10 + (c - '0');
    const auto [half, beyond] = twice(fraction);
    if (half == 1 && (beyond || value % 2 == 1))
        ++value;
    return w.negative ? -value : value;
}

template <class T>
std::optional<T> within(std::optional<int64_t> v)
{
    if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max())
        return std::nullopt;
    return T(*v);
}

[[noreturn]] void disagree(const QString &text, const char *what)
{
    std::fprintf(stderr, "%s for \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

void check(const QString &text)
{
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (QChar c : text)
        ascii += folded(c.unicode());
    const std::optional<Written> written = parse(ascii);
    const std::optional<int64_t> value = written ? rounded(*written) : std::nullopt;

    if (isNumber(text) != written.has_value())
        disagree(text, "isNumber disagrees with the grammar");
    const std::optional<int16_t> integer = textToInteger(text);
    const std::optional<int32_t> longValue = textToLong(text);
    if (integer != within<int16_t>(value))
        disagree(text, "textToInteger disagrees with the exact rounding");
    if (longValue != within<int32_t>(value))
        disagree(text, "textToLong disagrees with the exact rounding");
    if (integer && textToInteger(numberText(int(*integer))) != integer)
        disagree(text, "an Integer does not read back from its own text");
    if (longValue && textToLong(numberText(int(*longValue))) != longValue)
        disagree(text, "a Long does not read back from its own text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, size / 2 * 2);
    check(utf16);
    return 0;
}
