#include "windows/file_dialog.h"

namespace velmora {

FileDialog::FileDialog(Surface &surface, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    Q_UNUSED(surface);
    setWindowTitle(QStringLiteral("FILE"));
}

} // namespace velmora
