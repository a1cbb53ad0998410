#pragma once

#include "surface/picture_source.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace velmora::detail {

// Qt's bitmap reader neither reports the declared size of a header it refuses nor notices pixel data
// that stops short (it returns a whole picture from a file cut in half), so a bitmap's header is
// checked here against its own bytes before the reader sees them.
QString bitmapProblem(QIODevice &bitmap, const Source &source);

// Whether a bitmap's pixels are run-length coded, 4 or 8 bits a pixel: known from an information
// header of 40 bytes or more.
bool runLengthCoded(const QByteArray &head);

} // namespace velmora::detail
