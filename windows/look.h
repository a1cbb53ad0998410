#pragma once

#include <QFont>
#include <QIcon>

namespace velmora {

// The program's icon, used by the start window and the main window.
QIcon programIcon();

// The 12-point Japanese label font the dialogs ask for. Where that face is missing, as on Linux,
// it is substituted by the metric-compatible IPA P Gothic.
QFont japaneseLabelFont();

} // namespace velmora
