#include "windows/message.h"

#include <QMessageBox>
#include <QPointer>

namespace velmora {

void showWarning(QWidget *parent, const QString &title, const QString &text, const QString &objectName)
{
    // A child of parent, so that it goes with its window should the window go while it is open.
    const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->exec();
    delete box;
}

} // namespace velmora
