#pragma once

// What the files of MainWindow share (main_window.cpp and main_window_<menu>.cpp), for them alone.

#include <QString>

namespace velmora {

// The caption without a file, and the title of the window's messages and questions.
inline const QString kProgramName = QStringLiteral("VELMORA");

} // namespace velmora
