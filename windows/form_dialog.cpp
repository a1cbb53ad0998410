#include "windows/form_dialog.h"

#include "windows/look.h"
#include "windows/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace velmora {

FormDialog::FormDialog(const char *name, const QString &caption, QPoint twipsPosition, QSize twipsClient,
                       QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(twipsSize(twipsClient.width(), twipsClient.height()));
    move(twipsPoint(twipsPosition.x(), twipsPosition.y()));
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QLabel *FormDialog::addLabel(const char *name, const QRect &twips, const QString &caption)
{
    auto *label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(twipsRect(twips));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fitCaption(label);
    return label;
}

QLineEdit *FormDialog::addBox(const char *name, const QRect &twips, const QString &text, const QString &words)
{
    auto *box = new QLineEdit(text, this);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(words);
    box->setGeometry(twipsRect(twips));
    return box;
}

QPushButton *FormDialog::addButton(const char *name, const QRect &twips, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(twipsRect(twips));
    // A push button in a dialog would otherwise become its default and answer Enter.
    button->setAutoDefault(false);
    return button;
}

void FormDialog::refuse(const QString &message, QLineEdit *box, const QString &messageName)
{
    QMessageBox refusal(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    refusal.setObjectName(messageName);
    refusal.exec();
    if (box) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void FormDialog::refuseNumber(QLineEdit *box, qint64 low, qint64 high)
{
    const QString problem = roundedNumber(box->text()) ? tr("is out of range") : tr("is not a number");
    // All in one pass, so that a "%1" typed into the box stays as typed.
    refuse(tr("“%1” in %2 %3.\n\nType a whole number from %4 to %5.")
               .arg(box->text(), box->accessibleName(), problem, QString::number(low), QString::number(high)),
           box);
}

} // namespace velmora
