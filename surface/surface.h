#pragma once

#include "surface/block_transfer.h"
#include "surface/canvas.h"

#include <QImage>
#include <QObject>
#include <QRect>

namespace velmora {

inline constexpr int kSurfaceWidth = 492;
inline constexpr int kSurfaceHeight = 371;

// The drawing: one persistent 492 × 371 image, white at start. Everything drawn stays in it, the
// main window shows it and a save writes it. Each operation reports the rectangle it changed
// through changed(), so a view repaints only that.
class Surface : public QObject, public Canvas
{
    Q_OBJECT

public:
    explicit Surface(QObject *parent = nullptr);

    const QImage &image() const { return m_image; }
    QRect rect() const { return m_image.rect(); }

    void Line(float x1, float y1, float x2, float y2, int colour) override;
    void Circle(float x, float y, float radius, int colour) override;

    // A copy of the width × height block at (x, y). Pixels of the block outside the drawing are white.
    QImage captureBlock(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Transfers the whole of block onto the drawing with its top-left at (x, y), clipped to the drawing.
    void transferBlock(const QImage &block, int32_t x, int32_t y, RasterOp op);

    // Makes picture the drawing's background: the drawing becomes white with the picture drawn from
    // the top-left at its own size, cut at the drawing's edges. What was drawn before is replaced.
    void setPicture(const QImage &picture);

signals:
    void changed(const QRect &rect);

private:
    void report(const QRect &rect);

    QImage m_image;
};

} // namespace velmora
