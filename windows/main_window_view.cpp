// View: the grid, the snaps and the magnifier.

#include "windows/main_window.h"

#include "windows/drawing_area.h"
#include "windows/magnifier.h"
#include "windows/snapping.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

void MainWindow::buildViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("View"));
    QAction *grid = view->addAction(tr("&Grid"));
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setCheckable(true);
    grid->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(grid, &QAction::toggled, m_area, &DrawingArea::setGridShown);
    m_snapping = new Snapping(m_document.history(), view, this);
    // Switching a snap can shift the snapped point while the pointer rests, so the last move is
    // played again with its buttons and modifiers. Before the first move there is nothing to
    // repeat.
    connect(m_snapping, &Snapping::switched, this, [this] {
        if (m_lastMove)
            move(m_lastMove->buttons, m_lastMove->modifiers, m_lastMove->at);
    });
    QAction *magnifier = view->addAction(tr("&Magnifier"));
    magnifier->setObjectName(QStringLiteral("Magnifier"));
    magnifier->setCheckable(true);
    magnifier->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    m_magnifier = new Magnifier(m_screen, this);
    m_magnifier->addAction(magnifier); // its key closes it from the magnifier too
    connect(magnifier, &QAction::toggled, m_magnifier, &QWidget::setVisible);
    connect(magnifier, &QAction::toggled, this, [this](bool shown) {
        if (!shown)
            takeKeyboardBack();
    });
    // Unchecking the item emits toggled(false), which hides the magnifier and takes the keyboard
    // back, so both ways of closing end alike. An item already unchecked emits nothing, so this
    // cannot go round in a loop.
    connect(m_magnifier, &Magnifier::closed, magnifier, [magnifier] { magnifier->setChecked(false); });
    // Connected after the drawing area's slot, so the area has switched its grid before the
    // magnifier is told. The grid covers the whole surface, hence its full rectangle.
    connect(grid, &QAction::toggled, m_magnifier, [this] { m_magnifier->showChanged(m_document.surface().rect()); });
}

} // namespace velmora
