#pragma once

#include <QRgb>

namespace velmora {

// Colour numbers of the classic 16-colour PC palette, in its usual order.
enum ColourNumber : int {
    kBlack = 0,
    kBlue = 1,
    kGreen = 2,
    kCyan = 3,
    kRed = 4,
    kBrightWhite = 15,
};

inline constexpr int kPaletteSize = 16;

// The RGB value of a colour number 0-15; a number outside the palette is clamped into it.
QRgb paletteColour(int colourNumber);

} // namespace velmora
