/*
 * Fills just four black strips along the widget's edges, leaving the inside unpainted so what lies
 * beneath shows through.
 */
#include "windows/swatch_frame.h"

#include <QPainter>

namespace velmora {

SwatchFrame::SwatchFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Shape1"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SwatchFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(0, 0, width(), 2, Qt::black);
    // At height 40 this strip starts at 38 and covers rows 38 and 39.
    painter.fillRect(0, height() - 2, width(), 2, Qt::black);
    painter.fillRect(0, 0, 2, height(), Qt::black);
    painter.fillRect(width() - 2, 0, 2, height(), Qt::black);
}

} // namespace velmora
