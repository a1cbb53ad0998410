#include "windows/look.h"

#include "windows/twips.h"

#include <QDirIterator>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace velmora {

QIcon programIcon()
{
    // The desktop's icon theme first, where the installed icon or a theme's own drawing of it is;
    // else the pictures of every size built into the program, rendered from the same drawing.
    static const QString id = QStringLiteral("org.velmora.velmora");
    QIcon builtIn;
    QDirIterator pictures(QStringLiteral(":/icons"), {id + QStringLiteral(".png")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (pictures.hasNext())
        builtIn.addFile(pictures.next());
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

void placeWindow(QWidget *window, QPoint twipsTopLeft)
{
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    // Moved before the window system has the window: the place is then the frame's.
    window->move(twipsPoint(twipsTopLeft.x(), twipsTopLeft.y()));
}

QFont japaneseLabelFont()
{
    static const QString face = QStringLiteral("ＭＳ Ｐゴシック");
    static const bool substituted = [] {
        QFont::insertSubstitutions(face, {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(face, 12);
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
