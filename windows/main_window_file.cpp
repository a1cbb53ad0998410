// File: Open, Open Recent, Save, save As and Quit, and the opens and saves behind them.

#include "windows/main_window.h"

#include "windows/file_dialog.h"
#include "windows/main_window_parts.h"
#include "windows/message.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <memory>
#include <utility>

namespace velmora {

// Each open or save started from this menu, whether through the dialog, Save or a recent picture,
// ends in performOnFile(), which runs the command and updates the recent list. Open and save As
// show the same dialog, since it has a button for each.
void MainWindow::buildFileMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    connect(file, &QMenu::aboutToShow, this, [this] {
        writeCommand(QStringLiteral("FILE"));
        listRecentFiles();
    });
    QAction *open = file->addAction(QStringLiteral("&Open"), this, [this] { showFileDialog(); });
    open->setObjectName(QStringLiteral("Open"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("OpenRecent"));
    m_recentMenu->menuAction()->setObjectName(QStringLiteral("OpenRecentItem"));
    // Fills the submenu once at build time, so that its enabled state is right before File is
    // first shown. It has to follow the creation of m_recentMenu, which listRecentFiles() uses
    // without a check.
    listRecentFiles();
    QAction *save = file->addAction(tr("&Save"), this, &MainWindow::saveAgain);
    save->setObjectName(QStringLiteral("Save"));
    save->setShortcut(QKeySequence::Save);
    QAction *saveAs = file->addAction(QStringLiteral("save &As"), this, [this] { showFileDialog(); });
    saveAs->setObjectName(QStringLiteral("Saveas"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &MainWindow::quit);
    quit->setObjectName(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The caption's "*" follows the history, so that undoing back to the saved state takes it away.
    connect(&m_document, &Document::stepsChanged, this, &MainWindow::showModified);
}

// Returns while the dialog is still open, so the result lives in a shared FileAction that the
// callbacks hold by value. It stays None if the dialog closes without a successful open or save.
void MainWindow::showFileDialog(const std::function<void(FileAction)> &then)
{
    // The dialog's open and save buttons perform the change themselves; what they did is kept for
    // the one who asked.
    const auto done = std::make_shared<FileAction>(FileAction::None);
    // Hands the error text back to the dialog, empty on success. A failure leaves the recorded
    // action as it was.
    const auto open = [this, done](const QString &path) {
        const QString error = openAt(path).error;
        if (error.isEmpty())
            *done = FileAction::Opened;
        return error;
    };
    const auto save = [this, done](const QString &path) {
        const QString error = saveTo(path).error;
        if (error.isEmpty())
            *done = FileAction::Saved;
        return error;
    };
    auto *dialog = new FileDialog(open, save, this);
    connect(dialog, &QDialog::finished, this, [this, dialog, done, then] {
        takeKeyboardBack();
        // Deletion waits for the event loop, because the dialog is still emitting finished() here.
        dialog->deleteLater();
        // The default argument is an empty function, and calling one would throw.
        if (then)
            then(*done);
    });
    dialog->open();
}

void MainWindow::saveAgain()
{
    if (m_document.savePath().isEmpty())
        showFileDialog();
    else
        warnOfFailure(saveTo(m_document.savePath()));
}

void MainWindow::openFile(const QString &path)
{
    warnOfFailure(openAt(path));
}

Change MainWindow::openAt(const QString &path)
{
    return performOnFile(OpenFile{path}, path);
}

Change MainWindow::saveTo(const QString &path)
{
    return performOnFile(SaveFile{path}, path);
}

// Only a success touches the recent list. An error is returned and not shown, so that the caller
// decides where it appears: the dialog gets the text, the other paths use warnOfFailure().
Change MainWindow::performOnFile(const Command &command, const QString &path)
{
    const Change change = perform(command);
    if (change.error.isEmpty()) {
        warnOfSettings(m_recent.add(path));
        listRecentFiles();
    }
    return change;
}

void MainWindow::warnOfFailure(const Change &change)
{
    if (!change.error.isEmpty())
        showWarning(this, QStringLiteral("FILE"), change.error, QStringLiteral("FileMessage"));
}

void MainWindow::quit()
{
    // Set before close(), which delivers the close event before it returns.
    m_quitting = true;
    close();
}

void MainWindow::listRecentFiles()
{
    m_recentMenu->clear();
    const QStringList paths = m_recent.paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QFileInfo file(paths[i]);
        // An & in a name is an ampersand, not an Alt key.
        QString name = file.fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        QString folder = QDir::toNativeSeparators(file.path());
        folder.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Name and folder go in through one arg() call, so a "%3" inside a file name is not taken
        // for the folder's place. With i = 0, "R&D.png" gives "&1 R&&D.png" and then the folder:
        // Alt+1 picks it and the name shows a single ampersand.
        QAction *item = m_recentMenu->addAction(QStringLiteral("&%1 %2  (%3)").arg(i + 1).arg(name, folder));
        item->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        item->setData(paths[i]);
        const QString path = paths[i];
        connect(item, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    m_recentMenu->addSeparator();
    QAction *clear = m_recentMenu->addAction(tr("&Clear"), this, [this] {
        warnOfSettings(m_recent.clear());
        listRecentFiles();
    });
    clear->setObjectName(QStringLiteral("ClearRecent"));
    clear->setEnabled(!paths.isEmpty());
    m_recentMenu->menuAction()->setEnabled(!paths.isEmpty());
}

void MainWindow::warnOfSettings(const QString &why)
{
    // An empty why returns before the exchange, so a success does not use up the one warning. The
    // first real failure sets the flag and goes on; later ones return here.
    if (why.isEmpty() || std::exchange(m_settingsWarned, true))
        return;
    showWarning(this, kProgramName,
                tr("The recent pictures and the folder the file chooser starts in cannot be kept in %1: %2. The "
                   "file has been left as it is.")
                    .arg(QDir::toNativeSeparators(m_recent.path()), why),
                QStringLiteral("SettingsMessage"));
}

// A missing file is dropped from the list before the message shows. A file that exists but fails
// to open keeps its entry, and openFile() reports the error.
void MainWindow::openRecent(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        warnOfSettings(m_recent.remove(path));
        listRecentFiles();
        showWarning(this, kProgramName,
                    tr("%1 is no longer there, and has been taken off the recent pictures.").arg(path),
                    QStringLiteral("RecentMessage"));
        return;
    }
    openFile(path);
    listRecentFiles();
}

} // namespace velmora
