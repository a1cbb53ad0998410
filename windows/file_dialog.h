#pragma once

#include "surface/surface.h"
#include "windows/form_dialog.h"

class QLineEdit;

namespace velmora {

// "FILE" (Form3): opens a picture as the drawing, or saves the drawing as a Windows bitmap, at the
// path typed into Text1. It unloads itself only after an action succeeded; when one fails, a
// message says what failed, for which path and why, the drawing is as it was, and the dialog stays
// open with the path so it can be corrected. Cancel and the close box change nothing; Enter and
// Escape do nothing.
class FileDialog : public FormDialog
{
    Q_OBJECT

public:
    FileDialog(Surface &surface, QWidget *parent);

private:
    void openPicture();
    void saveDrawing();

    Surface &m_surface;
    QLineEdit *m_path;
};

} // namespace velmora
