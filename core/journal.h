#pragma once

#include "core/command.h"
#include "core/draw_settings.h"
#include "core/history.h"
#include "core/snap.h"
#include "surface/drawing_diff.h"
#include "surface/surface.h"
#include "surface/touched_rows.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// The journal: the history of the drawing written down as it happens, so that a program that is
// killed loses nothing and the next start can offer the drawing back. Read back, it makes every
// change again through the same history, which so drops and keeps the same steps.
//
// Little-endian throughout. A header, the 8 bytes "VELMORAJ" and the format's version (u32, 3;
// journals of version 2, whose steps are all Steps, and of version 1, written before the pen was
// kept, are read too), then records, each
//     kind (u8), payload length (u32), payload, CRC-32 of kind, length and payload (u32)
// of these kinds, with these payloads:
//     Base    the drawing, 492 × 371 pixels of 4 bytes (0xffRRGGBB) row by row, compressed by
//             zlib: the drawing starts again from it, with no steps, as a new drawing does, and
//             counts as saved as such a start does; where Save writes stays as it was. The
//             journal begins with one; a journal made shorter later begins with a newer one.
//     Command a change made by a command that can be performed again: the command's kind (u8,
//             below), the pen as it was before it (6 bytes, as a Pen's), the CRC-32 of what it
//             changed (u32), then the command's values. Read back, the command is performed with
//             that pen on the drawing as the records before it left it, writing no file, and must
//             change exactly what the CRC-32 says, or it is refused and the reading ends there.
//             The kinds and their values:
//             1  a release of a pointer tool, a step: the tool (u8, 0 LINE, 1 HV-LINE, 2 CIRCLE,
//                3 ERASE, 4 COPY, 5 INPUT), the mouse buttons and the keyboard modifiers (u32 each,
//                as Qt numbers them), the press point (i16 each) and the release point (f32 each,
//                its bits)
//             2  the merge of a COPY, a step: the press point (i16 each), the drag's press minus
//                release (f32 each, its bits), the answer (u8, 0 a destination typed, 1 the
//                question closed) and the destination typed (i32 each), then the destination the
//                merge used (i32 each): the one typed, or the last one
//             3  INPUT LINE, a step: its start and end (i16 each)
//             4  INPUT CIRCLE, a step: its centre and radius (i16 each)
//             5  a pen step, which is no step: 0 the stroke step, 1 the style step (u8)
//             6  a save, which is no step: the path it wrote to (UTF-8, to the payload's end);
//                read back, it only blanks the swatch and sets the line width back, as a save
//                does to the drawing
//             What a step changed is its runs, packed as a Step holds them; what a change that
//             is no step changed, its pixels as a NoStep holds them.
//     Step    a change that became one undo step and is no command that can be performed again
//             from the journal (an open, whose file may have changed since; a paste, whose
//             picture is gone; a merge whose block changed while its question was open), or, in
//             a journal made of the history, a step where a later change that was no step wrote
//             (where its command wrote, or a merge read): its name's length (u16), its name
//             (UTF-8), then its difference, runs of x, y, count (u16 each) and the bits they turn
//             (u32); no runs at all for a step whose every pixel such changes took back
//     NoStep  a change that is no step and no command (a pen step or a save of version 2):
//             for each row it touched, y, the leftmost column and the columns' count (u16 each),
//             then those pixels as they are after the change (u32 each)
//     Undo    nothing: an undo, ended as the window ends it
//     Redo    nothing: a redo
//     Saved   the path File ▸ Save writes to (UTF-8, empty when it asks): the drawing as it now
//             is was saved or opened
//     PointedStep
//             a Step (its kind's bit 0x80 set) with the points it offers to snap to between its
//             name and its difference: whether it hides the points of the steps before it (u8, 1
//             for an open or a paste, else 0), their count (u8), and each x, y (u16 each), inside
//             the drawing. A step that offers none is a Step, as every step of a journal written
//             before steps had points.
//     Pen     the pen as a change left it (a pen step; a save, which sets the line width back): the
//             stroke count, the style and the colour number the tools draw with, then the drawing's
//             line width, dash style and mode (u8 each). The journal's start holds one after its
//             base, so that the pen comes back with the drawing.
enum class JournalRecord : uint8_t {
    Base = 1,
    Step,
    NoStep,
    Undo,
    Redo,
    Saved,
    Pen,
    Command, // = 8
    PointedStep = 0x80 | Step
};

inline constexpr uint32_t kJournalVersion = 3;
// The oldest version still read: its journals have no Pen records.
inline constexpr uint32_t kOldestJournalVersion = 1;

// The kinds of command a Command record holds, and the byte that names each.
enum class JournalCommand : uint8_t { Release = 1, Merge, TypedLine, TypedRings, PenStep, Save };

// The bytes of the header and of each record, to be written in this order as the changes happen.
QByteArray journalHeader();
// The drawing is the surface's image, 492 × 371, 32 bits a pixel.
QByteArray baseRecord(const QImage &drawing);
// After recordStep returned true: the name it was given, its undoDifference() and the points it
// was given (a Step when there are none, else a PointedStep).
QByteArray stepRecord(const QString &name, const DrawingDiff &diff, const StepPoints &points = {});
// Before takeChangeAsNoStep(), which lets the touched rows go: the surface's touched rows and image.
QByteArray noStepRecord(const TouchedRows &touched, const QImage &drawing);
QByteArray turnRecord(bool undo);
QByteArray savedRecord(const QString &path);
QByteArray penRecord(const CommandPen &pen);
// A change made by a command that can be performed again (commandOf(StepCommand), a pen step, a
// save): the command, the pen as it was before it, for a merge the destination it used, and the
// CRC-32 of what it changed: runsChecksum of a step's difference, pixelsChecksum of a change that
// is no step, before takeChangeAsNoStep().
QByteArray commandRecord(const Command &command, const CommandPen &pen, QPoint destination, uint32_t changed);
// The CRC-32 of the difference's runs packed as a Step holds them.
uint32_t runsChecksum(const DrawingDiff &diff);
// The CRC-32 of the touched pixels as a NoStep's payload holds them.
uint32_t pixelsChecksum(const TouchedRows &touched, const QImage &drawing);
// The whole history as a journal of its own: a header, the drawing before its first step as the
// base, the pen when given, every step (as its command while its difference is still exactly what
// the command makes, else as its difference), the undos that bring it to where it is, and the
// path Save writes to. A journal begins with it, and is made compact with it.
QByteArray journalOfHistory(const Surface &surface, const DrawingHistory &history, const QString &savePath,
                            const std::optional<CommandPen> &pen = std::nullopt);

// What a journal gave back.
struct JournalRead {
    int changes = 0;               // the changes made again: steps, changes that were no step, undos and redos
    int lost = 0;                  // the records after those that could not be read or made again
    QString savePath;              // where File ▸ Save writes the drawing, as the journal last said
    std::optional<CommandPen> pen; // the pen as the journal last said; none in a journal of version 1
    // Where the last merge the journal holds as a command put its block: where a merge whose
    // question is closed puts the next. None when it holds no such merge.
    std::optional<QPoint> copyDestination;
    // For the user, when something could not be restored; empty when everything was.
    QString problem;
};

// Makes the changes of the journal in device again on surface and history, both as new, up to the
// last whole record that makes sense: one cut short (by a power cut in mid-write), one whose
// checksum does not match, one that declares more bytes than a record of its kind holds, or whose
// change cannot be made (a difference outside the drawing, an undo with nothing to undo, a
// command that changes the drawing otherwise than its checksum says) ends the reading, and it and
// the records after it are lost; the drawing keeps nothing of that change. A command is performed
// through performCommand, as the document performs it, with the pen of its record and no file
// written, and history's journal, if it has one, is none of this: the history only takes the
// steps. Without a header of a version read nothing is restored. Takes no more memory than the
// history holds and a few pictures.
JournalRead readJournal(QIODevice &device, Surface &surface, DrawingHistory &history);

// Reads the header from device: empty when it is that of a journal this program reads, else why
// not, for the user.
QString journalHeaderProblem(QIODevice &device);

} // namespace velmora
