#pragma once

// Small PNG files written through libpng from the sample values given, so that a test knows every
// value a file holds and works out what a reader must make of them itself.

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <png.h>

#include <csetjmp>
#include <vector>

struct PngFixture {
    int width = 0, height = 0;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    QList<int> samples = {};      // row by row, pixel by pixel, channel by channel; an index with a palette
    QList<QRgb> palette = {};     // PLTE
    QList<int> paletteAlpha = {}; // tRNS of a palette: the alpha of its first entries
    QList<int> transparent = {};  // tRNS without a palette: the grey, or red, green and blue, that is transparent
    double gamma = 0;             // gAMA; none when 0

    int channels() const
    {
        switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
        }
    }
};

namespace written_png {

inline void appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

inline void flushNothing(png_structp) {}

// Everything made ready by the caller: libpng leaves a failure by longjmp, past any destructor.
inline bool write(QByteArray *out, const PngFixture *fixture, const png_color *palette, const png_byte *paletteAlpha,
                  const png_color_16 *transparent, png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(fixture->width), png_uint_32(fixture->height), fixture->bitDepth,
                 fixture->colourType, fixture->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (fixture->colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, int(fixture->palette.size()));
    if (!fixture->paletteAlpha.isEmpty())
        png_set_tRNS(png, info, paletteAlpha, int(fixture->paletteAlpha.size()), nullptr);
    if (!fixture->transparent.isEmpty())
        png_set_tRNS(png, info, nullptr, 0, transparent);
    if (fixture->gamma != 0)
        png_set_gAMA(png, info, fixture->gamma);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace written_png

// The PNG file the fixture describes, or nothing when libpng refused it.
inline QByteArray writtenPng(const PngFixture &fixture)
{
    const int channels = fixture.channels();
    const qsizetype rowBytes = (qsizetype(fixture.width) * channels * fixture.bitDepth + 7) / 8;
    std::vector<png_byte> pixels(size_t(rowBytes * fixture.height), 0);
    std::vector<png_bytep> rows(size_t(fixture.height));
    for (int y = 0; y < fixture.height; ++y) {
        png_bytep row = rows[size_t(y)] = pixels.data() + y * rowBytes;
        for (int i = 0; i < fixture.width * channels; ++i) {
            const int value = fixture.samples.value(y * fixture.width * channels + i);
            if (fixture.bitDepth == 16) {
                row[2 * i] = png_byte(value >> 8);
                row[2 * i + 1] = png_byte(value);
            } else if (fixture.bitDepth == 8) {
                row[i] = png_byte(value);
            } else { // packed, the leftmost sample in the highest bits
                const int perByte = 8 / fixture.bitDepth;
                row[i / perByte] |= png_byte(value << (8 - fixture.bitDepth * (i % perByte + 1)));
            }
        }
    }
    std::vector<png_color> palette;
    for (QRgb colour : fixture.palette)
        palette.push_back({png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
    std::vector<png_byte> paletteAlpha(fixture.paletteAlpha.begin(), fixture.paletteAlpha.end());
    png_color_16 transparent{};
    if (fixture.transparent.size() == 1)
        transparent.gray = png_uint_16(fixture.transparent[0]);
    else if (fixture.transparent.size() == 3)
        transparent = {0, png_uint_16(fixture.transparent[0]), png_uint_16(fixture.transparent[1]),
                       png_uint_16(fixture.transparent[2]), 0};
    QByteArray out;
    if (!written_png::write(&out, &fixture, palette.data(), paletteAlpha.data(), &transparent, rows.data()))
        return {};
    return out;
}
