#include "core/preview.h"

#include "core/block_copy.h"
#include "core/strokes.h"

namespace velmora {

namespace {

// A COPY preview only shows the block the copy would take.
class BlockOutliner : public BlockCopier
{
public:
    explicit BlockOutliner(PreviewLayer &layer) : m_layer(layer) {}
    void copyBlock(int16_t pressX, int16_t pressY, float dx, float dy) override
    {
        m_layer.outline(BlockInside(pressX, pressY, dx, dy));
    }

private:
    PreviewLayer &m_layer;
};

} // namespace

void PreviewRelease(const PointerTools &tools, const DrawSettings &settings, PreviewLayer &layer, float x, float y)
{
    BlockOutliner outliner(layer);
    Release(tools, settings, layer, &outliner, Qt::NoButton, Qt::NoModifier, x, y);
}

void PreviewTyped(const DrawSettings &settings, PreviewLayer &layer, const std::optional<TypedLine> &line,
                  const std::optional<TypedRings> &rings)
{
    layer.pen().DrawStyle = settings.PenStyle;
    if (line)
        ThickStroke(layer, settings, line->x1, line->y1, line->x2, line->y2, settings.PenColorNo);
    if (rings)
        Rings(layer, settings, rings->x, rings->y, rings->r, settings.PenColorNo);
}

void PreviewSnapPoint(PreviewLayer &layer, QPoint at)
{
    // The outline runs just around the rectangle: 3 pixels from the point on every side.
    layer.outline(QRect(at - QPoint(2, 2), QSize(5, 5)));
}

} // namespace velmora
