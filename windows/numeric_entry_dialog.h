#pragma once

#include "core/draw_settings.h"
#include "surface/surface.h"
#include "windows/command_writer.h"

#include <QDialog>

namespace velmora {

// "DETA INPUT" (Form4).
class NumericEntryDialog : public QDialog
{
    Q_OBJECT

public:
    NumericEntryDialog(DrawSettings &settings, Surface &surface, CommandWriter writeCommand, QWidget *parent);
};

} // namespace velmora
