#include "core/changes.h"

#include "core/strokes.h"
#include "core/swatch.h"
#include "surface/picture_file.h"

#include <QCoreApplication>
#include <QPixelFormat>

#include <algorithm>

namespace velmora {

namespace {

bool beyondEntryLimits(int16_t x, int16_t y)
{
    return x > kEntryLimitX || y > kEntryLimitY;
}

// A save writes 8 bits a channel, with no alpha, at the drawing's size, in the format the path's
// name gives. A picture it would cut, flatten or convert is not written back under its own name.
bool savedWhole(const PictureRead &read, const QString &path)
{
    const QImage &image = read.image;
    if (read.narrowed || read.format != savedFormat(path) || image.size() != QSize(kSurfaceWidth, kSurfaceHeight))
        return false;
    const QPixelFormat pixel = image.pixelFormat();
    const int widest = pixel.colorModel() == QPixelFormat::Grayscale
                           ? int(pixel.bitsPerPixel())
                           : std::max({int(pixel.redSize()), int(pixel.greenSize()), int(pixel.blueSize())});
    if (widest > 8 || pixel.typeInterpretation() == QPixelFormat::FloatingPoint)
        return false;
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

Change releasePointer(const PointerTools &tools, DrawSettings &settings, Surface &surface, Qt::MouseButtons button,
                      Qt::KeyboardModifiers modifiers, float x, float y)
{
    BlockCapture capture(surface);
    Release(tools, settings, surface, &capture, button, modifiers, x, y);
    return {.points = releasePoints(tools, x, y), .captured = capture.captured()};
}

Change mergeCopy(Surface &surface, DrawSettings &settings, const CapturedBlock &captured,
                 const DestinationAnswer &answer)
{
    const bool overValue = MergeCapturedBlock(surface, settings, captured, answer);
    return {.warnings = overValue ? 1 : 0, .points = mergedBlockPoints(captured, settings)};
}

Change drawTypedLine(Surface &surface, DrawSettings &settings, const TypedLine &line)
{
    settings.InputX1 = line.x1;
    settings.InputY1 = line.y1;
    settings.InputX2 = line.x2;
    settings.InputY2 = line.y2;
    // Each point is checked on its own, and each beyond the limits is warned about.
    const int warnings = int(beyondEntryLimits(line.x1, line.y1)) + int(beyondEntryLimits(line.x2, line.y2));
    // The differences fit the Integer range, so the stroke's float differences are the same
    // numbers exactly.
    ThickStroke(surface, settings, settings.InputX1, settings.InputY1, settings.InputX2, settings.InputY2,
                settings.PenColorNo);
    return {.warnings = warnings, .points = typedLinePoints(line.x1, line.y1, line.x2, line.y2)};
}

Change drawTypedRings(Surface &surface, DrawSettings &settings, const TypedRings &rings)
{
    settings.InputX1 = rings.x;
    settings.InputY1 = rings.y;
    settings.InputR = rings.r;
    // Unlike the pointer CIRCLE tool, typed rings keep the pen's colour and dash style.
    Rings(surface, settings, settings.InputX1, settings.InputY1, settings.InputR, settings.PenColorNo);
    return {.warnings = int(beyondEntryLimits(rings.x, rings.y)),
            .points = typedRingsPoints(rings.x, rings.y, rings.r)};
}

Change stepPenStrokes(Surface &surface, DrawSettings &settings)
{
    StepStrokes(surface, settings);
    return {};
}

Change stepPenStyle(Surface &surface, DrawSettings &settings)
{
    StepStyle(surface, settings);
    return {};
}

Change saveDrawing(Surface &surface, const QString &path, OldFile old)
{
    // The picture is written before the swatch is blanked, so that a save that fails leaves the
    // drawing and the pen as they were, without having touched a pixel.
    const PictureWrite written = writePicture(pictureAsSaved(surface), path, old);
    if (!written.ok)
        return {.error = written.error};
    blankAsSaved(surface);
    return {.savePath = path};
}

Change blankAsSaved(Surface &surface)
{
    BlankSwatch(surface, BlankOrder::LowerFirst);
    surface.pen().DrawWidth = 1;
    return {};
}

Change openPicture(Surface &surface, const QString &path)
{
    const PictureRead read = readPicture(path);
    if (!read.ok())
        return {.error = read.error};
    surface.setPicture(read.image);
    return {.savePath = savedWhole(read, path) ? path : QString(), .points = picturePoints(), .repeatable = false};
}

Change pastePicture(Surface &surface, const QByteArray &bytes, const QString &origin)
{
    if (bytes.isEmpty())
        return {.error = QCoreApplication::translate("velmora::Changes",
                                                     "Could not paste: the clipboard holds no picture.")};
    const PictureRead read = readPictureData(bytes, origin);
    if (!read.ok())
        return {.error = read.error};
    surface.setPicture(read.image);
    return {.points = picturePoints(), .repeatable = false};
}

QImage pictureAsSaved(const Surface &surface)
{
    Surface copy;
    copy.transferBlock(surface.image(), 0, 0, RasterOp::SrcCopy);
    BlankSwatch(copy, BlankOrder::LowerFirst);
    return copy.image();
}

} // namespace velmora
