// Edit: Undo and Redo, Copy and Paste through the clipboard.

#include "windows/main_window.h"

#include "windows/clipboard_picture.h"
#include "windows/main_window_parts.h"
#include "windows/message.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

void MainWindow::buildEditMenu()
{
    // Undo and Redo name the step they would take ("Undo LINE"), and are off when there is none.
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    QAction *undo = edit->addAction(tr("&Undo"), &m_document, &Document::undo);
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = edit->addAction(tr("&Redo"), &m_document, &Document::redo);
    redo->setObjectName(QStringLiteral("Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    const auto named = [](const QString &prefix, const QString &step) {
        // The steps the program named itself; a tool's word and a button's caption show as they are.
        const QString shown = step == QLatin1String("INPUT CIRCLE") ? tr("INPUT CIRCLE")
                              : step == QLatin1String("paste")      ? tr("paste")
                                                                    : step;
        return step.isEmpty() ? prefix : prefix + QLatin1Char(' ') + shown;
    };
    const auto update = [=, this] {
        const DrawingHistory &history = m_document.history();
        undo->setEnabled(history.canUndo());
        undo->setText(named(tr("&Undo"), history.undoText()));
        redo->setEnabled(history.canRedo());
        redo->setText(named(tr("&Redo"), history.redoText()));
    };
    connect(&m_document, &Document::stepsChanged, this, update);
    update();

    // The clipboard: the whole drawing as a save would write it, and a picture pasted as open
    // makes it the drawing. Nothing asks the clipboard until the Edit menu shows or a paste: a
    // program holding it that never answers would keep the window waiting. Whether Paste has
    // something to take is decided as the menu shows; outside the menu it is on, so that Ctrl+V
    // always tries, and says why when there is nothing to paste.
    edit->addSeparator();
    QAction *copy = edit->addAction(tr("&Copy"), this, &MainWindow::copyToClipboard);
    copy->setObjectName(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence::Copy);
    QAction *paste = edit->addAction(tr("&Paste"), this, &MainWindow::pasteFromClipboard);
    paste->setObjectName(QStringLiteral("Paste"));
    paste->setShortcut(QKeySequence::Paste);
    connect(edit, &QMenu::aboutToShow, paste,
            [paste] { paste->setEnabled(clipboardHolds() != ClipboardHolds::NoPicture); });
    connect(edit, &QMenu::aboutToHide, paste, [paste] { paste->setEnabled(true); });
}

void MainWindow::copyToClipboard()
{
    QGuiApplication::clipboard()->setMimeData(new ClipboardDrawing(pictureAsSaved(m_document.surface())));
}

void MainWindow::pasteFromClipboard()
{
    // One at a time: Ctrl+V again while the picture is on its way asks nothing more.
    if (!m_paste)
        m_paste = takeClipboardPicture(this, [this](const ClipboardPicture &picture) { pasteTaken(picture); });
}

void MainWindow::pasteTaken(const ClipboardPicture &picture)
{
    const Change change =
        picture.error.isEmpty() ? perform(PastePicture{picture.bytes, picture.origin}) : Change{.error = picture.error};
    if (!change.error.isEmpty())
        showWarning(this, kProgramName, change.error, QStringLiteral("PasteMessage"));
}

} // namespace velmora
