#pragma once

#include "core/changes.h"
#include "core/draw_settings.h"
#include "core/pointer_tools.h"
#include "surface/preview_layer.h"

#include <optional>

namespace velmora {

// Previews: what a change would draw, drawn onto the preview layer by the same strokes that would draw it
// into the drawing. Nothing here touches the drawing or the settings.

// What a release at (x, y) would draw: the stroke or rings of the tool, or for COPY an outline of
// the block it would take. INPUT draws nothing.
void PreviewRelease(const PointerTools &tools, const DrawSettings &settings, PreviewLayer &layer, float x, float y);

// Typed values as DETA INPUT would draw them: the line, the rings, or both, each only when all its
// boxes hold numbers.
void PreviewTyped(const DrawSettings &settings, PreviewLayer &layer, const std::optional<TypedLine> &line,
                  const std::optional<TypedRings> &rings);

// The point a press or a release would snap to: a small square outline around it.
void PreviewSnapPoint(PreviewLayer &layer, QPoint at);

} // namespace velmora
