#pragma once

#include <QWidget>

namespace velmora {

// The swatch frame: a rectangle with a 2-pixel border drawn over the drawing but not into it, and
// letting the mouse through to the drawing.
class SwatchFrame : public QWidget
{
    Q_OBJECT

public:
    explicit SwatchFrame(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace velmora
