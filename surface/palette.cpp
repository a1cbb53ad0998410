/*
 * Looks up a fixed table of opaque colours by number.
 */
#include "surface/palette.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {
// An entry's position is its colour number, so the order must match ColourNumber.
constexpr std::array<QRgb, kPaletteSize> kPalette = {
    qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};
} // namespace

QRgb paletteColour(int colourNumber)
{
    // -1 gives black, 16 gives bright white.
    return kPalette[std::clamp(colourNumber, 0, kPaletteSize - 1)];
}

} // namespace velmora
