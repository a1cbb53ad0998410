#include "windows/copy_point_dialog.h"

#include "core/number_text.h"
#include "windows/look.h"
#include "windows/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <limits>
#include <utility>

namespace velmora {

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QLabel *axisLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    QLabel *axis = label(parent, name, caption, geometry);
    axis->setFont(japaneseLabelFont());
    axis->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return axis;
}

QLineEdit *box(QWidget *parent, const char *name, const QString &words, const QRect &geometry)
{
    auto *box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(words); // how a message names the box
    box->setGeometry(geometry);
    return box;
}

constexpr qint64 kLongMin = std::numeric_limits<int32_t>::min();
constexpr qint64 kLongMax = std::numeric_limits<int32_t>::max();

} // namespace

CopyPointDialog::CopyPointDialog(DrawSettings &settings, CommandWriter writeCommand, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_writeCommand(std::move(writeCommand))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("COPY POINT"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(twipsSize(3108, 1956));
    move(twipsPoint(4212, 6204));

    QLabel *ask = label(this, "Label3", QStringLiteral("ＣＯＰＹ先を指定してください"), twipsRect(240, 120, 1452, 372));
    ask->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ask->setWordWrap(true); // the question is wider than its label and takes two lines
    axisLabel(this, "Label1", QStringLiteral("X"), twipsRect(360, 720, 972, 252));
    m_x = box(this, "Text1", QStringLiteral("copy destination X"), twipsRect(1560, 720, 972, 264));
    axisLabel(this, "Label2", QStringLiteral("Y"), twipsRect(360, 1080, 972, 252));
    m_y = box(this, "Text2", QStringLiteral("copy destination Y"), twipsRect(1560, 1080, 972, 264));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRect(1560, 1440, 1092, 372));
    ok->setAutoDefault(false); // Enter presses no button
    connect(ok, &QPushButton::clicked, this, &CopyPointDialog::storeDestination);

    setTabOrder(m_x, m_y);
    setTabOrder(m_y, ok);
    m_x->setFocus();
}

void CopyPointDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CopyPointDialog::storeDestination()
{
    // Both boxes are checked before either value is stored.
    const std::optional<int32_t> x = readLong(m_x);
    if (!x)
        return;
    const std::optional<int32_t> y = readLong(m_y);
    if (!y)
        return;
    m_settings.CopyX = *x;
    m_settings.CopyY = *y;
    // A warning only: the block goes to the destination all the same.
    if (m_settings.CopyX > kCopyLimitX || m_settings.CopyY > kCopyLimitY)
        m_writeCommand(kOverValue);
    accept();
}

std::optional<int32_t> CopyPointDialog::readLong(QLineEdit *box)
{
    const std::optional<int32_t> value = textToLong(box->text());
    if (value)
        return value;
    const QString problem = roundedNumber(box->text()) ? tr("is out of range") : tr("is not a number");
    // All in one pass, so that a "%1" typed into the box stays as typed.
    const QString message = tr("“%1” in %2 %3.\n\nType a whole number from %4 to %5.")
                                .arg(box->text(), box->accessibleName(), problem, QString::number(kLongMin),
                                     QString::number(kLongMax));
    QMessageBox refusal(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    refusal.setObjectName(QStringLiteral("Refusal"));
    refusal.exec();
    // Back to the box that needs mending, its text as typed and selected for retyping.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return std::nullopt;
}

} // namespace velmora
