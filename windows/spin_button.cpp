#include "windows/spin_button.h"

#include <QKeyEvent>
#include <QToolButton>

namespace velmora {

namespace {
QToolButton *arrow(QWidget *parent, Qt::ArrowType type, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(type);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

SpinButton::SpinButton(QWidget *parent)
    : QWidget(parent), m_up(arrow(this, Qt::UpArrow, "SpinUp")), m_down(arrow(this, Qt::DownArrow, "SpinDown"))
{
    setFocusPolicy(Qt::TabFocus);
    connect(m_up, &QToolButton::clicked, this, &SpinButton::spinUp);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::spinDown);
}

void SpinButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        emit spinUp();
    else if (event->key() == Qt::Key_Down)
        emit spinDown();
    else
        QWidget::keyPressEvent(event);
}

void SpinButton::resizeEvent(QResizeEvent *)
{
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

} // namespace velmora
