#pragma once

#include "surface/screen_picture.h"
#include "surface/surface.h"
#include "surface/touched_rows.h"

#include <QRegion>

#include <QWidget>
#include <vector>

namespace velmora {

// What a repaint of touched rows covers, close to the pixels and in few rectangles: bands of a few
// rows, at fixed places down the picture, each as wide as the spans of its rows that were touched
// (two apart from each other, where a ring's rows have two). Rows touched by several writes (a
// preview before a move and after it) share their bands, so that the repaint of both is one or two
// rectangles a band, taken without merging regions.
class RowBands
{
public:
    explicit RowBands(int height);
    void add(const TouchedSpans &rows);
    // The bands of other, of the same height, laid into these.
    void add(const RowBands &other);
    void clear() { m_bands.clear(); }
    QRegion region() const;

private:
    static constexpr int kRows = 8;
    int m_height;
    TouchedSpans m_bands; // a row for each band
};

// The view of the drawing: the whole client area of the main window, showing the screen picture
// (the drawing at its own size, scaled without smoothing on a high-DPI screen, the preview of what
// is about to be drawn over it and, when switched on, a grid where it is white), and reporting the
// mouse on it.
// Controls placed on it keep their own mouse events. A file dropped onto it is handed on.
class DrawingArea : public QWidget
{
    Q_OBJECT

public:
    DrawingArea(const Surface &surface, ScreenPicture &screen, QWidget *parent = nullptr);

    // A light grid every 10 pixels, stronger every 50, showing where the drawing is white and
    // never in it.
    void setGridShown(bool shown);
    bool gridShown() const { return m_screen.gridShown(); }

    // Repaints the picture where it changed, and the boxes over it through which that shows. Every
    // change of what the view shows is repainted through here: an update() of the area alone would
    // leave the corners of those boxes as they were.
    void showChanged(const QRegion &changed);
    // Paints the picture's pixels in region (in the area's coordinates) with painter, on whose
    // device the area's top-left lies at origin: what the area shows there.
    void paintPicture(QPainter &painter, const QRegion &region, QPoint origin) const;

signals:
    void pressed(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF at);
    void moved(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF at);
    void released(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF at);
    // A local file was dropped onto the drawing.
    void fileDropped(const QString &path);
    // The pointer left the drawing.
    void left();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const Surface &m_surface;
    ScreenPicture &m_screen;
};

} // namespace velmora
