#pragma once

#include "windows/form_dialog.h"

#include <functional>

class QLineEdit;

namespace velmora {

// "FILE" (Form3): opens a picture as the drawing, or saves the drawing as a Windows bitmap, at the
// path typed into Text1, or chosen with the desktop's file chooser from the "Browse…" button below
// the others. The chooser starts at the path typed, or else in the folder of the last path any FILE
// dialog opened, saved or chose, in this run or one before (kept with the recent pictures). The dialog only gathers the
// path: open and save hand it to the window, which does the work and returns why it failed, or nothing. The dialog
// unloads itself only after an action succeeded; when one fails, a message says what failed, for which path and why,
// and the dialog stays open with the path so it can be corrected. Cancel and the close box change nothing; Enter in the
// box and Escape do nothing.
class FileDialog : public FormDialog
{
    Q_OBJECT

public:
    // Does an action on the path and returns why it failed, or an empty text.
    using Action = std::function<QString(const QString &path)>;

    FileDialog(Action open, Action save, QWidget *parent);

private:
    void run(const Action &action);
    // "Browse…": the desktop's file chooser fills the path.
    void choosePath();
    void rememberFolder(const QString &path);

    Action m_open;
    Action m_save;
    QLineEdit *m_path;
};

} // namespace velmora
