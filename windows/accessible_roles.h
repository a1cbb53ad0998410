#pragma once

namespace velmora {

// Gives the program's own widgets the roles assistive technology announces: the drawing area is a
// canvas, the pen swatch a picture. Every other widget keeps the role Qt gives it. Called by each
// window that holds one of them; installs itself once.
void giveAccessibleRoles();

} // namespace velmora
