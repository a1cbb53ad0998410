/*
 * Converts pictures to and from clipboard data, and tells whether a paste would find one. Copied
 * drawings are encoded once, when ClipboardDrawing is built, and served from those bytes. For
 * reading, a clipboard this program owns goes through Qt's mime data and fromMimeData; on X11
 * another program's clipboard is asked over the request classes of clipboard_x11.h, whose status
 * fromX11 turns into bytes, nothing or a message. Without an X11 connection Qt's mime data serves
 * for both. A result with neither bytes nor error means there is no picture.
 */
#include "windows/clipboard_picture.h"

#include "surface/picture_file.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageWriter>

#ifdef VELMORA_X11_CLIPBOARD
#include "windows/clipboard_x11.h"

#include <QtGui/qguiapplication_platform.h>
#endif

namespace velmora {

namespace {

const QString kImageForm = QStringLiteral("application/x-qt-image");
// This and kBmp must stay above kPictureTypes, which copies them while the file's globals are
// initialised in order of definition.
const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

// The forms a paste takes, the best first: the exact ones, then those that are at least common.
const QStringList kPictureTypes = {kPng, kBmp, QStringLiteral("image/jpeg"), QStringLiteral("image/gif")};

// Empty when the writer fails, which a paste then treats like a clipboard without a picture.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, format).write(image))
        return {};
    return bytes;
}

QString origin(const QString &type)
{
    return QCoreApplication::translate("velmora::Clipboard", "the clipboard (%1)").arg(type);
}

// The picture of clipboard data held in this process: the drawing's own PNG, the bytes of a form
// a paste takes, or, from a Qt program in this process or a platform that hands pictures over as
// images, the image written as PNG, which keeps every pixel.
ClipboardPicture fromMimeData(const QMimeData *data)
{
    if (!data)
        return {};
    // Succeeds only for the very object this program put on the clipboard, whose PNG is ready and
    // needs no lookup by form.
    if (const auto *drawing = qobject_cast<const ClipboardDrawing *>(data))
        return {drawing->png(), origin(kPng), {}};
    const QStringList offered = data->formats();
    for (const QString &type : kPictureTypes) {
        if (!offered.contains(type))
            continue;
        // A form that is listed but yields no bytes is passed over for the next: with an empty PNG
        // and a filled bitmap, the bitmap is taken.
        if (const QByteArray bytes = data->data(type); !bytes.isEmpty())
            return {bytes, origin(type), {}};
    }
    if (!data->hasImage()) {
        // A picture in a form not taken (SVG, TIFF, WebP, …) is named, not passed over in silence.
        for (const QString &type : offered)
            if (type.startsWith(QLatin1String("image/")))
                return {{},
                        {},
                        QCoreApplication::translate(
                            "velmora::Clipboard",
                            "Could not paste: the clipboard holds the picture as %1, a form this program "
                            "does not read (it reads PNG, BMP, JPEG and GIF).")
                            .arg(type)};
        return {};
    }
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return {};
    return {encoded(image, "png"), QCoreApplication::translate("velmora::Clipboard", "the clipboard"), {}};
}

// Goes by the names of the forms and fetches no data, so it is cheap, but a paste can still come
// back empty after it said true.
bool holdsPicture(const QMimeData *data)
{
    if (!data)
        return false;
    const QStringList offered = data->formats();
    for (const QString &type : kPictureTypes)
        if (offered.contains(type))
            return true;
    return data->hasImage();
}

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

#ifdef VELMORA_X11_CLIPBOARD
// Null when the program was built for X11 but runs on another platform, such as Wayland; callers
// then fall back on Qt's clipboard.
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Keeps the order of kPictureTypes, since the request takes the first of these names that the
// owner offers.
QList<QByteArray> pictureTypeNames()
{
    QList<QByteArray> names;
    for (const QString &type : kPictureTypes)
        names << type.toLatin1();
    return names;
}
#endif

} // namespace

// The members are initialised in the order the class declares them, so m_picture must stay
// declared before the two encodings made from it. RGB32 has no alpha channel, so all three forms
// hold the same opaque pixels.
ClipboardDrawing::ClipboardDrawing(const QImage &picture)
    : m_picture(picture.convertToFormat(QImage::Format_RGB32)), m_png(encoded(m_picture, "png")),
      m_bmp(encoded(m_picture, "bmp"))
{
}

QStringList ClipboardDrawing::formats() const
{
    // Qt's image form is left out of the list: named there, Qt's X11 clipboard would offer the
    // picture in every form its writers have.
    return {kPng, kBmp};
}

bool ClipboardDrawing::hasFormat(const QString &mimeType) const
{
    // Answers yes for the image form although formats() does not list it: QMimeData::hasImage()
    // asks here, and a paste within this process relies on it.
    return mimeType == kImageForm || formats().contains(mimeType);
}

QVariant ClipboardDrawing::retrieveData(const QString &mimeType, QMetaType) const
{
    // The requested type is ignored; QMimeData converts the returned value itself where it can. An
    // unknown form gives an invalid QVariant.
    if (mimeType == kPng)
        return m_png;
    if (mimeType == kBmp)
        return m_bmp;
    if (mimeType == kImageForm)
        return m_picture;
    return {};
}

#ifdef VELMORA_X11_CLIPBOARD
namespace {

ClipboardPicture fromX11(const X11Clipboard &read)
{
    const QString type = QString::fromLatin1(read.type);
    switch (read.status) {
    case X11Clipboard::Status::Read:
        return {read.bytes, origin(type), {}};
    // The owner turned out to be a window of this program's own connection, so Qt has the data at
    // hand and no transfer is needed.
    case X11Clipboard::Status::OwnedHere:
        return fromMimeData(clipboard()->mimeData());
    // Nothing to paste is no failure, so the error stays empty and the user gets no message.
    case X11Clipboard::Status::Offers:
    case X11Clipboard::Status::NoOwner:
    case X11Clipboard::Status::NotOffered:
        return {};
    case X11Clipboard::Status::NoAnswer:
        return {{},
                {},
                QCoreApplication::translate(
                    "velmora::Clipboard", "Could not paste: the program holding the clipboard did not answer within %1 "
                                          "seconds.")
                    .arg(kPasteAnswerMs / 1000)};
    case X11Clipboard::Status::TooSlow:
        return {{},
                {},
                QCoreApplication::translate("velmora::Clipboard",
                                            "Could not paste: the program holding the clipboard did not hand over the "
                                            "whole picture (%1) within %2 seconds.")
                    .arg(type)
                    .arg(kPasteAnswerMs / 1000)};
    case X11Clipboard::Status::Refused:
        return {{},
                {},
                QCoreApplication::translate("velmora::Clipboard",
                                            "Could not paste: the program holding the clipboard did not hand over its "
                                            "picture (%1).")
                    .arg(type)};
    case X11Clipboard::Status::TooLarge:
        return {{},
                {},
                QCoreApplication::translate(
                    "velmora::Clipboard", "Could not paste: the picture on the clipboard (%1) is larger than the limit "
                                          "of %2 MiB for a picture this program opens.")
                    .arg(type)
                    .arg(kPictureAllocationLimitMiB)};
    case X11Clipboard::Status::Failed:
        return {{}, {}, QCoreApplication::translate("velmora::Clipboard", "Could not paste: %1.").arg(read.detail)};
    }
    return {};
}

} // namespace
#endif

QObject *takeClipboardPicture(QObject *context, const std::function<void(const ClipboardPicture &)> &done)
{
#ifdef VELMORA_X11_CLIPBOARD
    xcb_connection_t *program = x11Connection();
    // Asking this program's own clipboard over X11 would be a detour, so that case drops through
    // to the direct call at the end.
    if (program && !clipboard()->ownsClipboard()) {
        // MiB become bytes by the shift, 3 << 20 being 3145728. The limit is widened to qint64
        // first because 2048 MiB would already overflow a 32-bit int.
        auto *read = new X11ClipboardRead(program, pictureTypeNames(), kPasteAnswerMs,
                                          qint64(kPictureAllocationLimitMiB) << 20, context);
        // Connecting after construction loses no answer, as the request emits finished from the
        // event loop at the earliest, even when the outcome is known at once. With read as the
        // receiver, the connection ends when context deletes it, and done is captured by copy
        // because it is called after this function has returned.
        QObject::connect(read, &X11ClipboardRead::finished, read, [read, done](const X11Clipboard &answer) {
            // Gone once the event loop that brought the answer has it back, whatever done shows
            // meanwhile.
            read->deleteLater();
            done(fromX11(answer));
        });
        return read;
    }
#else
    Q_UNUSED(context);
#endif
    done(fromMimeData(clipboard()->mimeData()));
    return nullptr;
}

// Unlike a paste, this blocks until the answer is there or kMenuAnswerMs has passed, and asks only
// for the list of types, never for the picture.
ClipboardHolds clipboardHolds()
{
    const auto held = [](const QMimeData *data) {
        return holdsPicture(data) ? ClipboardHolds::Picture : ClipboardHolds::NoPicture;
    };
    if (clipboard()->ownsClipboard())
        return held(clipboard()->mimeData());
#ifdef VELMORA_X11_CLIPBOARD
    if (xcb_connection_t *program = x11Connection()) {
        const X11Clipboard offer = x11ClipboardTargets(program, kMenuAnswerMs);
        switch (offer.status) {
        case X11Clipboard::Status::Offers:
            // One common name is enough; which form is best matters only to the paste itself.
            for (const QByteArray &type : pictureTypeNames())
                if (offer.targets.contains(type))
                    return ClipboardHolds::Picture;
            return ClipboardHolds::NoPicture;
        case X11Clipboard::Status::NoOwner:
            return ClipboardHolds::NoPicture;
        case X11Clipboard::Status::OwnedHere:
            return held(clipboard()->mimeData());
        // Covers silence and a broken connection, and also an owner that refuses to list its
        // types, which a request made without types reports as Refused. None of these proves that
        // there is no picture.
        default:
            return ClipboardHolds::Unknown;
        }
    }
#endif
    return held(clipboard()->mimeData());
}

} // namespace velmora
