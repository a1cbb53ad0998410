#include "windows/file_dialog.h"

#include "core/swatch.h"
#include "surface/picture_file.h"
#include "windows/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace velmora {

namespace {

struct ButtonSpec {
    const char *name;
    QRect twips; // left, top, width, height
    const char *caption;
};

constexpr ButtonSpec kOpen = {"Command3", {360, 960, 1212, 372}, "open"};
constexpr ButtonSpec kSave = {"Command1", {1680, 960, 1332, 372}, "save"};
constexpr ButtonSpec kCancel = {"Command2", {3120, 960, 1452, 372}, "Cancel"};

QPushButton *button(QWidget *parent, const ButtonSpec &spec)
{
    auto *button = new QPushButton(QLatin1String(spec.caption), parent);
    button->setObjectName(QLatin1String(spec.name));
    button->setGeometry(twipsRect(spec.twips.x(), spec.twips.y(), spec.twips.width(), spec.twips.height()));
    // No button answers Enter: a QPushButton in a dialog would otherwise become its default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

FileDialog::FileDialog(Surface &surface, QWidget *parent) : QDialog(parent), m_surface(surface)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("FILE"));
    resize(twipsSize(4728, 1872));
    move(twipsPoint(4272, 4560));

    auto *label = new QLabel(QStringLiteral("save or open file name"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(twipsRect(240, 120, 1332, 252));

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("Text1"));
    m_path->setGeometry(twipsRect(120, 480, 4452, 372));

    QPushButton *open = button(this, kOpen);
    QPushButton *save = button(this, kSave);
    QPushButton *cancel = button(this, kCancel);
    connect(open, &QPushButton::clicked, this, &FileDialog::openPicture);
    connect(save, &QPushButton::clicked, this, &FileDialog::saveDrawing);
    connect(cancel, &QPushButton::clicked, this, &FileDialog::reject);

    setTabOrder(m_path, save);
    setTabOrder(save, cancel);
    setTabOrder(cancel, open);
    m_path->setFocus();
}

void FileDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape does not cancel: only Cancel and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FileDialog::openPicture()
{
    const PictureRead read = readPicture(m_path->text());
    if (!read.ok()) {
        showFailure(read.error);
        return;
    }
    m_surface.setPicture(read.image);
    accept();
}

void FileDialog::saveDrawing()
{
    // Blanking the swatch is part of the save, so a save that fails puts back the drawing and the
    // pen as they were before it.
    const QImage before = m_surface.image();
    const PenState pen = m_surface.pen();
    BlankSwatch(m_surface, BlankOrder::LowerFirst);
    m_surface.pen().DrawWidth = 1;
    const BitmapWrite written = writeBitmap(m_surface.image(), m_path->text());
    if (!written.ok) {
        m_surface.transferBlock(before, 0, 0, RasterOp::SrcCopy);
        m_surface.pen() = pen;
        showFailure(written.error);
        return;
    }
    accept();
}

void FileDialog::showFailure(const QString &error)
{
    QMessageBox message(QMessageBox::Warning, windowTitle(), error, QMessageBox::Ok, this);
    message.setObjectName(QStringLiteral("FileMessage"));
    message.exec();
}

} // namespace velmora
