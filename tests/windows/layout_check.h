#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

// How a control's place differs from its layout, or an empty text when it does not. A label wraps
// its caption within its layout's width, as a label of that size does, and its caption is never
// cut: it is wider only as much as its widest word needs (as this system's font can be wider than
// the layout allows for) and taller only as much as its lines need, keeping its top and covering
// its layout rectangle. Every other control sits exactly on its layout.
inline QString placeMismatch(const QWidget *control, const QRect &layout)
{
    const QRect at = control->geometry();
    const QString where = QStringLiteral("at %1,%2 %3×%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
    const auto *label = qobject_cast<const QLabel *>(control);
    if (!label)
        return at == layout ? QString() : where;
    if (!label->wordWrap())
        return where + QStringLiteral(": does not wrap its caption");
    const int width = qMax(layout.width(), label->minimumSizeHint().width());
    const int height = qMax(layout.height(), label->heightForWidth(width));
    if (at.top() != layout.top() || !at.contains(layout) || at.size() != QSize(width, height))
        return where +
               QStringLiteral(": expected %1×%2 from %3,%4").arg(width).arg(height).arg(layout.x()).arg(layout.y());
    return {};
}

// How a dialog control differs from its layout row: its place, its text, and for a button that it
// does not answer Enter; an empty text when it does not differ.
inline QString controlMismatch(const QWidget *control, const QRect &layout, const QString &text)
{
    if (const QString place = placeMismatch(control, layout); !place.isEmpty())
        return place;
    QString shown;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        shown = label->text();
    } else if (const auto *box = qobject_cast<const QLineEdit *>(control)) {
        shown = box->text();
    } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        shown = button->text();
        if (button->autoDefault() || button->isDefault())
            return QStringLiteral("the button answers Enter");
    } else {
        return QStringLiteral("unexpected kind of control");
    }
    return shown == text ? QString() : QStringLiteral("shows \"%1\", expected \"%2\"").arg(shown, text);
}
