#pragma once

#include <QList>
#include <QWidget>

class QToolButton;

namespace velmora {

// The tool bar is one stop of the keyboard order: only one of its buttons takes the focus from the
// Tab key at a time (the first, at the start), and the arrow keys move it between them.
class ToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit ToolBar(QWidget *parent);
    void addButton(QToolButton *button);

protected:
    // A tool button would take the arrows as Tab and Shift+Tab, so they are taken here first.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QToolButton *> m_buttons;
};

} // namespace velmora
