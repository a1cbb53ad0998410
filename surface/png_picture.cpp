#include "surface/png_picture.h"
#include "surface/png_failure.h"

#include <QCoreApplication>
#include <QIODevice>

#include <png.h>

#include <csetjmp>
#include <vector>

namespace velmora::detail {

namespace {

// What libpng's callbacks are given, and what they leave for the reader. Plain data: libpng leaves
// a failure by longjmp, which runs no destructor, so no function that calls libpng holds anything
// that has one, and the callbacks make none that lives up to a png_error.
struct PngInput {
    QIODevice *device;
    bool ended;      // the bytes ended before libpng had what it asked for
    bool readFailed; // the device could not be read; its error string says why
    PngFailure failure;
};

void readBytes(png_structp png, png_bytep data, size_t length)
{
    auto *input = static_cast<PngInput *>(png_get_io_ptr(png));
    const qint64 got = input->device->read(reinterpret_cast<char *>(data), qint64(length));
    if (got == qint64(length))
        return;
    if (got < 0)
        input->readFailed = true;
    else
        input->ended = true;
    png_error(png, "the bytes ended");
}

// One read, from its header to its end, in the three steps that each arm their own setjmp: a
// longjmp may only return to a function that has not returned. The pixels are made between the
// first two steps, once the header is known to be within the limit.
struct PngRead {
    PngInput input;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0;
    bool alpha = false; // an alpha channel, or transparency made alpha
};

// Reads the header up to the first pixels.
bool readHeader(PngRead &read)
{
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read.input.failure, keepPngFailure, ignorePngWarning);
    if (!read.png)
        return false;
    read.info = png_create_info_struct(read.png);
    if (!read.info)
        return false;
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    png_set_read_fn(read.png, &read.input, readBytes);
    png_read_info(read.png, read.info);
    int colourType = 0;
    png_get_IHDR(read.png, read.info, &read.width, &read.height, &read.bitDepth, &colourType, nullptr, nullptr,
                 nullptr);
    read.alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(read.png, read.info, PNG_INFO_tRNS);
    return true;
}

// libpng's own transformations to 32-bit (A)RGB as QImage holds it in memory, then the rows, then
// the chunks after them up to the end. No gamma is asked for, so none is applied.
bool readPixels(PngRead &read, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    png_set_expand(read.png); // palette and grey of 1, 2 or 4 bits to 8 bits; tRNS to alpha
    png_set_scale_16(read.png);
    png_set_gray_to_rgb(read.png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(read.png); // blue, green, red, alpha: 0xAARRGGBB read as a little-endian word
    png_set_filler(read.png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_swap_alpha(read.png);
    png_set_filler(read.png, 0xff, PNG_FILLER_BEFORE);
#endif
    png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    if (png_get_rowbytes(read.png, read.info) != size_t(read.width) * 4)
        png_error(read.png, "the transformed rows are not 4 bytes a pixel");
    png_read_image(read.png, rows);
    png_read_end(read.png, nullptr);
    return true;
}

void endRead(PngRead &read)
{
    if (read.png)
        png_destroy_read_struct(&read.png, read.info ? &read.info : nullptr, nullptr);
}

QString whyNot(const PngRead &read, const Source &source)
{
    if (read.input.readFailed)
        return read.input.device->errorString();
    if (read.input.ended)
        return endsWithinPicture(read.input.device->size(), source);
    const QString libpng = read.input.failure.message[0]
                               ? QString::fromLatin1(read.input.failure.message)
                               : QCoreApplication::translate("velmora::PictureFile", "the PNG reader could not start: "
                                                                                     "out of memory");
    return QCoreApplication::translate("velmora::PictureFile", "the picture is damaged or cut short (%1)").arg(libpng);
}

} // namespace

PngPicture readPng(QIODevice &device, const Source &source)
{
    PngRead read{{&device, false, false, {}}};
    PngPicture result;
    if (!readHeader(read)) {
        result.error = whyNot(read, source);
    } else if (QString large = tooLarge(read.width, read.height, source); !large.isEmpty()) {
        result.error = std::move(large);
    } else {
        QImage image(int(read.width), int(read.height), read.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        std::vector<png_bytep> rows(image.isNull() ? 0 : read.height);
        for (png_uint_32 y = 0; y < rows.size(); ++y)
            rows[y] = image.scanLine(int(y));
        if (image.isNull())
            result.error =
                QCoreApplication::translate("velmora::PictureFile", "there is not enough memory for its %1 × %2 pixels")
                    .arg(read.width)
                    .arg(read.height);
        else if (!readPixels(read, rows.data()))
            result.error = whyNot(read, source);
        else
            result = {std::move(image), {}, read.bitDepth == 16};
    }
    endRead(read);
    return result;
}

} // namespace velmora::detail
