#pragma once

#include "core/draw_settings.h"
#include "surface/canvas.h"

#include <QString>
#include <Qt>

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

// The tools, in the tool bar's order; kTools below has a row for each, in the same order.
enum class Tool { Line, HvLine, Circle, Erase, Copy, Input };

// What a release in COPY mode hands on: the press point, which is always the block's top-left,
// and the drag's press-minus-release deltas, which give its size.
class BlockCopier
{
public:
    virtual ~BlockCopier();
    virtual void copyBlock(int16_t pressX, int16_t pressY, float dx, float dy) = 0;
};

// A drag as a tool's release draws it, on the drawing or, for a preview, on the preview layer.
struct ToolDrag {
    Canvas &canvas;
    const DrawSettings &settings;
    BlockCopier *copier; // may be null: COPY then draws nothing
    int16_t pressX, pressY;
    float x, y;   // where the button was released
    float dx, dy; // press minus release
    float len;    // the drag's length
};

// What a release draws with each tool. The canvas's dash style is the pen's on the way in, and
// must be again on the way out.
void releaseLine(const ToolDrag &drag);
void releaseHvLine(const ToolDrag &drag);
void releaseCircle(const ToolDrag &drag);
void releaseErase(const ToolDrag &drag);
void releaseCopy(const ToolDrag &drag);
void releaseInput(const ToolDrag &drag);

struct ToolRow {
    Tool tool;
    // The button's key and caption, the Tools menu item, the command box text while it is the
    // tool, and the name of the undo step a release makes.
    const char *word;
    const char *toolTip;
    Qt::Key key; // chooses the tool from the keyboard; shown beside its item in the Tools menu
    // A release with the tool, and its preview: the same function draws onto the preview layer.
    void (*release)(const ToolDrag &drag);
};

// One row per tool, in the tool bar's order.
inline constexpr auto kTools = std::to_array<ToolRow>({
    {Tool::Line, "LINE", "LINE", Qt::Key_1, releaseLine},
    {Tool::HvLine, "HV-LINE", "HOLIZONTAL,VERTICAL-LINE", Qt::Key_2, releaseHvLine},
    {Tool::Circle, "CIRCLE", "CIRCLE", Qt::Key_3, releaseCircle},
    {Tool::Erase, "ERASE", "ERASE", Qt::Key_4, releaseErase},
    {Tool::Copy, "COPY", "COPY", Qt::Key_5, releaseCopy},
    {Tool::Input, "INPUT", "INPUT", Qt::Key_6, releaseInput},
});
static_assert(
    [] {
        for (std::size_t i = 0; i < kTools.size(); ++i)
            if (kTools[i].tool != Tool(i))
                return false;
        return true;
    }(),
    "kTools holds the tools' rows in the order of the enum, so that a tool's row is kTools[tool]");

constexpr const ToolRow &toolRow(Tool tool)
{
    return kTools[std::size_t(tool)];
}
inline QString toolWord(Tool tool)
{
    return QLatin1String(toolRow(tool).word);
}

// The pointer tools' state, owned by the main window.
struct PointerTools {
    Tool ToolMode = Tool::Line;
    int16_t PressX = 0; // the last press on the drawing
    int16_t PressY = 0;
};

// Selects the tool named by a tool bar word, compared with the tools' words in the tool bar's
// order. Returns false, changing nothing, for a word that names no tool.
bool SelectTool(PointerTools &tools, const QString &word);

// The mouse handlers. Button and modifiers are taken and ignored: every button draws.
void Press(PointerTools &tools, Qt::MouseButtons button, Qt::KeyboardModifiers shift, float x, float y);
// The point-box text of a move: x, a comma, y ("135,87").
QString Move(Qt::MouseButtons button, Qt::KeyboardModifiers shift, float x, float y);
// The length of a drag of press-minus-release deltas dx, dy, as a release works it out.
float dragLength(float dx, float dy);
// Draws on the canvas with the current tool. copier may be null: COPY then draws nothing.
void Release(const PointerTools &tools, const DrawSettings &settings, Canvas &canvas, BlockCopier *copier,
             Qt::MouseButtons button, Qt::KeyboardModifiers shift, float x, float y);

} // namespace velmora
