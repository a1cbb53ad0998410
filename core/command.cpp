/*
 * Turns a command value into the change it describes, and converts between that value, the shorter
 * form a step keeps and the pen it drew with. A command goes in through performCommand, which
 * picks the operation by the variant's type; stepCommandOf then reads the settings that operation
 * left behind, so it has to run afterwards. The COPY release and its merge are two commands linked
 * by the block in CommandPlace: the release fills it, the merge empties it. The two row tests
 * compare a step's rectangles with rows that some other change touched.
 */
#include "core/command.h"

#include "core/overloaded.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace velmora {

CommandPen penOf(const DrawSettings &settings, const PenState &line)
{
    // The pen's numbers are all small: 1 to 21 strokes, five styles and colours, a width of 1 or 6.
    const auto small = [](int value) {
        // The assert is active only in debug builds. Elsewhere the cast keeps the low eight bits,
        // so 256 would be stored as 0; the six values must already fit.
        Q_ASSERT(value >= 0 && value <= 0xff);
        return uint8_t(value);
    };
    return {small(settings.PenStrokes), small(settings.PenStyle), small(settings.PenColorNo),
            small(line.DrawWidth),      small(line.DrawStyle),    small(line.DrawMode)};
}

void setPen(const CommandPen &pen, DrawSettings &settings, PenState &line)
{
    settings.PenStrokes = int16_t(pen.strokes);
    settings.PenStyle = int16_t(pen.style);
    settings.PenColorNo = int16_t(pen.colour);
    // The values go in by position, so their order here has to stay width, dash style, mode, as
    // penOf reads them.
    line = {pen.width, pen.dashStyle, pen.mode};
}

Command commandOf(const StepCommand &step)
{
    // The narrower variant does not convert to Command by itself, so the held value is taken out
    // and wrapped again. The step's pen and destination are not carried along; whoever performs
    // the result has to restore them first.
    return std::visit([](const auto &command) { return Command(command); }, step.command);
}

std::optional<StepCommand> stepCommandOf(const Command &command, const CommandPen &pen, const DrawSettings &settings)
{
    return std::visit(
        [&](const auto &performed) -> std::optional<StepCommand> {
            using T = std::decay_t<decltype(performed)>;
            // The choice is made at compile time because a StepCommand cannot be built from the
            // other kinds at all. A kind added to Command falls silently into the last branch and
            // keeps nothing.
            if constexpr (std::is_same_v<T, BlockMerge>)
                return StepCommand{performed, pen, settings.CopyX, settings.CopyY};
            else if constexpr (std::is_same_v<T, ToolRelease> || std::is_same_v<T, TypedLine> ||
                               std::is_same_v<T, TypedRings>)
                return StepCommand{performed, pen};
            else
                return std::nullopt;
        },
        command);
}

namespace {

bool rowsReach(const TouchedRows &rows, const QRect &rect)
{
    // Only rows common to both are visited; with none in common the loop does not run. Both ends
    // of a span count: for a rectangle over columns 10 to 20, a row touched from 5 to 10 reaches
    // it and one from 5 to 9 does not. A left beyond its right marks an untouched row.
    for (int row = std::max(rect.top(), rows.top()); row <= std::min(rect.bottom(), rows.bottom()); ++row)
        if (rows.left(row) <= rows.right(row) && rows.left(row) <= rect.right() && rows.right(row) >= rect.left())
            return true;
    return false;
}

} // namespace

bool wroteWhere(const StepCommand &step, const TouchedRows &rows)
{
    // Until the history fills in the bounds they are 0, 0, -1, -1, which makes an empty rectangle
    // and so the answer false.
    const QRect wrote(QPoint(step.wroteLeft, step.wroteTop), QPoint(step.wroteRight, step.wroteBottom));
    return !rows.isEmpty() && !wrote.isEmpty() && rowsReach(rows, wrote);
}

bool mergeReads(const StepCommand &step, const TouchedRows &rows)
{
    const auto *merge = std::get_if<BlockMerge>(&step.command);
    if (!merge || rows.isEmpty())
        return false;
    // The step keeps no pixels, so the source is worked out again from the drag. With pressX -5
    // and dx 9 the block spans columns -5 to 4, of which 0 to 4 are inside; that part is offset by
    // 5, and a copyX of 100 lands it at 105.
    const QRect from = BlockInside(merge->pressX, merge->pressY, merge->dx, merge->dy);
    // Where the part taken lands, worked in 64 bits as the merge works it, cut to the drawing.
    const int64_t x = int64_t(step.copyX) + (from.left() - merge->pressX);
    const int64_t y = int64_t(step.copyY) + (from.top() - merge->pressY);
    // Stays empty when nothing lands inside the drawing, and the loop below then skips it.
    QRect to;
    if (!from.isEmpty() && x < kSurfaceWidth && y < kSurfaceHeight && x + from.width() > 0 && y + from.height() > 0)
        to = QRect(QPoint(int(std::max<int64_t>(x, 0)), int(std::max<int64_t>(y, 0))),
                   QPoint(int(std::min<int64_t>(x + from.width(), kSurfaceWidth) - 1),
                          int(std::min<int64_t>(y + from.height(), kSurfaceHeight) - 1)));
    for (const QRect &rect : {from, to})
        if (!rect.isEmpty() && rowsReach(rows, rect))
            return true;
    return false;
}

// Although place is const, its references are not: the cases write through them to the drawing,
// the settings and the captured block.
Change performCommand(const Command &command, const CommandPlace &place)
{
    Surface &surface = place.surface;
    DrawSettings &settings = place.settings;
    return std::visit(Overloaded{
                          [&](const ToolRelease &release) {
                              const PointerTools tools{release.tool, release.pressX, release.pressY};
                              Change change = releasePointer(tools, settings, surface, release.button,
                                                             release.modifiers, release.x, release.y);
                              // A release that took no block leaves an earlier one waiting.
                              if (change.captured)
                                  place.captured = change.captured;
                              return change;
                          },
                          [&](const BlockMerge &merge) {
                              // The block the release took, kept as it was while the question was open; taken
                              // now from the drawing when there is none (a merge performed again). Either way
                              // the merge is made again alike only from a block the drawing holds as it is.
                              Surface::BlockPart block =
                                  CaptureBlock(surface, merge.pressX, merge.pressY, merge.dx, merge.dy);
                              // The offset has to be read before the next line moves the block
                              // away.
                              const QPoint from = QPoint(merge.pressX, merge.pressY) + block.offset;
                              CapturedBlock fresh{std::move(block), from};
                              bool alike = true;
                              if (place.captured) {
                                  // The exchange empties the place, so a later merge cannot use
                                  // this block again and takes its own from the drawing.
                                  const CapturedBlock taken = *std::exchange(place.captured, std::nullopt);
                                  alike = taken.from == fresh.from && taken.block.offset == fresh.block.offset &&
                                          taken.block.pixels == fresh.block.pixels;
                                  fresh = taken;
                              }
                              // The fresh capture and the comparison must come before this call,
                              // since the merge may write over the very pixels the block was taken
                              // from.
                              Change change = mergeCopy(surface, settings, fresh, merge.answer);
                              change.repeatable = alike;
                              return change;
                          },
                          [&](const TypedLine &line) { return drawTypedLine(surface, settings, line); },
                          [&](const TypedRings &rings) { return drawTypedRings(surface, settings, rings); },
                          [&](const PenStep &step) {
                              return step.kind == PenStep::Strokes ? stepPenStrokes(surface, settings)
                                                                   : stepPenStyle(surface, settings);
                          },
                          [&](const OpenFile &open) { return openPicture(surface, open.path); },
                          [&](const PastePicture &paste) { return pastePicture(surface, paste.bytes, paste.origin); },
                          [&](const SaveFile &save) {
                              // The path goes unused here, and the change returned has an empty
                              // savePath, unlike that of a save that wrote its file.
                              if (!place.oldFile)
                                  return blankAsSaved(surface);
                              return saveDrawing(surface, save.path, *place.oldFile);
                          },
                      },
                      command);
}

QString commandName(const Command &command)
{
    // Each kind has its own case and there is no catch-all, so a kind added to Command does not
    // compile until it is named here and handled in performCommand.
    return std::visit(Overloaded{
                          [](const ToolRelease &release) { return toolWord(release.tool); },
                          [](const BlockMerge &) { return toolWord(Tool::Copy); },
                          [](const TypedLine &) { return QStringLiteral("INPUT LINE"); },
                          [](const TypedRings &) { return QStringLiteral("INPUT CIRCLE"); },
                          [](const PenStep &step) {
                              return step.kind == PenStep::Strokes ? QStringLiteral("pen strokes")
                                                                   : QStringLiteral("pen style");
                          },
                          [](const OpenFile &) { return QStringLiteral("open"); },
                          [](const PastePicture &) { return QStringLiteral("paste"); },
                          [](const SaveFile &) { return QStringLiteral("save"); },
                      },
                      command);
}

} // namespace velmora
