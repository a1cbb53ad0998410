#include "windows/file_dialog.h"

#include "core/swatch.h"
#include "surface/picture_file.h"

#include <QLineEdit>
#include <QPushButton>

namespace velmora {

FileDialog::FileDialog(Surface &surface, QWidget *parent)
    : FormDialog("Form3", QStringLiteral("FILE"), {4272, 4560}, {4728, 1872}, parent), m_surface(surface)
{
    addLabel("Label1", {240, 120, 1332, 252}, QStringLiteral("save or open file name"));
    m_path = addBox("Text1", {120, 480, 4452, 372}, QString());
    QPushButton *open = addButton("Command3", {360, 960, 1212, 372}, QStringLiteral("open"));
    QPushButton *save = addButton("Command1", {1680, 960, 1332, 372}, QStringLiteral("save"));
    QPushButton *cancel = addButton("Command2", {3120, 960, 1452, 372}, QStringLiteral("Cancel"));
    connect(open, &QPushButton::clicked, this, &FileDialog::openPicture);
    connect(save, &QPushButton::clicked, this, &FileDialog::saveDrawing);
    connect(cancel, &QPushButton::clicked, this, &FileDialog::reject);

    setTabOrder(m_path, save);
    setTabOrder(save, cancel);
    setTabOrder(cancel, open);
    m_path->setFocus();
}

void FileDialog::openPicture()
{
    const PictureRead read = readPicture(m_path->text());
    if (!read.ok()) {
        refuse(read.error, nullptr, QStringLiteral("FileMessage"));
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
        refuse(written.error, nullptr, QStringLiteral("FileMessage"));
        return;
    }
    accept();
}

} // namespace velmora
