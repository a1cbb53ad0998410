#pragma once

#include "core/block_copy.h"
#include "core/draw_settings.h"
#include "core/pointer_tools.h"
#include "core/snap.h"
#include "surface/picture_file.h"
#include "surface/surface.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// Every change a user makes to the drawing is one of the operations below. Each does the whole
// change and says what it did; where it drew, the drawing's touched rows say. The main window
// performs them all in one place.
struct Change {
    int warnings = 0;   // typed points beyond their limits, each warned about and used all the same
    QString error = {}; // why it failed, for the user; the drawing is then as it was
    // After an open or a save that succeeded: the path File ▸ Save may write the drawing to again
    // without asking. Empty when it may not, as after opening a picture that a save there would not
    // write back whole.
    QString savePath = {};
    // What a change that becomes a step offers later presses and releases to snap to.
    StepPoints points = {};
    // The block a COPY release took, to be merged once its destination is known.
    std::optional<CapturedBlock> captured = {};
    // Whether performing it again on the drawing as it was before, with the same pen and values,
    // makes the same change: not for an open or a paste (the file may have changed since, the
    // bytes are not kept), nor for the merge of a block taken from a drawing other than the one it
    // is merged onto.
    bool repeatable = true;
};

// Typed points beyond these limits are warned about with "OVER VALUE!!"; the limits themselves,
// and every negative value, pass.
inline constexpr int kEntryLimitX = 490;
inline constexpr int kEntryLimitY = 370;

// The values of a typed line and of typed rings, checked by the dialog that gathered them: whole
// numbers in the Integer range, and for a line X and Y differences that fit it too.
struct TypedLine {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TypedLine &) const = default;
};
struct TypedRings {
    int16_t x = 0, y = 0, r = 0;
    bool operator==(const TypedRings &) const = default;
};

// A release of the mouse on the drawing: the stroke or the rings of the tool. A COPY release
// changes nothing yet: it hands the block back as the change's captured, and the merge follows as
// a change of its own once the destination is known (mergeCopy).
Change releasePointer(const PointerTools &tools, DrawSettings &settings, Surface &surface, Qt::MouseButtons button,
                      Qt::KeyboardModifiers modifiers, float x, float y);

// The merge of a COPY: stores the answer's destination and merges the captured block there.
Change mergeCopy(Surface &surface, DrawSettings &settings, const CapturedBlock &captured,
                 const DestinationAnswer &answer);

// INPUT LINE: stores the points, then the thick stroke from start to end in the current pen.
Change drawTypedLine(Surface &surface, DrawSettings &settings, const TypedLine &line);
// CIRCLE of the typed entry: stores centre and radius, then rings in the pen's colour and style.
Change drawTypedRings(Surface &surface, DrawSettings &settings, const TypedRings &rings);

// The spin button's two pen steps, each redrawing the swatch.
Change stepPenStrokes(Surface &surface, DrawSettings &settings);
Change stepPenStyle(Surface &surface, DrawSettings &settings);

// Blanks the swatch, sets the pen back to one pixel and writes the drawing as a picture file (a bitmap, or PNG for a
// ".png" path), the file it replaces going to the trash or not as old says. A save that fails leaves the drawing and
// the pen untouched.
Change saveDrawing(Surface &surface, const QString &path, OldFile old = OldFile::ToTrash);
// What a save does to the drawing once its file is written: blanks the swatch and sets the pen
// back to one pixel.
Change blankAsSaved(Surface &surface);
// Makes the picture at path the drawing. The path is one to save to again only when a save there
// writes the whole picture back: a file of the format a save gives that name, of the drawing's
// size, opaque, at most 8 bits a channel.
Change openPicture(Surface &surface, const QString &path);
// Makes the picture in bytes the drawing as open makes a picture file: a paste from the clipboard.
// The bytes are read as carefully as a file; origin names the clipboard (and the form the bytes
// came in) for the message. No bytes: the clipboard holds no picture.
Change pastePicture(Surface &surface, const QByteArray &bytes, const QString &origin);

// The drawing as a save would write it at this moment (the swatch blanked), for the clipboard. The
// drawing itself stays as it is.
QImage pictureAsSaved(const Surface &surface);

} // namespace velmora
