#include "windows/display_box_keys.h"

#include <QEvent>

namespace velmora {

bool DisplayBoxKeys::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    event->ignore(); // not the box's: the window's shortcut takes the key
    return true;
}

} // namespace velmora
