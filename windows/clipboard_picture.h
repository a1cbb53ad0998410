#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// What Copy puts on the clipboard: the picture in the forms that hold it exactly, PNG and a
// 24-bit bitmap, and as Qt's own image, which a Qt program in this process takes as it is.
// Another program is offered only the PNG and the bitmap. (Qt, given a bare image, would offer it
// in every form it writes, a lossy JPEG, a 1-bit PBM and an icon with a broken header among them.)
class ClipboardDrawing : public QMimeData
{
    Q_OBJECT

public:
    explicit ClipboardDrawing(const QImage &picture);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    const QByteArray &png() const { return m_png; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QImage m_picture;
    QByteArray m_png;
    QByteArray m_bmp;
};

// How long the program holding the clipboard has to hand over a whole picture for a paste, every
// part of a large one included, and to tell the Edit menu what it holds.
inline constexpr int kPasteAnswerMs = 2000;
inline constexpr int kMenuAnswerMs = 250;

// The picture on the clipboard, as bytes to be read as a file is read.
struct ClipboardPicture {
    QByteArray bytes; // empty when the clipboard holds no picture
    QString origin;   // the clipboard and the form the bytes came in, for a message
    QString error;    // why the clipboard could not be read, for the user
};

// Asks for the clipboard's picture once and hands it to done: in this program's own forms when it
// holds the clipboard itself, at once, before this returns; otherwise as PNG, bitmap, JPEG or GIF,
// in that order of preference, from the event loop, once the program holding it has handed it over
// or kPasteAnswerMs after the request. The program's events are handled meanwhile. Returns the
// request under way, a child of context that takes it away with it (done is then never called), or
// null when done has been called already.
QObject *takeClipboardPicture(QObject *context, const std::function<void(const ClipboardPicture &)> &done);

// Whether Paste would find a picture, asked within kMenuAnswerMs; Unknown when the program holding
// the clipboard did not answer in time, which the paste itself then tries and reports.
enum class ClipboardHolds { Picture, NoPicture, Unknown };
ClipboardHolds clipboardHolds();

} // namespace velmora
