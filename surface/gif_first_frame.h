#pragma once

#include "surface/spliced_device.h"

#include <QList>

#include <optional>

class QIODevice;

namespace velmora::detail {

// Qt's GIF reader clears the screen around a first frame smaller than the screen in a colour of
// the frame's own colour table, and does so before it has read that table: in whatever the memory
// held. The bytes of such a GIF are handed to the reader with the first frame's table made the
// file's global one, which the frame then draws with all the same, and which is read before any
// clearing: as pieces of the bytes themselves, so that a large file is not held twice. The first
// frame is the only one a picture is read from. The walk to the first frame takes the blocks as
// that reader does: the first sub-block of a graphic control or an application extension counts
// even when it is empty. Nothing when there is no global table (the reader then clears in nothing
// it has not read) or the first frame has no table of its own.
std::optional<QList<SplicedDevice::Piece>> firstFrameTableMadeGlobal(QIODevice &gif);

// Whether the bytes end before the first frame does: within the screen's descriptor or colour
// table, the blocks before the frame, or the frame's descriptor, table or pixels, up to the empty
// block that ends them. Qt's GIF reader gives such a frame without a word, the pixels it did not
// get black. What comes after the first frame, which is never read, may be missing.
bool firstFrameCutShort(QIODevice &gif);

} // namespace velmora::detail
