#pragma once

#include "surface/surface.h"

#include <QDialog>

class QLineEdit;

namespace velmora {

// "FILE" (Form3): opens a picture as the drawing, or saves the drawing as a Windows bitmap, at the
// path typed into Text1. It unloads itself only after an action succeeded; when one fails, a
// message says what failed, for which path and why, the drawing is as it was, and the dialog stays
// open with the path so it can be corrected. Cancel and the close box change nothing; Enter and
// Escape do nothing.
class FileDialog : public QDialog
{
    Q_OBJECT

public:
    FileDialog(Surface &surface, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openPicture();
    void saveDrawing();
    void showFailure(const QString &error);

    Surface &m_surface;
    QLineEdit *m_path;
};

} // namespace velmora
