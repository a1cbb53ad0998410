#pragma once

#include <QWidget>

class QToolButton;

namespace velmora {

// A pair of arrows in one small square, one above the other, each raising an event of its own:
// spinUp from the upper arrow, spinDown from the lower. With the focus, the Up and Down keys raise
// them as the arrows do, and the style's focus frame shows around both arrows.
class SpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit SpinButton(QWidget *parent = nullptr);

    QToolButton *upArrow() const { return m_up; }
    QToolButton *downArrow() const { return m_down; }

signals:
    void spinUp();
    void spinDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_up;
    QToolButton *m_down;
    QWidget *m_focusFrame;
};

} // namespace velmora
