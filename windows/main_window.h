#pragma once

#include "core/block_copy.h"
#include "core/changes.h"
#include "core/command.h"
#include "core/document.h"
#include "core/draw_settings.h"
#include "core/history.h"
#include "core/journal_writer.h"
#include "core/pointer_tools.h"
#include "surface/screen_picture.h"
#include "windows/clipboard_picture.h"
#include "windows/drawing_area.h"
#include "windows/recent_files.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;

namespace velmora {

class DisplayBox;
class DrawingArea;
class Magnifier;
class Snapping;
class SpinButton;

// The window the user draws in ("Form2"): a File menu above a 492 × 371 client area that is the
// drawing itself, with the tool bar and a row of status controls placed over it. Strokes run under
// the controls and stay in the image there.
//
// The window is a view of its document: every change of the drawing is a command the document
// performs (perform(), Document::undo() and redo()), which runs the whole change at once, records
// it as one step of the undo history and journals it; the window shows what the document emits,
// repaints what the change touched and reports it once. No change waits for the user: a dialog is shown with open(),
// and its answer performs the change (a COPY release takes the block; COPY POINT's answer merges it). Closing the
// window with changes since the last save or open asks first.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(DrawSettings &settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    Document &document() { return m_document; }
    const Surface &surface() const { return m_document.surface(); }
    Surface &surface() { return m_document.surface(); }
    const PointerTools &tools() const { return m_tools; }
    DrawingArea *drawingArea() const { return m_area; }
    Magnifier *magnifier() const { return m_magnifier; }
    void writeCommand(const QString &text);

    // Performs one change of the drawing on the document, and returns what it did.
    Change perform(const Command &command) { return m_document.perform(command); }

    DrawingHistory &history() { return m_document.history(); }
    const ScreenPicture &screen() const { return m_screen; }

    // Opens the picture at path as open does, with the same message on failure: a file dropped
    // onto the drawing, or named on the command line.
    void openFile(const QString &path);

    // Keeps a journal of every change in folder, so that a program killed loses no change: first
    // offers back, one after another and the newest first, the drawings that programs which no
    // longer run left there unsaved. Without it (as in tests) nothing is kept.
    void keepJournal(const QString &folder);
    const JournalWriter *journal() const { return m_document.journal(); }

signals:
    // Once for each change that touched the drawing, with the union of what it touched.
    void drawingChanged(const QString &name, const QRect &rect);
    // File ▸ Quit closed the window: the program is to end.
    void quitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    void buildControlRow();
    // The menu bar: File, Edit and View; then Tools and Help. Each menu is built, and its items'
    // actions are kept, in a file of its own: main_window_file.cpp, main_window_edit.cpp, …
    void buildMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildToolsMenu();
    void buildHelpMenu();
    // The caption: "VELMORA", or the file's name before it, with "*" while there are unsaved changes.
    void showFileName();
    void showModified();
    // File ▸ Open Recent lists the pictures again; one of them opens, or, gone, leaves the list.
    void listRecentFiles();
    void openRecent(const QString &path);
    void quit();
    void load();
    // Shows what the document did: the drawing where it changed, on the screen picture, then the
    // repaint of its rectangle.
    void showDrawn(const TouchedRows &touched);
    void showChange(const QString &name, const QRect &rect);

    void selectTool(const QString &word);
    // Checks the Tools menu's item of the current tool.
    void checkCurrentTool();
    void press(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF at);
    void move(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF at);
    void release(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF at);
    void showNumericEntry();
    // Shows the FILE dialog and returns at once; then, if given, learns what it did once it is gone.
    enum class FileAction { None, Opened, Saved };
    void showFileDialog(const std::function<void(FileAction)> &then = {});
    // File ▸ Save: without a dialog to the path of the last save, or of the open when a save there
    // writes the picture back whole; the dialog otherwise.
    void saveAgain();
    // Open and save of path as the FILE dialog's buttons do them; a success puts the file first
    // among the recent pictures.
    Change openAt(const QString &path);
    Change saveTo(const QString &path);
    Change performOnFile(const Command &command, const QString &path);
    // The message a failed open or save gets outside the FILE dialog.
    void warnOfFailure(const Change &change);
    // The question about a journal left behind: restore it, discard it, or not now.
    JournalAnswer askAboutJournal(const JournalOffer &offer);
    void warnOfJournal(const QString &why);
    // Says once why the settings file could not keep the recent pictures; nothing when why is empty.
    void warnOfSettings(const QString &why);
    // Shows the pointer's place in the point box, which is repainted only when it changed.
    void showPointer(const QString &place);
    // Shows what the coming change would draw, or nothing; repaints what the preview changed.
    void showPreview(const std::function<void()> &draw);
    void copyToClipboard();
    // A paste asks for the clipboard's picture and performs it once it has come; the window goes
    // on answering meanwhile.
    void pasteFromClipboard();
    void pasteTaken(const ClipboardPicture &picture);

    // The COPY question: the captured block shows over its place while COPY POINT is open, and
    // the answer merges it (a change of its own).
    void askCopyDestination(const CapturedBlock &captured, const BlockMerge &merge);
    void showBlock(const QImage &block, QPoint at);
    // Makes this the active window again once a window of its own (a dialog, the magnifier) has
    // closed, so that the keyboard comes back to it: a Wayland compositor gives it to no window by
    // itself, and the first key typed would go nowhere. An X window manager may, or may not.
    void takeKeyboardBack();
    void hideBlock();

    DrawSettings &m_settings;
    Document m_document;     // the drawing, its history, its journal and its file
    ScreenPicture m_screen;  // what the view shows: the drawing, the grid and the preview over them
    RowBands m_previewBands; // the bands of what the preview holds: what its next change repaints first
    PointerTools m_tools;
    RecentFiles m_recent;
    bool m_quitting = false;       // File ▸ Quit: the program ends once the window has closed
    bool m_journalWarned = false;  // the user was told that changes are not being kept
    bool m_settingsWarned = false; // the user was told that the recent pictures are not being kept
    QPointer<QObject> m_paste;     // the clipboard's picture asked for and not yet come

    DrawingArea *m_area = nullptr;
    QWidget *m_toolBar = nullptr;
    DisplayBox *m_pointBox = nullptr;
    DisplayBox *m_commandBox = nullptr;
    SpinButton *m_spin = nullptr;
    QActionGroup *m_toolItems = nullptr; // the Tools menu's items, in the tool bar's order
    QLabel *m_copyBuffer = nullptr;
    QMenu *m_recentMenu = nullptr;
    Magnifier *m_magnifier = nullptr; // View ▸ Magnifier, hidden while closed
    Snapping *m_snapping = nullptr;
    bool m_snapMarked = false; // the preview shows the point a press or a release would snap to
    // The last pointer move over the drawing, shown again when a snap is switched, so that the
    // preview and the marker follow the snaps at once; none once the pointer has left.
    struct PointerMove {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        QPointF at;
    };
    std::optional<PointerMove> m_lastMove;
};

} // namespace velmora
