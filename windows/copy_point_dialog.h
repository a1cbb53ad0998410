#pragma once

#include "core/draw_settings.h"
#include "surface/surface.h"
#include "windows/command_writer.h"
#include "windows/form_dialog.h"

#include <optional>

class QLineEdit;

namespace velmora {

// Destinations beyond these limits are warned about with "OVER VALUE!!"; the limits themselves pass.
inline constexpr int kCopyLimitX = 450;
inline constexpr int kCopyLimitY = 320;

// "COPY POINT" (Form5): asks where a captured block goes. OK stores CopyX and CopyY and closes;
// the close box stores nothing, so the block goes to the last destination. Text that is not a
// whole number in the Long range is refused with a message naming the box, and the dialog stays.
class CopyPointDialog : public FormDialog
{
    Q_OBJECT

public:
    CopyPointDialog(DrawSettings &settings, CommandWriter writeCommand, QWidget *parent);

private:
    void storeDestination();

    DrawSettings &m_settings;
    CommandWriter m_writeCommand;
    QLineEdit *m_x = nullptr; // Text1
    QLineEdit *m_y = nullptr; // Text2
};

} // namespace velmora
