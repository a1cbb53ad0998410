#pragma once

#include <QImage>
#include <QString>

// How the sizes of two images differ, or an empty text when they are the same.
inline QString sizeDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() == expected.size())
        return {};
    return QStringLiteral("size %1 × %2, expected %3 × %4")
        .arg(actual.width())
        .arg(actual.height())
        .arg(expected.width())
        .arg(expected.height());
}

// The first pixel where two images differ, or an empty text when they are the same.
inline QString firstDifference(const QImage &actual, const QImage &expected)
{
    if (const QString sizes = sizeDifference(actual, expected); !sizes.isEmpty())
        return sizes;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("(%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    return {};
}
