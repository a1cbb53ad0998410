#include "windows/drawing_area.h"

#include "windows/display_box.h"
#include "windows/painted_image.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace velmora {

RowBands::RowBands(int height) : m_height(height), m_bands((std::max(height, 0) + kRows - 1) / kRows) {}

void RowBands::add(const TouchedSpans &rows)
{
    // The spans of a band's rows gathered first, then laid into the band once.
    for (int top = rows.top() / kRows * kRows; top <= rows.bottom(); top += kRows) {
        TouchedSpans::Row band;
        const int last = std::min(top + kRows - 1, rows.bottom());
        for (int y = std::max(top, rows.top()); y <= last; ++y) {
            const TouchedSpans::Row &row = rows.row(y);
            for (int span = 0; span < row.count; ++span)
                TouchedSpans::merge(band, row.left[span], row.right[span]);
        }
        for (int span = 0; span < band.count; ++span)
            m_bands.add(top / kRows, band.left[span], band.right[span]);
    }
}

void RowBands::add(const RowBands &other)
{
    Q_ASSERT(other.m_height == m_height);
    for (int band = other.m_bands.top(); band <= other.m_bands.bottom(); ++band)
        for (int span = 0; span < other.m_bands.spans(band); ++span)
            m_bands.add(band, other.m_bands.left(band, span), other.m_bands.right(band, span));
}

QRegion RowBands::region() const
{
    // Bands one below the other, each of one or two rectangles left to right: a region already in
    // Qt's order of bands.
    QList<QRect> rects;
    for (int band = m_bands.top(); band <= m_bands.bottom(); ++band)
        for (int span = 0; span < m_bands.spans(band); ++span)
            rects.append(QRect(QPoint(m_bands.left(band, span), band * kRows),
                               QPoint(m_bands.right(band, span), std::min(band * kRows + kRows, m_height) - 1)));
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

DrawingArea::DrawingArea(const Surface &surface, ScreenPicture &screen, QWidget *parent)
    : QWidget(parent), m_surface(surface), m_screen(screen)
{
    setFixedSize(surface.image().size());
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
}

void DrawingArea::setGridShown(bool shown)
{
    m_screen.setGridShown(shown);
    showChanged(rect());
}

void DrawingArea::showChanged(const QRegion &changed)
{
    update(changed);
    // The boxes over the drawing paint what lies under them themselves, and only where it shows
    // through them does a change under them need them painted again.
    const QRect around = changed.boundingRect();
    for (QObject *child : children()) {
        auto *box = qobject_cast<DisplayBox *>(child);
        if (!box || !box->isVisible() || !around.intersects(box->geometry()) || !changed.intersects(box->geometry()))
            continue;
        if (const QRegion shows = changed & box->seeThrough().translated(box->pos()); !shows.isEmpty())
            box->update(shows.translated(-box->pos()));
    }
}

void DrawingArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintPicture(painter, event->region(), QPoint());
}

void DrawingArea::paintPicture(QPainter &painter, const QRegion &region, QPoint origin) const
{
    // Only the rectangles asked for, each by itself, and no smoothing: at a device pixel ratio of 2
    // each drawing pixel becomes a sharp 2 × 2 block. A preview's change is a few narrow bands; one
    // clipped copy of the rectangle around them would copy far more, and be big enough for the
    // raster engine to hand to its threads and wait for them. What lies over the drawing is
    // already in the picture.
    //
    // Painted into an image (the window's backing store) at a whole device pixel ratio, the
    // rectangles are copied into it row by row. The painter would copy each through the clip of the
    // whole region, span by span, at three times the cost: the controls over the drawing make that
    // clip more than one rectangle. The rectangles are the region the painter clips to, so nothing
    // outside it is written.
    const QTransform device = painter.deviceTransform();
    QImage *painted = paintedImage(painter);
    const int scale = int(device.m11());
    if (painted && device.type() <= QTransform::TxScale && scale >= 1 && device.m11() == scale &&
        device.m22() == scale && device.dx() == int(device.dx()) && device.dy() == int(device.dy())) {
        QImage &target = *painted;
        // Where the drawing's top-left pixel lies in the image.
        const QPoint offset = origin * scale + QPoint(int(device.dx()), int(device.dy()));
        const QRect inside(QPoint(0, 0), target.size() / scale);
        bool copied = true;
        for (const QRect &asked : region) {
            const QRect rect = asked & m_surface.rect() & inside.translated(-offset / scale);
            if (!rect.isEmpty() && !(copied = m_screen.copyInto(target, rect, rect.topLeft() * scale + offset, scale)))
                break;
        }
        if (copied)
            return;
    }
    for (const QRect &asked : region) {
        const QRect rect = asked & m_surface.rect();
        painter.drawImage(rect.translated(origin), m_screen.image(), rect);
    }
}

void DrawingArea::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button(), event->modifiers(), event->position());
}

void DrawingArea::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event->buttons(), event->modifiers(), event->position());
}

void DrawingArea::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(event->button(), event->modifiers(), event->position());
}

namespace {

// The one local file a drag carries, or nothing.
QString droppedFile(const QMimeData *data)
{
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
}

} // namespace

void DrawingArea::leaveEvent(QEvent *)
{
    emit left();
}

void DrawingArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void DrawingArea::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path);
}

} // namespace velmora
