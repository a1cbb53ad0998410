#pragma once

#include "core/draw_settings.h"
#include "surface/surface.h"
#include "windows/command_writer.h"

#include <QDialog>

namespace velmora {

// "FILE" (Form3).
class FileDialog : public QDialog
{
    Q_OBJECT

public:
    FileDialog(Surface &surface, QWidget *parent);
};

} // namespace velmora
