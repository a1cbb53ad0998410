/*
 * Stacks two tool buttons and a see-through focus frame in one widget, and turns clicks and the Up
 * and Down keys into the same two signals. The children take no focus, so it stays with the
 * SpinButton, which handles the keys and has the frame repainted when it gains or loses focus.
 */
#include "windows/spin_button.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>

namespace velmora {

namespace {

// The focus frame of the spin button, drawn by the style over both arrows, as a push button's is
// drawn over its face, and only while the spin button has the focus. The mouse goes through it.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QWidget *spin) : QWidget(spin)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own, the frame leaves the arrows beneath it visible.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QWidget *spin = parentWidget();
        if (!spin->hasFocus())
            return;
        QStyleOptionFocusRect option;
        option.initFrom(spin);
        option.rect = rect();
        option.backgroundColor = spin->palette().color(QPalette::Button);
        QStylePainter painter(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
};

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
    : QWidget(parent), m_up(arrow(this, Qt::UpArrow, "SpinUp")), m_down(arrow(this, Qt::DownArrow, "SpinDown")),
      m_focusFrame(new FocusFrame(this))
{
    // Tab reaches the widget, while a click on it leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(m_up, &QToolButton::clicked, this, &SpinButton::spinUp);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::spinDown);
}

void SpinButton::keyPressEvent(QKeyEvent *event)
{
    // A held key raises the signal again with each auto-repeated press, as repeats are not
    // filtered out.
    if (event->key() == Qt::Key_Up)
        emit spinUp();
    else if (event->key() == Qt::Key_Down)
        emit spinDown();
    else
        QWidget::keyPressEvent(event);
}

void SpinButton::focusInEvent(QFocusEvent *event)
{
    m_focusFrame->update();
    QWidget::focusInEvent(event);
}

void SpinButton::focusOutEvent(QFocusEvent *event)
{
    m_focusFrame->update();
    QWidget::focusOutEvent(event);
}

void SpinButton::resizeEvent(QResizeEvent *)
{
    // The lower arrow takes the odd pixel: a height of 21 gives 10 above and 11 below.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
    m_focusFrame->setGeometry(rect());
    m_focusFrame->raise();
}

} // namespace velmora
