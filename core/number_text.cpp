#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace velmora {

QString numberText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString numberText(int value)
{
    return QString::number(value);
}

namespace {

// Full-width forms are what a Japanese input method types. Compatibility normalisation would fold
// more, but superscripts and circled digits would then change what was meant: "10²" is not 102.
char16_t asciiForm(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    // Every space separator but the ogham one, which is drawn as a stroke and would pass for a minus.
    if (c.category() == QChar::Separator_Space && c.unicode() != 0x1680)
        return u' ';
    if (c.unicode() == 0x2212)
        return u'-';
    if (c.unicode() >= 0xff01 && c.unicode() <= 0xff5e)
        return c.unicode() - 0xfee0;
    return c.unicode();
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Every whole number from 10^10 up is beyond the ranges read; it stands for them all.
constexpr qint64 tooLarge = 10'000'000'000;

// The exact value the text writes, rounded to the nearest whole number, halves to even; magnitudes
// from 10^10 up come back as tooLarge. Decided from the digits themselves: a double on the way would
// round a second time and spoil values just off a half.
std::optional<qint64> roundedValue(const QString &text)
{
    qsizetype at = 0;
    const auto next = [&] { return at < text.size() ? asciiForm(text[at]) : u'\0'; };
    const auto skipSpaces = [&] {
        while (next() == u' ')
            ++at;
    };

    skipSpaces();
    const bool negative = next() == u'-';
    if (negative || next() == u'+')
        ++at;
    std::string digits; // before and after the point, which lies after pointAt of them
    qsizetype pointAt = -1;
    for (;; ++at) {
        if (isDigit(next()))
            digits += char(next());
        else if (next() == u'.' && pointAt < 0)
            pointAt = qsizetype(digits.size());
        else
            break;
    }
    if (digits.empty())
        return std::nullopt;
    if (pointAt < 0)
        pointAt = qsizetype(digits.size());

    // An exponent stops growing far beyond any text's length, where it already decides alone.
    constexpr qint64 exponentCap = 1'000'000'000'000'000;
    qint64 exponent = 0;
    if (next() == u'e' || next() == u'E') {
        ++at;
        const bool down = next() == u'-';
        if (down || next() == u'+')
            ++at;
        if (!isDigit(next()))
            return std::nullopt;
        for (; isDigit(next()); ++at)
            exponent = std::min(exponent * 10 + (next() - u'0'), exponentCap);
        if (down)
            exponent = -exponent;
    }
    skipSpaces();
    if (at != text.size())
        return std::nullopt;

    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    // The value is 0.d…d × 10^scale, with d…d the digits from the first to the last not 0.
    const std::string_view significant(&digits[first], digits.find_last_not_of('0') + 1 - first);
    const qint64 scale = pointAt - qint64(first) + exponent;
    if (scale > 10)
        return negative ? -tooLarge : tooLarge;
    qint64 whole = 0;
    for (qint64 i = 0; i < scale; ++i)
        whole = whole * 10 + (size_t(i) < significant.size() ? significant[i] - '0' : 0);
    // Below scale 0 the fraction is under a tenth. Otherwise its first digit, and whether any follow
    // (the last is never 0), tell below, at or above a half.
    if (scale >= 0 && size_t(scale) < significant.size()) {
        const char lead = significant[scale];
        const bool moreFollow = size_t(scale) + 1 < significant.size();
        if (lead > '5' || (lead == '5' && (moreFollow || whole % 2 == 1)))
            ++whole;
    }
    return negative ? -whole : whole;
}

template <class T>
std::optional<T> inRange(std::optional<qint64> value)
{
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(*value);
}

} // namespace

bool isNumber(const QString &text)
{
    return roundedValue(text).has_value();
}

std::optional<int16_t> textToInteger(const QString &text)
{
    return inRange<int16_t>(roundedValue(text));
}

std::optional<int32_t> textToLong(const QString &text)
{
    return inRange<int32_t>(roundedValue(text));
}

int16_t toInteger(float value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(double(value));
    if (rounded < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    if (rounded > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(rounded);
}

} // namespace velmora
