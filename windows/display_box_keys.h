#pragma once

#include <QObject>

namespace velmora {

// The point box and the command box only show what the program writes. With the focus in one of
// them the window's keys still work — undo, redo, copy, paste, the tool keys — where a line edit
// would take them for its own text (Tab selects that text, so even Ctrl+C would copy it).
class DisplayBoxKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override;
};

} // namespace velmora
