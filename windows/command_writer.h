#pragma once

#include <QString>

#include <functional>

namespace velmora {

// Writes a text into the main window's command box; the dialogs warn through it.
using CommandWriter = std::function<void(const QString &)>;

// The warning the dialogs write for a value beyond their limits; the value is used all the same.
inline const QString kOverValue = QStringLiteral("OVER VALUE!!");

} // namespace velmora
