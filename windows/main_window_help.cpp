// Help: the guide to the keys and the mouse, and About.

#include "windows/main_window.h"

#include "windows/message.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

// Help: a short guide to the tools, keys and mouse (F1), and what the program is.
void MainWindow::buildHelpMenu()
{
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    // Object names do not change with the translation, as the tr() captions do, so items can be
    // looked up by them.
    help->setObjectName(QStringLiteral("Help"));
    // The text is put together when the item is triggered, not when the menu is built, so it
    // quotes the shortcuts as they are then, and the menus it quotes may be built after this one.
    QAction *guide = help->addAction(tr("&Keyboard and Mouse"), this, [this] {
        // Each item's first key, as its menu shows it.
        const auto keys = [this](const char *item) {
            // Each name passed must be the object name of a QAction below this window, such as
            // Grid from buildViewMenu(); whoever renames an item must change its name here too.
            return findChild<QAction *>(QLatin1String(item))->shortcut().toString(QKeySequence::NativeText);
        };
        // The rows come from kTools, the table buildToolsMenu() takes its shortcuts from, so the
        // guide and the menu cannot differ.
        QStringList tools;
        for (const ToolRow &row : kTools)
            tools << QStringLiteral("%1  %2").arg(QKeySequence(row.key).toString(QKeySequence::NativeText),
                                                  QLatin1String(row.word));
        // The first arg() call fills %1 to %9 with its nine strings, the second %10 to %13 with
        // its four: Grid's key lands in %10. A new key in the list means renumbering the places
        // after it and keeping the arguments in the same order.
        showInformation(
            this, tr("Keyboard and Mouse"),
            tr("Tools, chosen on the tool bar, in the Tools menu or with their keys:\n%1\n\n"
               "Press a mouse button on the drawing and release it elsewhere: LINE draws a line, HV-LINE a "
               "horizontal or vertical one, CIRCLE rings about the press point through the release point, "
               "ERASE a white line as thick as the pen. COPY takes the block dragged and asks where it goes. "
               "INPUT asks for the points of a line or the centre and radius of rings.\n\n"
               "The spin button's upper arrow (or Up when it has the focus) steps the pen's thickness, its "
               "lower arrow (Down) the pen's style and colour.\n\n"
               "%2  open a picture\n%3  save\n%4  save as\n%5  quit\n"
               "%6  undo\n%7  redo\n%8  copy the drawing\n%9  paste a picture\n"
               "%10  show or hide the grid\n%11  snap to the grid\n%12  snap to the points of earlier strokes\n"
               "%13  show or hide the magnifier (+ and - in it change how much it enlarges)\n\n"
               "Tab moves between the tool bar, the POINT box, the COMMAND box and the spin button; Enter or "
               "Space presses the focused button.")
                .arg(tools.join(QLatin1Char('\n')), keys("Open"), keys("Save"), keys("Saveas"), keys("Quit"),
                     keys("Undo"), keys("Redo"), keys("Copy"), keys("Paste"))
                .arg(keys("Grid"), keys("SnapToGrid"), keys("SnapToPoints"), keys("Magnifier")),
            QStringLiteral("GuideMessage"));
    });
    guide->setObjectName(QStringLiteral("KeyboardAndMouse"));
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    QAction *about = help->addAction(tr("&About VELMORA"), this, [this] {
        // QT_VERSION_STR is the Qt the program was compiled with and qVersion() the library loaded
        // now; the two can differ where Qt is linked dynamically.
        showInformation(
            this, tr("About VELMORA"),
            tr("VELMORA %1\n\nA small program for drawing simple technical illustrations with "
               "CAD-like operations, to paste into a document.\n\n"
               "Copyright © the VELMORA developers. Free software under the MIT License: you may use, "
               "copy, change and pass it on, as the licence says.\n\n"
               "Made with Qt %2 (running on Qt %3).")
                .arg(QStringLiteral(VELMORA_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion())),
            QStringLiteral("AboutMessage"));
    });
    about->setObjectName(QStringLiteral("About"));
}

} // namespace velmora
