#pragma once

namespace velmora {

// Gives the program's own widgets the roles assistive technology announces: the start window and
// the magnifier are frames (Qt gives a window that is a plain widget no role of its own), the tool
// bar a tool bar, the drawing area a canvas, the pen swatch a picture; the spin button holds its
// two arrows and nothing else (its focus frame is only painted). Every other widget keeps the role
// Qt gives it. Called by each window that holds one of them; installs itself once.
void giveAccessibleRoles();

} // namespace velmora
