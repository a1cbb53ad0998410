#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmora {

// The windows are laid out in twips, 1/1440 inch, designed for 12 twips a pixel.
inline constexpr int kTwipsPerPixel = 12;

constexpr int fromTwips(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height));
}

constexpr QRect twipsRect(const QRect &twips)
{
    return twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

constexpr QPoint twipsPoint(int left, int top)
{
    return QPoint(fromTwips(left), fromTwips(top));
}

constexpr QSize twipsSize(int width, int height)
{
    return QSize(fromTwips(width), fromTwips(height));
}

} // namespace velmora
