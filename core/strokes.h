#pragma once

#include "core/draw_settings.h"
#include "surface/canvas.h"

namespace velmora {

// The three strokes every drawing tool and the typed entry draw with. Thickness is never a wide
// pen: a stroke of n = PenStrokes passes is n pairs of one-pixel lines (or circles) set 0.1 pixel
// apart across it, bracketed by Canvas::beginStroke and endStroke so that the canvas draws them as
// one solid band. Each draws with the canvas's current pen, which it leaves as it found it, and
// reads PenStrokes once before the first line.

// A straight stroke from start to end. A stroke of length zero is a dot as thick as the pen.
void ThickStroke(Canvas &canvas, const DrawSettings &settings, float sx, float sy, float ex, float ey, int colour);

// A horizontal or a vertical stroke through the start point: horizontal when the drag is more than
// one pixel sideways for each pixel up or down, vertical otherwise (so an exact diagonal too).
void AxisStroke(Canvas &canvas, const DrawSettings &settings, float sx, float sy, float ex, float ey, int colour);
// Whether AxisStroke from start to end runs horizontally (to (ex, sy)) rather than vertically (to (sx, ey)).
bool AxisStrokeAcross(float sx, float sy, float ex, float ey);

// Circles about the centre with radii r ± 0.1·(i − 1); a circle whose radius would be below zero
// is left out.
void Rings(Canvas &canvas, const DrawSettings &settings, float cx, float cy, float r, int colour);

} // namespace velmora
