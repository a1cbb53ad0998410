/*
 * Finds the QImage behind a painter through its paint engine, and gives null unless that engine is
 * the raster one and its device an image.
 */
#include "windows/painted_image.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

namespace velmora {

QImage *paintedImage(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    // The device's type is tested first because static_cast does not check it.
    return device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
}

} // namespace velmora
