#include "windows/copy_point_dialog.h"

namespace velmora {

CopyPointDialog::CopyPointDialog(DrawSettings &settings, CommandWriter writeCommand, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    Q_UNUSED(settings);
    Q_UNUSED(writeCommand);
    setWindowTitle(QStringLiteral("COPY POINT"));
}

} // namespace velmora
