#pragma once

#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QRect>

class QKeyEvent;
class QLabel;

namespace velmora {

// The program's icon, used by the start window and the main window: the desktop icon theme's
// org.velmora.velmora, else the one built into the program.
QIcon programIcon();

// The 12-point Japanese label font the dialogs ask for. Where that face is missing, as on Linux,
// it is substituted by the metric-compatible IPA P Gothic.
QFont japaneseLabelFont();

// A label wraps its caption within its width, as a label of that size does, and its caption is
// never cut: where this system's font makes one word alone wider than the label, the label grows
// to that word's width (to the right, or both ways when centred); where the lines need more than
// its height, it grows downward to hold them. Called once the label has its font and alignment.
void fitCaption(QLabel *label);

// Where a window's frame goes: where it is wanted when it lies wholly inside the available area
// of the screen, else moved just enough to lie inside it. A frame larger than the area keeps its
// top-left corner on it. An empty area (no screen) leaves the frame where it is wanted.
QRect placedInside(const QRect &wantedFrame, const QRect &available);

// Places a window by its frame, as the layout gives every window's place, once it has its size
// and before it is first shown. A window that is resized after the window system made it would
// be placed by its client area instead, its frame above the place; so the window's layout, if it
// has one, sizes the window here. Where the window would not fit the screen's available area at
// that place (a small screen, or a large scale), it is moved inside it (placedInside) as it is
// shown: only then does the window system know the window, and with it the frame's margins where
// it can tell them. A window that is hidden and shown again where the user moved it (a tool
// window) is kept inside only the first time it shows.
void placeWindow(QWidget *window, QPoint twipsTopLeft, bool firstShowingOnly = false);

// Enter on a push button with the focus presses it, as Space does, on every desktop. Returns
// whether the key was taken; Enter anywhere else is left alone.
bool pressFocusedButton(QKeyEvent *event, QWidget *focus);

} // namespace velmora
