#include "surface/palette_png.h"
#include "surface/png_failure.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <png.h>

#include <csetjmp>
#include <vector>

namespace velmora::detail {

namespace {

// What libpng's callbacks are given. Plain data: libpng leaves a failure by longjmp, which runs no
// destructor, so nothing that has one may be alive between the setjmp and the jump.
struct PngOutput {
    QIODevice *device;
    PngFailure failure;
};

void writeBytes(png_structp png, png_bytep data, size_t length)
{
    auto *output = static_cast<PngOutput *>(png_get_io_ptr(png));
    if (output->device->write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length))
        png_error(png, "the write failed");
}

void flushNothing(png_structp) {}

// Every pixel and colour made ready beforehand, so that this function holds no C++ object.
bool writePng(PngOutput &output, png_uint_32 width, png_uint_32 height, int bits, const png_color *palette, int colours,
              png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output.failure, keepPngFailure, ignorePngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, writeBytes, flushNothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, bits, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colours);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The colour of an RGB32 pixel, without its unused alpha byte.
QRgb colourOf(QRgb pixel)
{
    return pixel & RGB_MASK;
}

} // namespace

std::optional<QList<QRgb>> fewColours(const QImage &rgb32)
{
    QList<QRgb> colours;
    QSet<QRgb> seen;
    std::optional<QRgb> previous;
    for (int y = 0; y < rgb32.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb32.constScanLine(y));
        for (int x = 0; x < rgb32.width(); ++x) {
            const QRgb colour = colourOf(line[x]);
            // A drawing is runs of one colour: most pixels are the colour of the one before.
            if (colour == previous)
                continue;
            previous = colour;
            if (seen.contains(colour))
                continue;
            if (colours.size() == kPalettePngColours)
                return std::nullopt;
            seen.insert(colour);
            colours.append(colour);
        }
    }
    return colours;
}

int paletteBits(qsizetype colours)
{
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

QString writePalettePng(const QImage &rgb32, const QList<QRgb> &colours, QIODevice &device)
{
    const int bits = paletteBits(colours.size());
    QHash<QRgb, uchar> index;
    std::vector<png_color> palette;
    for (QRgb colour : colours) {
        index.insert(colour, uchar(palette.size()));
        palette.push_back({png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
    }
    // Rows of indices packed as PNG packs them: the leftmost pixel in the highest bits of its byte.
    const int width = rgb32.width(), height = rgb32.height();
    const qsizetype rowBytes = (qsizetype(width) * bits + 7) / 8;
    std::vector<png_byte> pixels(size_t(rowBytes * height), 0);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    const int perByte = 8 / bits;
    for (int y = 0; y < height; ++y) {
        png_bytep row = rows[size_t(y)] = pixels.data() + y * rowBytes;
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb32.constScanLine(y));
        QRgb last = ~colourOf(line[0]);
        uchar at = 0;
        for (int x = 0; x < width; ++x) {
            if (const QRgb colour = colourOf(line[x]); colour != last) {
                last = colour;
                at = index.value(colour);
            }
            row[x / perByte] |= png_byte(at << (8 - bits * (x % perByte + 1)));
        }
    }

    PngOutput output{&device, {}};
    if (writePng(output, png_uint_32(width), png_uint_32(height), bits, palette.data(), int(palette.size()),
                 rows.data()))
        return {};
    return output.failure.message[0]
               ? QString::fromLocal8Bit(output.failure.message)
               : QCoreApplication::translate("velmora::PictureFile", "the PNG writer could not start: out of memory");
}

} // namespace velmora::detail
