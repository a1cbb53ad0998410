#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// The shortest decimal text that reads back as the same value, with no leading space: "0", "135",
// "-2", "12.5".
QString numberText(float value);
QString numberText(int value);

// Whether the text writes a number, however large or small: optional spaces around it, an optional
// sign, digits with an optional decimal part and an optional exponent of any number of digits
// ("12", " -3 ", "+4.", ".5", "1e2"). Full-width digits, signs, point, e and spaces, as a
// Japanese input method types them, count as their ASCII forms, and so do the minus sign U+2212 and
// the other typographic spaces (no-break, em, thin and the like). Anything else, the empty text, tabs
// and line breaks among it, is not a number.
bool isNumber(const QString &text);

// The text as a 16-bit Integer (-32768 to 32767) or a 32-bit Long: its exact value rounded to the
// nearest whole number, halves to even ("2.5" is 2, "3.5" is 4). Nullopt when it is not a number or
// the rounded value lies outside the range.
std::optional<int16_t> textToInteger(const QString &text);
std::optional<int32_t> textToLong(const QString &text);

// A number rounded as textToInteger rounds, then saturated into the Integer range.
int16_t toInteger(float value);

} // namespace velmora
