/*
 * Steps the pen's stroke count, style and colour and keeps the sample lines on the canvas matching
 * them. Both step functions store the new settings first, then blank the old lines, set the pen
 * back to one pixel and redraw. That order matters: blanking leaves the pen 6 wide, and the sample
 * is drawn with whatever the pen then holds.
 */
#include "core/swatch.h"

#include "surface/palette.h"

namespace velmora {

namespace {
constexpr int kStrokesStep = 5;
constexpr int kMaxStrokes = 21;
constexpr int kPresets = 5;

void blankLine(Canvas &canvas, float y)
{
    canvas.Line(kSwatchLeft, y, kSwatchRight, y, kBrightWhite);
}

// Past the last preset it starts again: 4 + 1 = 5 gives 0, as does a negative value.
int16_t wrapPreset(int value)
{
    return int16_t(value >= kPresets || value < 0 ? 0 : value);
}
} // namespace

void BlankSwatch(Canvas &canvas, BlankOrder order)
{
    canvas.pen().DrawWidth = kBlankWidth;
    if (order == BlankOrder::LowerFirst) {
        blankLine(canvas, kBlankLowerY);
        blankLine(canvas, kBlankUpperY);
    } else {
        blankLine(canvas, kBlankUpperY);
        blankLine(canvas, kBlankLowerY);
    }
}

void DrawSwatch(Canvas &canvas, const DrawSettings &settings)
{
    const int n = settings.PenStrokes;
    for (int i = 1; i <= n; ++i) {
        // The sum is worked in double and narrowed once: 50.1 for i = 1, 52.1 for i = 21.
        const float y = static_cast<float>(kSwatchTop + 0.1 * i);
        canvas.Line(kSwatchLeft, y, kSwatchRight, y, settings.PenColorNo);
    }
}

void FirstSwatchLine(Canvas &canvas, const DrawSettings &settings)
{
    // Not DrawSwatch: the first swatch sits at y 50 itself, where the stepped ones start at 50.1.
    canvas.Line(kSwatchLeft, kSwatchTop, kSwatchRight, kSwatchTop, settings.PenColorNo);
}

void StepStrokes(Canvas &canvas, DrawSettings &settings)
{
    int strokes = settings.PenStrokes + kStrokesStep;
    if (strokes < 0)
        strokes = 1;
    // 16 + 5 = 21 is still kept; 21 + 5 = 26 goes back to 1.
    if (strokes > kMaxStrokes)
        strokes = 1;
    settings.PenStrokes = int16_t(strokes);
    BlankSwatch(canvas, BlankOrder::LowerFirst);
    canvas.pen().DrawWidth = 1;
    DrawSwatch(canvas, settings);
}

void StepStyle(Canvas &canvas, DrawSettings &settings)
{
    settings.PenStyle = wrapPreset(settings.PenStyle + 1);
    settings.PenColorNo = wrapPreset(settings.PenColorNo + 1);
    BlankSwatch(canvas, BlankOrder::UpperFirst);
    canvas.pen().DrawWidth = 1;
    canvas.pen().DrawStyle = settings.PenStyle;
    DrawSwatch(canvas, settings);
}

} // namespace velmora
