#include "windows/look.h"

#include <QKeyEvent>
#include <QLabel>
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
    if (label->wordWrap())
        return;
    const int extra = label->sizeHint().width() - label->width();
    if (extra <= 0)
        return;
    // A centred caption stays centred where it was.
    const int left = (label->alignment() & Qt::AlignHCenter) ? label->x() - extra / 2 : label->x();
    label->setGeometry(left, label->y(), label->width() + extra, label->height());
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
