#include "windows/numeric_entry_dialog.h"

namespace velmora {

NumericEntryDialog::NumericEntryDialog(DrawSettings &settings, Surface &surface, CommandWriter writeCommand, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    Q_UNUSED(settings);
    Q_UNUSED(surface);
    Q_UNUSED(writeCommand);
    setWindowTitle(QStringLiteral("DETA INPUT"));
}

} // namespace velmora
