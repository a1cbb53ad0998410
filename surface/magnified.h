#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

namespace velmora {

// The screen picture around one of its pixels, enlarged, as the magnifier shows it. Everything is
// measured in the pixels of the image it is drawn into (a window's device pixels):
//
// - each pixel of the picture is a square of cell × cell, copied as it is, without smoothing;
// - the square of the centre pixel has its top-left corner at ((width − cell) / 2,
//   (height − cell) / 2), and the others lie around it in their order;
// - a square beyond the picture's edge shows kMagnifiedOutside, a dark neutral grey that is no
//   colour of the palette nor of the screen's grid;
// - with the pixel grid, the first column and the first row of every square are kMagnifiedGrid;
// - a cross marks the centre pixel, black with a white outline, so that it shows over any colour
//   and leaves the pixel itself whole: a black frame one pixel wide just around its square and a
//   white one around that, and four black arms one pixel wide, each one square long, from the
//   white frame outwards through the middle of the square (the column or row cell / 2 from its
//   first), with a white pixel on every side of them.
inline constexpr QRgb kMagnifiedOutside = qRgb(96, 96, 96);
inline constexpr QRgb kMagnifiedGrid = qRgb(160, 160, 160);

struct Magnification {
    QPoint centre;     // the pixel of the picture in the middle
    int cell = 8;      // the side of each pixel's square, at least 1
    bool grid = false; // the pixel grid
};

// Draws the picture enlarged over the whole of into, an image of Format_RGB32 or
// Format_ARGB32_Premultiplied (opaque), which a window keeps from one repaint to the next. Made
// row by row and each row copied down its square, it costs about what one copy of the image does:
// less than Qt's scaled copy of the pixels shown, and the grid and the cross are a few rows and
// pixels more.
void magnify(const QImage &picture, const Magnification &how, QImage &into);

// The same, as a new image of size out.
QImage magnified(const QImage &picture, const Magnification &how, QSize out);

// The pixels of the picture whose squares lie in an image of size out, wholly or in part: where a
// change of the picture changes what magnify draws. Not clipped to the picture.
QRect magnifiedSource(QSize out, const Magnification &how);

} // namespace velmora
