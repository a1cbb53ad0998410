#include "windows/look.h"

#include "windows/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace velmora {

QIcon programIcon()
{
    // A drawing sheet with a thick line and a ring, drawn here rather than shipped as a file.
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        const qreal u = size / 16.0;
        painter.setPen(QPen(QColor(0, 0, 128), u));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(0.5 * u, 0.5 * u, 15 * u, 15 * u));
        painter.setPen(QPen(QColor(128, 0, 0), 2 * u));
        painter.drawLine(QPointF(3 * u, 12 * u), QPointF(13 * u, 3 * u));
        painter.setPen(QPen(Qt::black, u));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(6 * u, 6 * u), 3 * u, 3 * u);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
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
