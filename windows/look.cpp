#include "windows/look.h"

#include "windows/twips.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace velmora {

namespace {

// The available area (the screen less its panels) of the screen a frame is wanted on: the one
// under its top-left corner, else the window's own.
QRect availableArea(const QWidget *window, const QRect &frame)
{
    QScreen *screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame of a window as the window system has it now: its client area with the margins of the
// frame around it. Before the window system has framed the window its margins are none.
QRect frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? window->geometry().marginsAdded(handle->frameMargins()) : window->frameGeometry();
}

// Each showing, moves a frame that would not lie inside the screen's available area at its place
// just enough to lie inside it: as the window is shown, with the frame as far as it is known then,
// and again once it is first exposed. A window manager on X11 frames a window only once it is
// mapped, after it was shown, and the title bar then stands above the client area the first
// check knew; the frame's margins are known by the time the framed window is exposed.
class KeepOnScreen : public QObject
{
public:
    // once: only the first showing, after which the window stays wherever it is moved.
    KeepOnScreen(QWidget *window, QPoint place, bool once = false) : QObject(window), m_place(place), m_once(once) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(parent());
        if (event->type() == QEvent::Show && watched == window) {
            keepInside(window);
            if (QWindow *handle = window->windowHandle()) {
                m_handle = handle;
                handle->installEventFilter(this);
            } else if (m_once) {
                deleteLater();
            }
        } else if (event->type() == QEvent::Expose && watched == m_handle && m_handle->isExposed()) {
            // Queued: the expose is handled first, and with it the frame the window system made.
            m_handle->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this, window] {
                    keepInside(window);
                    if (m_once)
                        deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void keepInside(QWidget *window) const
    {
        const QRect frame = frameOf(window);
        const QRect wanted(m_place, frame.size());
        const QRect placed = placedInside(wanted, availableArea(window, wanted));
        if (placed != wanted && placed.topLeft() != frame.topLeft())
            window->move(placed.topLeft());
    }

    QPoint m_place;
    bool m_once;
    QPointer<QWindow> m_handle;
};

} // namespace

QIcon programIcon()
{
    // The desktop's icon theme first, where the installed icon or a theme's own drawing of it is;
    // else the pictures of every size built into the program, rendered from the same drawing.
    static const QString id = QStringLiteral("org.velmora.velmora");
    // Picked by name here, not by a name filter: a filter is a regular expression, and compiling
    // one loads and runs PCRE2's compiler at start for no other use.
    const QString file = id + QStringLiteral(".png");
    QIcon builtIn;
    QDirIterator pictures(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (pictures.hasNext())
        if (pictures.nextFileInfo().fileName() == file)
            builtIn.addFile(pictures.filePath());
    return QIcon::fromTheme(id, builtIn);
}

void fitCaption(QLabel *label)
{
    label->setWordWrap(true);
    // A wrapping label's smallest width is that of its widest word.
    const int extra = qMax(0, label->minimumSizeHint().width() - label->width());
    // A centred caption stays centred where it was.
    const int left = (label->alignment() & Qt::AlignHCenter) ? label->x() - extra / 2 : label->x();
    const int width = label->width() + extra;
    label->setGeometry(left, label->y(), width, qMax(label->height(), label->heightForWidth(width)));
}

QRect placedInside(const QRect &wantedFrame, const QRect &available)
{
    if (available.isEmpty())
        return wantedFrame;
    QRect placed = wantedFrame;
    // Right and bottom first, so that a frame larger than the area ends with its top-left corner
    // on it.
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return placed;
}

void placeWindow(QWidget *window, QPoint twipsTopLeft, bool firstShowingOnly)
{
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    // Moved before the window system has the window: the place is then the frame's.
    const QPoint place = twipsPoint(twipsTopLeft.x(), twipsTopLeft.y());
    window->move(place);
    window->installEventFilter(new KeepOnScreen(window, place, firstShowingOnly));
}

QFont layoutFont()
{
    // A default font sets nothing: its size alone is set, and a widget takes the rest from the
    // desktop's font.
    QFont font;
    font.setPixelSize(kTextPixelSize);
    return font;
}

void useLayoutFont(QWidget *widget)
{
    widget->setFont(layoutFont());
}

void setJapaneseTextFont(QWidget *control, const QString &text)
{
    const bool japanese = std::any_of(text.begin(), text.end(), [](QChar c) {
        const QChar::Script script = c.script();
        // The full-width forms of Latin letters and signs ("Ｖｅｒ．ａ") too.
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana ||
               (c.unicode() >= 0xff01 && c.unicode() <= 0xff60);
    });
    if (!japanese)
        return;
    QFont font = layoutFont();
    // The proportional cut, as for the labels, so that the Latin letters among the Japanese ones
    // are not set as on a typewriter.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("IPAGothic")});
    control->setFont(font);
}

QFont japaneseLabelFont()
{
    static const QString face = QStringLiteral("ＭＳ Ｐゴシック");
    static const bool substituted = [] {
        QFont::insertSubstitutions(face, {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(face);
    font.setPixelSize(kLabelPixelSize);
    return font;
}

bool pressFocusedButton(QKeyEvent *event, QWidget *focus)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    auto *button = qobject_cast<QPushButton *>(focus);
    if (!button || !button->isEnabled())
        return false;
    event->accept();
    button->click();
    return true;
}

} // namespace velmora
