/*
 * Arrow presses on a button reach eventFilter, which addButton installs, and become steps along
 * m_buttons in the order added; the Tab policy moves with the focus.
 */
#include "windows/tool_bar.h"

#include <QKeyEvent>
#include <QToolButton>

namespace velmora {

ToolBar::ToolBar(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void ToolBar::addButton(QToolButton *button)
{
    m_buttons.append(button);
    button->installEventFilter(this);
    // The button is already appended, so a size of 1 means it is the first.
    button->setFocusPolicy(m_buttons.size() == 1 ? Qt::TabFocus : Qt::NoFocus);
    if (m_buttons.size() == 1)
        setFocusProxy(button);
}

bool ToolBar::eventFilter(QObject *watched, QEvent *event)
{
    const qsizetype at = m_buttons.indexOf(qobject_cast<QToolButton *>(watched));
    if (at < 0 || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const int step = key == Qt::Key_Right || key == Qt::Key_Down ? 1
                     : key == Qt::Key_Left || key == Qt::Key_Up  ? -1
                                                                 : 0;
    if (step == 0)
        return false;
    // Adding the size keeps the remainder from going negative: with 4 buttons, Left from index 0
    // gives (0 - 1 + 4) % 4 = 3, the last.
    QToolButton *next = m_buttons[(at + step + m_buttons.size()) % m_buttons.size()];
    m_buttons[at]->setFocusPolicy(Qt::NoFocus);
    next->setFocusPolicy(Qt::TabFocus);
    next->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace velmora
