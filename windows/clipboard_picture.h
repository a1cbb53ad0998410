#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>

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

// How long the program holding the clipboard has to answer a paste, and to tell the Edit menu
// what it holds.
inline constexpr int kPasteAnswerMs = 2000;
inline constexpr int kMenuAnswerMs = 250;

// The picture on the clipboard, as bytes to be read as a file is read.
struct ClipboardPicture {
    QByteArray bytes; // empty when the clipboard holds no picture
    QString origin;   // the clipboard and the form the bytes came in, for a message
    QString error;    // why the clipboard could not be read, for the user
};

// Asks for the clipboard's picture once: in this program's own forms when it holds the clipboard
// itself; otherwise as PNG, bitmap, JPEG or GIF, in that order of preference, giving up when the
// program holding it has not answered within kPasteAnswerMs. No event is handled meanwhile.
ClipboardPicture takeClipboardPicture();

// Whether Paste would find a picture, asked within kMenuAnswerMs; Unknown when the program holding
// the clipboard did not answer in time, which the paste itself then tries and reports.
enum class ClipboardHolds { Picture, NoPicture, Unknown };
ClipboardHolds clipboardHolds();

} // namespace velmora
