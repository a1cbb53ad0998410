#pragma once

#include "core/draw_settings.h"
#include "surface/screen_picture.h"
#include "surface/surface.h"
#include "windows/copy_point_dialog.h"
#include "windows/file_dialog.h"
#include "windows/magnifier.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"
#include "windows/start_window.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// Each of the program's windows, made alone by its name, as the program makes it: the start
// window, the drawing window, the three dialogs (whose buttons here do nothing) and the magnifier
// (over a drawing of its own).
inline QStringList everyWindow()
{
    return {QStringLiteral("Form1"), QStringLiteral("Form2"), QStringLiteral("Form3"),
            QStringLiteral("Form4"), QStringLiteral("Form5"), QStringLiteral("MagnifierWindow")};
}

inline std::unique_ptr<QWidget> makeWindow(const QString &name, velmora::DrawSettings &settings)
{
    using namespace velmora;
    if (name == QLatin1String("Form1"))
        return std::make_unique<StartWindow>(settings);
    if (name == QLatin1String("Form2"))
        return std::make_unique<MainWindow>(settings);
    if (name == QLatin1String("Form3")) {
        const auto nothing = [](const QString &) { return QString(); };
        return std::make_unique<FileDialog>(nothing, nothing, nullptr);
    }
    if (name == QLatin1String("Form4"))
        return std::make_unique<NumericEntryDialog>(nullptr);
    if (name == QLatin1String("Form5"))
        return std::make_unique<CopyPointDialog>(nullptr);
    if (name == QLatin1String("MagnifierWindow")) {
        // The picture it shows outlives every window made.
        static const Surface drawing;
        static const ScreenPicture screen(drawing);
        return std::make_unique<Magnifier>(screen, nullptr);
    }
    return nullptr;
}
