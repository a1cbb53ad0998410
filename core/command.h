#pragma once

#include "core/block_copy.h"
#include "core/changes.h"
#include "core/pointer_tools.h"
#include "surface/canvas.h"
#include "surface/picture_file.h"
#include "surface/surface.h"
#include "surface/touched_rows.h"

#include <QByteArray>
#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>
#include <variant>

namespace velmora {

// What the user did to the drawing, as a value: everything a change needs to be done again on the
// same drawing with the same pen. A document performs it (Document::perform), records it as a step
// of its history with the difference it made, and journals it.

// A release of the pointer on the drawing with one of the pointer tools: the press point, as the
// press kept it (whole numbers), and the release point.
struct ToolRelease {
    Tool tool = Tool::Line;
    Qt::MouseButtons button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers = {};
    int16_t pressX = 0, pressY = 0;
    float x = 0, y = 0;
    bool operator==(const ToolRelease &) const = default;
};

// The merge of a COPY: the block a COPY drag took, with its top-left at the press point and the
// drag's press-minus-release deltas, merged where the destination question's answer puts it.
struct BlockMerge {
    int16_t pressX = 0, pressY = 0;
    float dx = 0, dy = 0;
    DestinationAnswer answer;
    bool operator==(const BlockMerge &other) const
    {
        return pressX == other.pressX && pressY == other.pressY && dx == other.dx && dy == other.dy &&
               answer.kind == other.answer.kind && answer.x == other.answer.x && answer.y == other.answer.y;
    }
};

// One press of the spin button: the stroke step or the style step.
struct PenStep {
    enum Kind : uint8_t { Strokes, Style };
    Kind kind = Strokes;
    bool operator==(const PenStep &) const = default;
};

// The picture at path becomes the drawing (File ▸ Open, a file dropped, a recent picture).
struct OpenFile {
    QString path;
    bool operator==(const OpenFile &) const = default;
};

// The picture in bytes becomes the drawing (Edit ▸ Paste); origin names where the bytes came from
// for the message. No bytes: there was no picture to take.
struct PastePicture {
    QByteArray bytes;
    QString origin;
    bool operator==(const PastePicture &) const = default;
};

// The drawing is written to path (File ▸ Save, the FILE dialog's save).
struct SaveFile {
    QString path;
    bool operator==(const SaveFile &) const = default;
};

using Command = std::variant<ToolRelease, BlockMerge, TypedLine, TypedRings, PenStep, OpenFile, PastePicture, SaveFile>;

// The pen a command draws with, each a small number: the stroke count, the style and the colour
// number of the program's pen settings (DrawSettings), and the drawing's own line width, dash
// style and mode (PenState).
struct CommandPen {
    uint8_t strokes = 1, style = kSolid, colour = 0;
    uint8_t width = 1, dashStyle = kSolid, mode = kCopyPen;
    bool operator==(const CommandPen &) const = default;
};
CommandPen penOf(const DrawSettings &settings, const PenState &line);
// Gives settings and line the pen.
void setPen(const CommandPen &pen, DrawSettings &settings, PenState &line);

// What a step made by a command keeps, so that the command can be performed again where it was
// (a journal read back): the command, and what its change depended on besides the drawing. A
// stroke reads the pen: Release sets the dash style from the pen's style, LINE and HV-LINE draw
// its strokes in its colour with the drawing's width and mode, CIRCLE its strokes in black, solid,
// ERASE its strokes in white, solid, with the copy mode, and typed lines and rings its strokes
// and colour with the drawing's width, dash style and mode as they are. A merge reads no pen but
// the destination it was merged at, CopyX and CopyY once its answer was stored: a merge answered
// by closing the question uses the last destination, which an earlier merge that changed nothing
// may have set.
struct StepCommand {
    std::variant<ToolRelease, BlockMerge, TypedLine, TypedRings> command;
    CommandPen pen;
    int32_t copyX = 0, copyY = 0;
    // Around every pixel the command wrote, changed or not (the history sets it as it records the
    // step): a stroke drawn over pixels of its own colour leaves them out of its difference, but
    // performed again over pixels a later change made otherwise, it would turn them too.
    int16_t wroteLeft = 0, wroteTop = 0, wroteRight = -1, wroteBottom = -1;
};
// The command as the document performs it.
Command commandOf(const StepCommand &step);
// What a step the command made keeps, after it was performed with pen and left settings as they
// are: none for a command that is performed again from no journal (an open, a paste) or makes no
// step (a pen step, a save).
std::optional<StepCommand> stepCommandOf(const Command &command, const CommandPen &pen, const DrawSettings &settings);

// Whether what the step's command changes depends on pixels of rows that its difference need not
// turn: a merge reads both its block and where it lands (by AND). A change that is no step and
// wrote there leaves the merge no longer one that performing it again makes alike.
bool mergeReads(const StepCommand &step, const TouchedRows &rows);
// Whether rows reach where the step's command wrote.
bool wroteWhere(const StepCommand &step, const TouchedRows &rows);

// Where a command is performed: the drawing and the pen settings it draws with and stores into,
// the block the last COPY release took (until its merge takes it), and for a save what becomes of
// the file it replaces; none when the save writes no file and only does to the drawing what a
// save does, as a journal read back does.
struct CommandPlace {
    Surface &surface;
    DrawSettings &settings;
    std::optional<CapturedBlock> &captured;
    std::optional<OldFile> oldFile;
};
// Performs the command: the one place that turns a command into the operations of
// core/changes.h, for the document and for a journal read back alike.
Change performCommand(const Command &command, const CommandPlace &place);

// The name a command's step goes by, as the user knows it: the tool's word ("LINE", "COPY"),
// "INPUT LINE", "INPUT CIRCLE", "pen strokes", "pen style", "open", "paste" or "save".
QString commandName(const Command &command);

} // namespace velmora
