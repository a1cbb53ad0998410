#pragma once

#include <cstdint>

namespace velmora {

// The program-wide pen settings and typed values. Integer fields are 16-bit, Long fields 32-bit,
// as the values typed into the dialogs are read.
struct DrawSettings {
    int16_t InputX1 = 0;    // start X of a typed line; centre X of typed rings
    int16_t InputY1 = 0;    // start Y of a typed line; centre Y of typed rings
    int16_t InputX2 = 0;    // end X of a typed line
    int16_t InputY2 = 0;    // end Y of a typed line
    int16_t InputR = 0;     // radius of typed rings
    int32_t CopyX = 0;      // destination X of a block copy
    int32_t CopyY = 0;      // destination Y of a block copy
    int16_t PenStyle = 0;   // dash style number, 0-4
    int16_t PenColorNo = 0; // colour number, 0-4
    int16_t PenStrokes = 0; // stroke count: 1, 6, 11, 16 or 21
};

// The start-up pen: solid, black, one stroke.
void ResetPen(DrawSettings &settings);

// The one record the whole program shares; it lives for the whole run.
DrawSettings &programSettings();

} // namespace velmora
