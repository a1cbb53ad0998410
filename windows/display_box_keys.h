#pragma once

#include <QObject>

namespace velmora {

// The point box and the command box only show what the program writes: a key typed into one of
// them does nothing, there or anywhere (a digit chooses no tool, as it would with the focus on
// another control). The window's other keys still work with the focus in one — undo, redo, copy,
// paste, the menus' keys — where a line edit would take them for its own text (Tab selects that
// text, so even Ctrl+C would copy it).
class DisplayBoxKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override;
};

} // namespace velmora
