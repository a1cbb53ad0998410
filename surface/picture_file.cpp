#include "surface/picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace velmora {

namespace {

QString failure(const QString &what, const QString &path, const QString &why)
{
    return QStringLiteral("Could not %1 \"%2\": %3").arg(what, path, why);
}

} // namespace

PictureRead readPicture(const QString &path)
{
    const QString what = QStringLiteral("open the picture");
    if (path.isEmpty())
        return {{}, QStringLiteral("Could not open a picture: no file name was given.")};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, failure(what, path, file.errorString())};

    QImageReader reader(&file);
    reader.setAllocationLimit(kPictureAllocationLimitMiB);
    const QSize declared = reader.size();
    if (declared.isValid() &&
        qint64(declared.width()) * declared.height() * 4 > qint64(kPictureAllocationLimitMiB) * 1024 * 1024) {
        return {{},
                failure(what, path,
                        QStringLiteral("the picture declares %1 × %2 pixels, more than the %3 MiB "
                                       "this program reads")
                            .arg(declared.width())
                            .arg(declared.height())
                            .arg(kPictureAllocationLimitMiB))};
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, failure(what, path, reader.errorString())};
    return {std::move(image), {}};
}

BitmapWrite writeBitmap(const QImage &image, const QString &path)
{
    const QString what = QStringLiteral("save the drawing to");
    if (path.isEmpty())
        return {false, QStringLiteral("Could not save the drawing: no file name was given.")};
    if (QFileInfo(path).isDir())
        return {false, failure(what, path, QStringLiteral("it is a folder"))};

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, failure(what, path, file.errorString())};
    QImageWriter writer(&file, "bmp");
    // 24 bits a pixel: the writer drops the unused alpha byte of the drawing's 32-bit pixels.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        file.cancelWriting();
        return {false, failure(what, path, writer.errorString())};
    }
    if (!file.commit())
        return {false, failure(what, path, file.errorString())};
    return {true, {}};
}

} // namespace velmora
