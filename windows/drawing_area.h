#pragma once

#include "surface/surface.h"

#include <QWidget>

namespace velmora {

// The view of the drawing: the whole client area of the main window, showing the persistent image
// at its own size (scaled without smoothing on a high-DPI screen) and reporting the mouse on it.
// Controls placed on it keep their own mouse events. A file dropped onto it is handed on.
class DrawingArea : public QWidget
{
    Q_OBJECT

public:
    DrawingArea(const Surface &surface, QWidget *parent = nullptr);

signals:
    void pressed(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPointF at);
    void moved(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPointF at);
    void released(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPointF at);
    // A local file was dropped onto the drawing.
    void fileDropped(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    const Surface &m_surface;
};

} // namespace velmora
