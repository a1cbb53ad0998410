#include "windows/magnifier.h"

#include "core/pointer_tools.h"
#include "windows/look.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <iterator>

namespace velmora {

// The enlarged picture, made whole at the window's device pixels on each paint and copied to the
// screen one to one, so that each pixel of the drawing is an exact square at any device pixel
// ratio.
class MagnifiedView : public QWidget
{
public:
    MagnifiedView(const ScreenPicture &screen, const Magnifier &owner)
        : QWidget(const_cast<Magnifier *>(&owner)), m_screen(screen), m_owner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(64, 64);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override { return {256, 256}; }

    QSize deviceSize() const
    {
        const qreal ratio = devicePixelRatioF();
        return {qCeil(width() * ratio), qCeil(height() * ratio)};
    }

    Magnification magnification() const
    {
        const int factor = m_owner.factor();
        return {m_owner.centre(), std::max(1, qRound(factor * devicePixelRatioF())), factor >= 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QSize out = deviceSize();
        if (m_picture.size() != out)
            m_picture = QImage(out, QImage::Format_RGB32);
        m_picture.setDevicePixelRatio(devicePixelRatioF());
        magnify(m_screen.image(), magnification(), m_picture);
        QPainter(this).drawImage(QPoint(), m_picture);
    }

private:
    const ScreenPicture &m_screen;
    const Magnifier &m_owner;
    QImage m_picture; // kept, so that a move allocates nothing
};

namespace {

QString factorText(int factor)
{
    return Magnifier::tr("%1×").arg(factor);
}

} // namespace

Magnifier::Magnifier(const ScreenPicture &screen, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_screen(screen), m_centre(screen.image().rect().center())
{
    setObjectName(QStringLiteral("MagnifierWindow"));
    setWindowTitle(tr("Magnifier"));
    m_view = new MagnifiedView(screen, *this);
    m_view->setObjectName(QStringLiteral("MagnifiedView"));
    m_view->setAccessibleName(tr("Magnified drawing"));
    m_view->setAccessibleDescription(
        tr("The drawing around the pointer, enlarged, with a cross on the pointer's pixel; + and − change how much"));
    m_view->setToolTip(tr("+ and − change how much the drawing is enlarged"));

    m_place = new QLabel(this);
    m_place->setObjectName(QStringLiteral("MagnifierPoint"));
    m_place->setTextFormat(Qt::PlainText);
    m_place->setAccessibleName(tr("Pointer position"));
    // Of a fixed size, so that a new place is a repaint of the label alone, not a new layout.
    m_place->setFixedSize(m_place->fontMetrics().horizontalAdvance(QStringLiteral("-0000.00,-0000.00")),
                          m_place->sizeHint().height());
    m_factorLabel = new QLabel(factorText(m_factor), this);
    m_factorLabel->setObjectName(QStringLiteral("MagnifierFactor"));
    m_factorLabel->setTextFormat(Qt::PlainText);
    m_factorLabel->setAccessibleName(tr("Enlargement"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    row->addWidget(m_place);
    row->addStretch(1);
    row->addWidget(m_factorLabel);
    layout->addLayout(row);

    // Right of the drawing window, at its height; then wherever the user moves it.
    placeWindow(this, {8760, 4152}, true);
}

QWidget *Magnifier::view() const
{
    return m_view;
}

void Magnifier::follow(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPointF at)
{
    const QString place = Move(button, shift, float(at.x()), float(at.y()));
    if (place != m_place->text())
        m_place->setText(place);
    const QPoint centre(qFloor(at.x()), qFloor(at.y()));
    if (centre == m_centre)
        return;
    m_centre = centre;
    m_view->update();
}

void Magnifier::showChanged(const QRect &rect)
{
    if (isVisible() && magnifiedSource(m_view->deviceSize(), m_view->magnification()).intersects(rect))
        m_view->update();
}

void Magnifier::stepFactor(int steps)
{
    const int *at = std::find(std::begin(kFactors), std::end(kFactors), m_factor);
    const auto index = std::clamp<std::ptrdiff_t>(at - std::begin(kFactors) + steps, 0, std::size(kFactors) - 1);
    if (kFactors[index] == m_factor)
        return;
    m_factor = kFactors[index];
    m_factorLabel->setText(factorText(m_factor));
    m_view->update();
}

void Magnifier::keyPressEvent(QKeyEvent *event)
{
    // + is Shift and = on many keyboards, and the keypad has both keys of its own.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            stepFactor(1);
            return;
        case Qt::Key_Minus:
            stepFactor(-1);
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void Magnifier::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace velmora
