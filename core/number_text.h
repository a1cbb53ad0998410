#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// The shortest decimal text that reads back as the same value, with no leading space: "0", "135",
// "-2", "12.5".
QString numberText(float value);
QString numberText(int value);

// Numeric text rounded to the nearest whole number, halves to even ("2.5" is 2, "3.5" is 4).
// Accepted: optional spaces around it, an optional sign, digits with an optional decimal part and
// an optional exponent ("12", " -3 ", "+4.", ".5", "1e2"). Full-width digits, signs, point and
// spaces, as a Japanese input method types them, count as their ASCII forms, and so does the
// minus sign U+2212. Anything else, the empty text among it, is not a number.
std::optional<double> roundedNumber(const QString &text);

// The text as a 16-bit Integer (-32768 to 32767) or a 32-bit Long; nullopt when it is not a
// number or the rounded value lies outside the range.
std::optional<int16_t> textToInteger(const QString &text);
std::optional<int32_t> textToLong(const QString &text);

// A number rounded as textToInteger rounds, then saturated into the Integer range.
int16_t toInteger(float value);

} // namespace velmora
