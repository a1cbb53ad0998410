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

// The windows are laid out at 12 twips a pixel, 120 dots an inch, and their text is set at sizes in
// pixels that hold to that layout, whatever size the desktop's font has and whatever resolution it
// is given for: a desktop font of 11 points would otherwise be as wide as the boxes allow for 9 or
// less, and cut their captions. Only the screen's pixel ratio makes them larger, as it makes the
// windows larger.
//
// The size of every caption, label, button and box: the largest at which each caption fits its box
// in every family a desktop commonly has. At 12 pixels (9 points on a 96-dpi desktop) all but one
// do: in Noto Sans, whose lines stand far apart, the FILE dialog's two lines of "save or open file
// name" would run into the path box below them.
inline constexpr int kTextPixelSize = 11;
// The 12-point labels the dialogs ask for, at 120 dots an inch: 20 pixels to the em.
inline constexpr int kLabelPixelSize = 20;

// The font of a window's text: the desktop's family and style, at kTextPixelSize. Only the size is
// set, so a widget given it takes the rest from the desktop's font, and follows it when it changes.
QFont layoutFont();

// Sets the text of widget and the controls in it in layoutFont(), before the controls are made:
// they take the window's size. Menus and the desktop's own windows (message boxes, the file
// chooser) keep the desktop's font.
void useLayoutFont(QWidget *widget);

// Where text is Japanese, sets control's text in IPA P Gothic, the proportional cut of the face the
// desktop takes Japanese characters from, at kTextPixelSize: its lines are then as far apart as that
// face's, not as the desktop family's, whose lines may stand further apart (Noto Sans's do), and a
// caption of two lines fits the box laid out for two.
void setJapaneseTextFont(QWidget *control, const QString &text);

// The 12-point Japanese label font the dialogs ask for, at kLabelPixelSize. Where that face is
// missing, as on Linux, it is substituted by the metric-compatible IPA P Gothic.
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
// shown, and again once it is first exposed: a window manager frames it only once it is mapped,
// and only then are the frame's margins, its title bar, known. A window that is hidden and shown
// again where the user moved it (a tool window) is kept inside only the first time it shows.
void placeWindow(QWidget *window, QPoint twipsTopLeft, bool firstShowingOnly = false);

// Enter on a push button with the focus presses it, as Space does, on every desktop. Returns
// whether the key was taken; Enter anywhere else is left alone.
bool pressFocusedButton(QKeyEvent *event, QWidget *focus);

} // namespace velmora
