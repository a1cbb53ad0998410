#pragma once

#include "core/draw_settings.h"
#include "surface/surface.h"
#include "windows/command_writer.h"

#include <QDialog>

namespace velmora {

// "COPY POINT" (Form5).
class CopyPointDialog : public QDialog
{
    Q_OBJECT

public:
    CopyPointDialog(DrawSettings &settings, CommandWriter writeCommand, QWidget *parent);
};

} // namespace velmora
