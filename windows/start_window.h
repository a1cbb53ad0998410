#pragma once

#include "core/draw_settings.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

class MainWindow;

// The first window ("Form1"): names the program, says what it is for, and opens the main window.
// While the main window is open the start window stays behind it and takes no input; closing the
// main window returns to it, and closing the start window ends the program.
class StartWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StartWindow(DrawSettings &settings, QWidget *parent = nullptr);

    // The open main window, or null.
    MainWindow *mainWindow() const;

    // Makes the next OK open the picture at path in the main window, once it is shown, as a
    // dropped picture opens (the picture named on the command line).
    void openOnStart(const QString &path);
    // Makes each main window keep a journal of its changes in folder, and offer back first the
    // drawings left there unsaved by programs that no longer run. Without a folder, nothing is kept.
    void keepJournalsIn(const QString &folder);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Enter on OK opens the main window, as Space does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openMainWindow();

    DrawSettings &m_settings;
    QPointer<MainWindow> m_main;
    QString m_openOnStart;
    QString m_journalFolder;
};

} // namespace velmora
