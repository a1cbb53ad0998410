#pragma once

#include <QString>

class QWidget;

namespace velmora {

// Every message the program shows goes through here. Its text may quote what the user typed, a
// path, or the system's reason for a failure, so it is always shown as plain text: in rich text,
// markup such as <img src=…> would be rendered, and the file it names read.
// Shows a warning over parent and waits until it is answered.
void showWarning(QWidget *parent, const QString &title, const QString &text, const QString &objectName);

} // namespace velmora
