#pragma once

#include "core/draw_settings.h"
#include "surface/canvas.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <cstdint>

namespace velmora {

// The tools, by the number ToolMode holds as text. The word is the tool bar button's caption and
// what the command box shows.
enum Tool : int { kLineTool, kHvLineTool, kCircleTool, kEraseTool, kCopyTool, kInputTool };
const QStringList &toolWords();

// What a release in COPY mode hands on: the press point, which is always the block's top-left,
// and the drag's press-minus-release deltas, which give its size.
class BlockCopier
{
public:
    virtual ~BlockCopier();
    virtual void copyBlock(int16_t pressX, int16_t pressY, float dx, float dy) = 0;
};

// The pointer tools' state, owned by the main window.
struct PointerTools {
    QString ToolMode;   // "0" to "5"
    int16_t PressX = 0; // the last press on the drawing
    int16_t PressY = 0;
};

// Selects the tool named by a tool bar word: ToolMode becomes its number as text. Returns false,
// changing nothing, for a word that names no tool.
bool SelectTool(PointerTools &tools, const QString &word);

// The mouse handlers. Button and modifiers are taken and ignored: every button draws.
void Press(PointerTools &tools, Qt::MouseButtons button, Qt::KeyboardModifiers shift, float x, float y);
// The point-box text of a move: x, a comma, y ("135,87").
QString Move(Qt::MouseButtons button, Qt::KeyboardModifiers shift, float x, float y);
// Draws on the canvas according to ToolMode. copier may be null: COPY then draws nothing.
void Release(const PointerTools &tools, const DrawSettings &settings, Canvas &canvas, BlockCopier *copier,
             Qt::MouseButtons button, Qt::KeyboardModifiers shift, float x, float y);

} // namespace velmora
