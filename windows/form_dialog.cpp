#include "windows/form_dialog.h"

#include "windows/look.h"
#include "windows/message.h"
#include "windows/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <limits>

namespace velmora {

namespace {

// Refuses any edit that would make a box's text longer than it holds. The box's own length limit
// is lifted, because the box would cut a long paste to fit instead (and report that as a refusal
// of its own).
class LengthLimit : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return input.size() > kBoxLengthLimit ? Invalid : Acceptable;
    }
};

// A typed text quoted in a message, shortened when it is too long to read there.
QString quoted(const QString &text)
{
    constexpr int kShown = 60;
    if (text.size() <= kShown + 20)
        return QStringLiteral("“%1”").arg(text);
    return QObject::tr("“%1…” (%2 characters)").arg(text.left(kShown)).arg(text.size());
}

} // namespace

FormDialog::FormDialog(const char *name, const QString &caption, QPoint twipsPosition, QSize twipsClient,
                       QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    useLayoutFont(this);
    resize(twipsSize(twipsClient.width(), twipsClient.height()));
    placeWindow(this, twipsPosition);
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (pressFocusedButton(event, focusWidget()))
        return;
    QDialog::keyPressEvent(event);
}

QLabel *FormDialog::addLabel(const char *name, const QRect &twips, const QString &caption, LabelKind kind)
{
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setGeometry(twipsRect(twips));
    if (kind == LabelKind::AxisHead) {
        label->setFont(japaneseLabelFont());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    } else {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setJapaneseTextFont(label, caption);
    }
    fitCaption(label);
    return label;
}

QLineEdit *FormDialog::addBox(const char *name, const QRect &twips, const QString &text, const QString &words,
                              const QString &description)
{
    auto *box = new QLineEdit(text, this);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(words);
    box->setAccessibleDescription(description);
    box->setGeometry(twipsRect(twips));
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setValidator(new LengthLimit(box));
    // Queued: the message waits until the refused edit is over.
    connect(
        box, &QLineEdit::inputRejected, this,
        [this, box] {
            refuse(tr("The text is too long for %1: a box holds at most %2 characters, so nothing was added to it.")
                       .arg(box->accessibleName())
                       .arg(kBoxLengthLimit),
                   box);
        },
        Qt::QueuedConnection);
    return box;
}

QPushButton *FormDialog::addButton(const char *name, const QRect &twips, const QString &caption,
                                   const QString &description)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleDescription(description);
    setJapaneseTextFont(button, caption);
    button->setGeometry(twipsRect(twips));
    // A push button in a dialog would otherwise become its default and answer Enter from anywhere.
    button->setAutoDefault(false);
    return button;
}

void FormDialog::refuse(const QString &message, QLineEdit *box, const QString &messageName)
{
    const QPointer<FormDialog> alive(this);
    showWarning(this, windowTitle(), message, messageName);
    if (alive && box) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void FormDialog::refuseNumber(QLineEdit *box, qint64 low, qint64 high)
{
    const QString problem = isNumber(box->text()) ? tr("is out of range") : tr("is not a number");
    // All in one pass, so that a "%1" typed into the box stays as typed.
    refuse(tr("%1 in %2 %3.\n\nType a whole number from %4 to %5.")
               .arg(quoted(box->text()), box->accessibleName(), problem, QString::number(low), QString::number(high)),
           box);
}

} // namespace velmora
