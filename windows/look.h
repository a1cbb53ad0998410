#pragma once

#include <QFont>
#include <QIcon>

class QKeyEvent;
class QLabel;

namespace velmora {

// The program's icon, used by the start window and the main window.
QIcon programIcon();

// The 12-point Japanese label font the dialogs ask for. Where that face is missing, as on Linux,
// it is substituted by the metric-compatible IPA P Gothic.
QFont japaneseLabelFont();

// A caption is never cut: where this system's font is wider than the layout allows for, the label
// grows (to the right, or both ways when centred) until its caption fits on its one line. Labels
// that wrap keep their size.
void fitCaption(QLabel *label);

// Enter on a push button with the focus presses it, as Space does, on every desktop. Returns
// whether the key was taken; Enter anywhere else is left alone.
bool pressFocusedButton(QKeyEvent *event, QWidget *focus);

} // namespace velmora
