// Tools: one item for each tool, and the tool chosen from the menu, the tool bar or a key.

#include "windows/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

// The keys of the tools, where a desktop shows shortcuts: one item for each tool, the current one
// checked. Opening the menu changes nothing, unlike File.
void MainWindow::buildToolsMenu()
{
    QMenu *tools = menuBar()->addMenu(tr("&Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    m_toolItems = new QActionGroup(this);
    m_toolItems->setExclusive(true);
    for (const ToolRow &row : kTools) {
        const QString word = QLatin1String(row.word);
        QAction *item = tools->addAction(word);
        item->setObjectName(word);
        item->setCheckable(true);
        item->setShortcut(QKeySequence(row.key));
        m_toolItems->addAction(item);
        // Triggered also when already checked: INPUT opens DETA INPUT every time, as its button does.
        connect(item, &QAction::triggered, this, [this, word] { selectTool(word); });
    }
}

void MainWindow::selectTool(const QString &word)
{
    if (SelectTool(m_tools, word)) {
        writeCommand(word);
        checkCurrentTool();
    }
    if (m_tools.ToolMode == Tool::Input)
        showNumericEntry();
}

void MainWindow::checkCurrentTool()
{
    m_toolItems->actions().at(qsizetype(m_tools.ToolMode))->setChecked(true);
}

} // namespace velmora
