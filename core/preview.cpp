/*
 * Draws on the overlay what a release or the typed values would draw, through the same stroke
 * functions as the real change, so the two agree. COPY differs: the copier passed to Release here
 * outlines the block instead of capturing it.
 */
#include "core/preview.h"

#include "core/block_copy.h"
#include "core/strokes.h"

namespace velmora {

namespace {

// A COPY preview only shows the block the copy would take.
class BlockOutliner : public BlockCopier
{
public:
    explicit BlockOutliner(Overlay &overlay) : m_overlay(overlay) {}
    void copyBlock(int16_t pressX, int16_t pressY, float dx, float dy) override
    {
        m_overlay.outline(BlockInside(pressX, pressY, dx, dy));
    }

private:
    Overlay &m_overlay;
};

} // namespace

void PreviewRelease(const PointerTools &tools, const DrawSettings &settings, Overlay &overlay, float x, float y)
{
    BlockOutliner outliner(overlay);
    Release(tools, settings, overlay, &outliner, Qt::NoButton, Qt::NoModifier, x, y);
}

void PreviewTyped(const DrawSettings &settings, Overlay &overlay, const std::optional<TypedLine> &line,
                  const std::optional<TypedRings> &rings)
{
    // Release sets the dash style itself, but the typed shapes call the stroke functions directly,
    // so it is set here.
    overlay.pen().DrawStyle = settings.PenStyle;
    if (line)
        ThickStroke(overlay, settings, line->x1, line->y1, line->x2, line->y2, settings.PenColorNo);
    if (rings)
        Rings(overlay, settings, rings->x, rings->y, rings->r, settings.PenColorNo);
}

} // namespace velmora
