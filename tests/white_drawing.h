#pragma once

#include "surface/palette.h"
#include "surface/surface.h"

#include <QImage>

// A picture of the drawing's size, white all over, as a new drawing is.
inline QImage whiteDrawing()
{
    QImage white(velmora::kSurfaceWidth, velmora::kSurfaceHeight, QImage::Format_RGB32);
    white.fill(velmora::paletteColour(velmora::kBrightWhite));
    return white;
}
