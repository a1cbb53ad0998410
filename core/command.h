#pragma once

#include "core/block_copy.h"
#include "core/changes.h"
#include "core/pointer_tools.h"

#include <QByteArray>
#include <QString>
#include <Qt>

#include <cstdint>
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

// The name a command's step goes by, as the user knows it: the tool's word ("LINE", "COPY"),
// "INPUT LINE", "INPUT CIRCLE", "pen strokes", "pen style", "open", "paste" or "save".
QString commandName(const Command &command);

// What the command did, in words, for whoever reads a history: "LINE from (10,20) to (300,40)".
QString describeCommand(const Command &command);

} // namespace velmora
