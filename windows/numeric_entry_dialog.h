#pragma once

#include "core/draw_settings.h"
#include "surface/surface.h"
#include "windows/command_writer.h"
#include "windows/form_dialog.h"

#include <optional>

class QLineEdit;

namespace velmora {

// Points beyond these limits are warned about with "OVER VALUE!!"; the limits themselves pass.
inline constexpr int kEntryLimitX = 490;
inline constexpr int kEntryLimitY = 370;

// "DETA INPUT" (Form4): draws a thick stroke or rings from typed coordinates, with the same
// ThickStroke and Rings the pointer tools draw with, then closes. Each showing starts with all
// five boxes at "0". Text that is not a whole number in the Integer range is refused with a
// message naming the box; the dialog then stays open and nothing is stored or drawn.
class NumericEntryDialog : public FormDialog
{
    Q_OBJECT

public:
    NumericEntryDialog(DrawSettings &settings, Surface &surface, CommandWriter writeCommand, QWidget *parent);

private:
    void inputLine();
    void inputRings();

    bool differenceFits(QLineEdit *from, int16_t start, QLineEdit *to, int16_t end);
    void warnBeyondLimits(int16_t x, int16_t y);

    DrawSettings &m_settings;
    Surface &m_surface;
    CommandWriter m_writeCommand;
    QLineEdit *m_boxes[5] = {}; // Text1 to Text5
};

} // namespace velmora
