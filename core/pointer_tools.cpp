/*
 * Turns a press and a release of the pointer into drawing. Press keeps the rounded press point;
 * Release measures the drag from it, sets the pen's dash style and passes a ToolDrag to the
 * function in the current tool's row. Press must therefore come first, on the same PointerTools.
 */
#include "core/pointer_tools.h"

#include "core/number_text.h"
#include "core/strokes.h"
#include "surface/palette.h"

#include <cmath>

namespace velmora {

BlockCopier::~BlockCopier() = default;

void releaseLine(const ToolDrag &d)
{
    ThickStroke(d.canvas, d.settings, d.pressX, d.pressY, d.x, d.y, d.settings.PenColorNo);
}

void releaseHvLine(const ToolDrag &d)
{
    AxisStroke(d.canvas, d.settings, d.pressX, d.pressY, d.x, d.y, d.settings.PenColorNo);
}

void releaseCircle(const ToolDrag &d)
{
    // The circle tool always draws solid black; only the stroke count follows the pen.
    PenState &pen = d.canvas.pen();
    pen.DrawStyle = kSolid;
    // A press at (100, 100) and a release at (130, 140) give deltas of -30 and -40, so a radius of
    // 50.
    Rings(d.canvas, d.settings, d.pressX, d.pressY, std::fabs(d.len), kBlack);
    pen.DrawStyle = d.settings.PenStyle;
}

void releaseErase(const ToolDrag &d)
{
    // The eraser is a solid white stroke as thick as the pen.
    PenState &pen = d.canvas.pen();
    pen.DrawStyle = kSolid;
    pen.DrawMode = kCopyPen;
    ThickStroke(d.canvas, d.settings, d.pressX, d.pressY, d.x, d.y, kBrightWhite);
    pen.DrawStyle = d.settings.PenStyle;
    pen.DrawMode = kCopyPen;
}

void releaseCopy(const ToolDrag &d)
{
    if (d.copier)
        d.copier->copyBlock(d.pressX, d.pressY, d.dx, d.dy);
}

void releaseInput(const ToolDrag &)
{
    // INPUT draws from typed values, in DETA INPUT; a release draws nothing.
}

bool SelectTool(PointerTools &tools, const QString &word)
{
    for (const ToolRow &row : kTools) {
        if (word == QLatin1String(row.word)) {
            tools.ToolMode = row.tool;
            return true;
        }
    }
    return false;
}

void Press(PointerTools &tools, Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y)
{
    // toInteger rounds halves to even and saturates, while a release keeps its fraction: pressed
    // and released at 12.5, the press is 12 and dx is -0.5.
    tools.PressX = toInteger(x);
    tools.PressY = toInteger(y);
}

QString Move(Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y)
{
    return numberText(x) + QLatin1Char(',') + numberText(y);
}

float dragLength(float dx, float dy)
{
    // Squared in double, so that even the largest float deltas do not overflow before the root is
    // taken.
    return static_cast<float>(std::pow(double(dx) * double(dx) + double(dy) * double(dy), 0.5));
}

void Release(const PointerTools &tools, const DrawSettings &settings, Canvas &canvas, BlockCopier *copier,
             Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y)
{
    // Set before the tool runs, since releaseLine and releaseHvLine set no style themselves.
    canvas.pen().DrawStyle = settings.PenStyle;
    const float dx = float(tools.PressX) - x;
    const float dy = float(tools.PressY) - y;
    const float len = dragLength(dx, dy);
    toolRow(tools.ToolMode).release({canvas, settings, copier, tools.PressX, tools.PressY, x, y, dx, dy, len});
}

} // namespace velmora
