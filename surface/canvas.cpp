#include "surface/canvas.h"

namespace velmora {

Canvas::~Canvas() = default;

} // namespace velmora
