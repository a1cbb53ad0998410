#pragma once

#include <QCoreApplication>
#include <QString>

namespace velmora::detail {

// What a message says about where a picture's bytes come from.
struct Source {
    QString prefix; // "Could not open the picture \"plan.bmp\"", "Could not paste the picture from the clipboard"
    QString noun;   // "the file", "the picture"
    QString verb;   // "opens", "pastes"
    QString failure(const QString &why) const
    {
        return QCoreApplication::translate("velmora::PictureFile", "%1: %2.").arg(prefix, why);
    }
};

// The size limit is on decoded pixels, 4 bytes each, whatever the file's own depth. Compared by
// division, not by multiplying: the sides may come from a damaged header, and two sides of 2³¹
// would overflow a 64-bit product.
QString tooLarge(qint64 width, qint64 height, const Source &source);

// Why bytes that end before their picture does are refused, in the words of a bitmap cut short.
QString endsWithinPicture(qint64 size, const Source &source);

} // namespace velmora::detail
