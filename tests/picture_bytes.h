#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// The bytes of a picture written in format ("PNG", "BMP", …), as a program puts them on the
// clipboard or in a file.
inline QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}
