#pragma once

#include "surface/palette.h"

#include <QImage>

// A picture unlike anything drawn: green with a red diagonal and a blue square.
inline QImage samplePicture()
{
    using namespace velmora;
    QImage picture(260, 180, QImage::Format_RGB32);
    picture.fill(paletteColour(kGreen));
    for (int x = 0; x < 180; ++x)
        picture.setPixel(x, x, paletteColour(kRed));
    for (int y = 100; y < 140; ++y)
        for (int x = 200; x < 240; ++x)
            picture.setPixel(x, y, paletteColour(kBlue));
    return picture;
}
