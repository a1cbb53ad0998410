/*
 * Resets the pen and hands out the shared settings, whose stroke count starts at 0, not 1.
 */
#include "core/draw_settings.h"

namespace velmora {

void ResetPen(DrawSettings &settings)
{
    settings.PenStyle = 0;
    settings.PenColorNo = 0;
    settings.PenStrokes = 1;
}

DrawSettings &programSettings()
{
    static DrawSettings settings;
    return settings;
}

} // namespace velmora
