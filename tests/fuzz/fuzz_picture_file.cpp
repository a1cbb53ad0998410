// Writes the input to a file and opens it as the program opens a picture: readPicture, then
// Surface::setPicture; and reads it as pasted bytes, readPictureData, which must read it alike. A
// read either gives a picture within the size limit, in one of the formats the program reads, and
// no error, or no picture and a reason. A picture read is safe to draw (no index past its colour
// table), the same whatever memory the reader was given (no pixel left unwritten), and the drawing
// then shows it from its top-left corner. Memory is watched by libFuzzer's -malloc_limit_mb and
// -rss_limit_mb.

#include "surface/picture_file.h"
#include "surface/surface.h"

#include <QFile>

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace velmora;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// One folder for the whole run, under TMPDIR, removed at exit.
const std::filesystem::path &folder()
{
    static const std::filesystem::path path = [] {
        std::string name = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data()))
            fail("no temporary folder");
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return std::filesystem::path(name);
    }();
    return path;
}

// The name varies with the input: the format must follow from the bytes alone, never from a name.
QString fileFor(const uint8_t *data, size_t size)
{
    static const char *const kEnds[] = {"", ".bmp", ".png", ".gif", ".jpg", ".ico", ".ppm", ".xpm"};
    const char *end = kEnds[size ? data[size - 1] % std::size(kEnds) : 0];
    return QString::fromStdString((folder() / "picture").string()) + QLatin1String(end);
}

// While set, every new allocation below kFilledBelow bytes is filled with this byte. Reading a
// small picture twice, with two different bytes, tells pixels the reader wrote from pixels it left
// as it found them. Larger blocks are left alone: the allocator clears a calloc of a small block
// after this fill, but takes a large one fresh from the system without clearing it again.
int fillByte = -1;
constexpr size_t kFilledBelow = 64 * 1024;
void fillNew(const volatile void *block, size_t size)
{
    if (fillByte >= 0 && size < kFilledBelow)
        std::memset(const_cast<void *>(block), fillByte, size);
}

PictureRead readFilled(const QString &path, int byte)
{
    fillByte = byte;
    PictureRead read = readPicture(path);
    fillByte = -1;
    return read;
}

bool indexed(const QImage &picture)
{
    return picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_Mono ||
           picture.format() == QImage::Format_MonoLSB;
}

// Drawing looks each index up in the colour table without checking it.
void checkIndices(const QImage &picture)
{
    if (!indexed(picture) || picture.colorCount() >= (1 << picture.depth()))
        return;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelIndex(x, y) >= picture.colorCount())
                fail("a picture loaded with pixels past the end of its colour table");
}

// Whether the drawing shows the picture's pixel at (x, y): checked for opaque pictures in formats
// whose pixel() is exactly what drawing them puts down.
void checkShown(const Surface &surface, const QImage &picture, int x, int y)
{
    const bool exact = indexed(picture) || picture.format() == QImage::Format_RGB32;
    if (!exact || picture.hasAlphaChannel() || x >= picture.width() || y >= picture.height())
        return;
    if (surface.image().pixel(x, y) != (picture.pixel(x, y) | 0xff000000))
        fail("the drawing does not show the picture pixel for pixel");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The readers' warnings about damaged files would drown libFuzzer's own output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Both hooks are needed for either to be installed.
    if (!__sanitizer_install_malloc_and_free_hooks(fillNew, [](const volatile void *) {}))
        fail("could not watch allocations");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fileFor(data, size);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fail("could not write the input file");
    }
    const PictureRead read = readFilled(path, 0x5a);
    const PictureRead pasted = readPictureData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                               QStringLiteral("the fuzzer"));
    if (pasted.ok() != read.ok() || pasted.format != read.format)
        fail("pasted bytes read otherwise than the same bytes in a file");
    if (!read.ok()) {
        QFile::remove(path);
        if (read.error.isEmpty() || pasted.error.isEmpty())
            fail("a picture that did not load came with no reason");
        if (!read.format.isEmpty())
            fail("a picture that did not load came with a format");
        return 0;
    }
    if (!read.error.isEmpty() || !pasted.error.isEmpty())
        fail("a picture that loaded came with an error");
    if (!QList<QByteArray>{"bmp", "png", "jpeg", "gif"}.contains(read.format))
        fail("a picture loaded in a format the program does not read");
    if (pasted.image.convertToFormat(QImage::Format_ARGB32_Premultiplied) !=
        read.image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        fail("pasted bytes read to other pixels than the same bytes in a file");
    const QImage &picture = read.image;
    if (qint64(picture.width()) * picture.height() * 4 > qint64(kPictureAllocationLimitMiB) << 20)
        fail("a picture larger than the limit loaded");
    if (picture.devicePixelRatio() != 1)
        fail("a picture loaded at a device pixel ratio other than 1");
    checkIndices(picture);
    if (picture.sizeInBytes() < qsizetype(kFilledBelow)) {
        const PictureRead again = readFilled(path, 0xa5);
        if (!again.ok() || again.image.convertToFormat(QImage::Format_ARGB32_Premultiplied) !=
                               picture.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            fail("the picture read depends on memory the reader never wrote");
    }
    QFile::remove(path);

    Surface surface;
    surface.setPicture(picture);
    if (surface.touchedRows().bounds() != surface.rect())
        fail("setting a picture did not report the whole drawing");
    checkShown(surface, picture, 0, 0);
    checkShown(surface, picture, std::min(picture.width(), kSurfaceWidth) - 1,
               std::min(picture.height(), kSurfaceHeight) - 1);
    return 0;
}
