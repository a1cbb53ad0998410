#include "core/preview.h"

#include "core/block_copy.h"
#include "core/strokes.h"

namespace velmora {

void PreviewRelease(const PointerTools &tools, const DrawSettings &settings, Overlay &overlay, float x, float y)
{
    if (tools.ToolMode == QLatin1String("4")) {
        overlay.outline(BlockInside(tools.PressX, tools.PressY, tools.PressX - x, tools.PressY - y));
        return;
    }
    // Without a block copier, a release draws its stroke and nothing else.
    Release(tools, settings, overlay, nullptr, Qt::NoButton, Qt::NoModifier, x, y);
}

void PreviewTyped(const DrawSettings &settings, Overlay &overlay, const std::optional<TypedLine> &line,
                  const std::optional<TypedRings> &rings)
{
    overlay.pen().DrawStyle = settings.PenStyle;
    if (line)
        ThickStroke(overlay, settings, line->x1, line->y1, line->x2, line->y2, settings.PenColorNo);
    if (rings)
        Rings(overlay, settings, rings->x, rings->y, rings->r, settings.PenColorNo);
}

} // namespace velmora
