#pragma once

#include "core/draw_settings.h"
#include "surface/canvas.h"

#include <QRect>

namespace velmora {

// The pen swatch is ordinary drawing on the persistent image, inside the swatch frame of the main
// window's control row: lines from x 170 to 235 at y 50.1 to 52.1, one for each stroke of the pen.
// The main window lays its frame from the same numbers.
inline constexpr float kSwatchLeft = 170;
inline constexpr float kSwatchRight = 235;
inline constexpr float kSwatchTop = 50;
// Blanking covers the swatch with two wide white lines along these rows.
inline constexpr int kBlankWidth = 6;
inline constexpr float kBlankUpperY = 50;
inline constexpr float kBlankLowerY = 55;
// The frame (Shape1) around the swatch, in twips (left, top, width, height): pixels 170 to 235 across
// and 40 to 60 down at 12 twips a pixel.
inline constexpr QRect kSwatchFrameTwips(2040, 480, 792, 252);

// Covers the swatch with two 6-pixel white lines along y 55 and y 50 (solid, being wide), in the
// order given. Leaves DrawWidth at 6.
enum class BlankOrder { LowerFirst, UpperFirst };
void BlankSwatch(Canvas &canvas, BlankOrder order = BlankOrder::LowerFirst);

// One line for each stroke of the pen in its colour, with the canvas's current pen.
void DrawSwatch(Canvas &canvas, const DrawSettings &settings);

// The swatch as the main window starts it: a single line along y 50 in the pen's colour.
void FirstSwatchLine(Canvas &canvas, const DrawSettings &settings);

// The next stroke count (1, 6, 11, 16, 21, 1, …), then the swatch redrawn with one-pixel lines.
void StepStrokes(Canvas &canvas, DrawSettings &settings);

// The next style-and-colour preset (solid black, dashed blue, dotted green, dash-dot cyan,
// dash-dot-dot red, …), then the swatch redrawn in it with one-pixel lines.
void StepStyle(Canvas &canvas, DrawSettings &settings);

} // namespace velmora
