#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velmora {

// Every message the program shows goes through here. Its text may quote what the user typed, a
// path, or the system's reason for a failure, so it is always shown as plain text: in rich text,
// markup such as <img src=…> would be rendered, and the file it names read.
// Shows a warning over parent and waits until it is answered.
void showWarning(QWidget *parent, const QString &title, const QString &text, const QString &objectName);

// Shows a note over parent with the program's icon and returns at once; it goes when answered.
void showInformation(QWidget *parent, const QString &title, const QString &text, const QString &objectName);

// Asks a question over parent with the given buttons (their texts with & for Alt keys) and waits
// for the answer: the index of the button pressed, or escapeIndex when the question was closed or
// Escape pressed. An escapeIndex that is none of the buttons' is an answer of its own, "not now".
int askQuestion(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons, int escapeIndex,
                const QString &objectName);

} // namespace velmora
