/*
 * Builds the program's message boxes, each a child of the window it is shown over, with a fixed
 * object name and plain text. Warnings and questions run their own event loop and are deleted by
 * the caller's side afterwards, while a note is opened without waiting and deletes itself. During
 * such a loop the parent may be destroyed and take the box along, so a QPointer tells whether it
 * still exists.
 */
#include "windows/message.h"

#include "windows/look.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace velmora {

namespace {

// A question whose close box and Escape give none of its buttons' answers: a message box without
// an escape button would stay open.
class ClosableQuestion : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // Goes past QMessageBox::closeEvent(), which ignores the close when there is no escape button.
    void closeEvent(QCloseEvent *event) override { QDialog::closeEvent(event); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel))
            reject();
        else
            QMessageBox::keyPressEvent(event);
    }
};

} // namespace

void showWarning(QWidget *parent, const QString &title, const QString &text, const QString &objectName)
{
    // A child of parent, so that it goes with its window should the window go while it is open.
    const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    // The format is set before the text, and the constructor gets an empty text, so the real one
    // is never laid out as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->exec();
    delete box;
}

void showInformation(QWidget *parent, const QString &title, const QString &text, const QString &objectName)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, title, QString(), QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setIconPixmap(programIcon().pixmap(64, 64));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // Nobody waits for this box, so closing it must free it; open() returns while it is still
    // showing.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

int askQuestion(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons, int escapeIndex,
                const QString &objectName)
{
    // With two buttons, an escapeIndex of 1 makes the second the escape button, while -1 or 2
    // names none and needs the closable kind.
    const bool closable = escapeIndex < 0 || escapeIndex >= buttons.size();
    const QPointer<QMessageBox> box = closable
                                          ? new ClosableQuestion(QMessageBox::Question, title, QString(), {}, parent)
                                          : new QMessageBox(QMessageBox::Question, title, QString(), {}, parent);
    box->setObjectName(objectName);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    QList<QPushButton *> added;
    for (const QString &caption : buttons)
        added << box->addButton(caption, QMessageBox::ActionRole);
    // value() gives null outside the list, so no buttons means no default button, and an
    // escapeIndex of its own means no escape button.
    box->setDefaultButton(added.value(0));
    box->setEscapeButton(added.value(escapeIndex));
    box->exec();
    // The parent was destroyed during exec() and the box with it; that counts as closing the
    // question.
    if (!box)
        return escapeIndex;
    // A ClosableQuestion that was rejected has no clicked button, so indexOf() gives -1 and
    // escapeIndex is the answer.
    const int answer = int(added.indexOf(qobject_cast<QPushButton *>(box->clickedButton())));
    delete box;
    return answer < 0 ? escapeIndex : answer;
}

} // namespace velmora
