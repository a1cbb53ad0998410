#include "windows/display_box_keys.h"

#include <QKeyEvent>

namespace velmora {

namespace {

// A key that types text: one that writes a printable character, with no Ctrl, Alt or Meta held.
bool types(const QKeyEvent &key)
{
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

bool DisplayBoxKeys::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    // Typed text is the box's, which takes no shortcut for it (and, read only, writes none of it);
    // every other key is the window's.
    event->setAccepted(types(*static_cast<QKeyEvent *>(event)));
    return true;
}

} // namespace velmora
