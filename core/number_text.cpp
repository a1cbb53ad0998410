#include "core/number_text.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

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

QString asciiForm(const QString &text)
{
    // Compatibility normalisation folds full-width letters, digits and signs and the ideographic
    // space into ASCII; the minus sign is a character of its own and needs folding by hand.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    folded.replace(QChar(0x2212), QLatin1Char('-'));
    return folded;
}

template <class T>
std::optional<T> inRange(std::optional<double> value)
{
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(*value);
}

} // namespace

std::optional<double> roundedNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^ *([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?) *$)"));
    const QRegularExpressionMatch match = number.match(asciiForm(text));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::nearbyint(value); // the default rounding mode: nearest, halves to even
}

std::optional<int16_t> textToInteger(const QString &text)
{
    return inRange<int16_t>(roundedNumber(text));
}

std::optional<int32_t> textToLong(const QString &text)
{
    return inRange<int32_t>(roundedNumber(text));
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
