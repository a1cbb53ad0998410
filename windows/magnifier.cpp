#include "windows/magnifier.h"

#include "core/pointer_tools.h"
#include "surface/magnified.h"
#include "windows/accessible_roles.h"
#include "windows/look.h"
#include "windows/painted_image.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <iterator>
#include <map>

namespace velmora {

// The enlarged picture, made whole in the window's device pixels on each paint, so that each
// pixel of the drawing is an exact square at any device pixel ratio: straight into the window's
// image where Qt paints the widget into one, else into an image of its own, copied one to one.
class MagnifiedView : public QWidget
{
public:
    MagnifiedView(const ScreenPicture &screen, Magnifier *owner) : QWidget(owner), m_screen(screen), m_owner(*owner)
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
        QPainter painter(this);
        if (QImage window = windowPixels(painter); !window.isNull()) {
            magnify(m_screen.image(), magnification(), window);
            return;
        }
        const QSize out = deviceSize();
        if (m_picture.size() != out)
            m_picture = QImage(out, QImage::Format_RGB32);
        m_picture.setDevicePixelRatio(devicePixelRatioF());
        magnify(m_screen.image(), magnification(), m_picture);
        painter.drawImage(QPoint(), m_picture);
    }

    // Where the painter paints this widget straight into the window's image, as Qt's raster
    // painting does, the view's own pixels there (no copy of them), so that the enlarged picture
    // is made in place and not copied once more; else a null image. The whole view is made, also
    // where the repaint asked for less: those pixels are the view's own, and only more up to date.
    QImage windowPixels(QPainter &painter) const
    {
        QImage *image = paintedImage(painter);
        if (!image)
            return {};
        const QRect place = painter.deviceTransform().mapRect(QRectF(rect())).toRect();
        if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
            place.size() != deviceSize() || !image->rect().contains(place))
            return {};
        return QImage(image->bits() + place.y() * image->bytesPerLine() + place.x() * 4, place.width(), place.height(),
                      image->bytesPerLine(), image->format());
    }

private:
    const ScreenPicture &m_screen;
    const Magnifier &m_owner;
    QImage m_picture; // kept, so that a move allocates nothing
};

// The pointer's place, as the POINT box shows it. It changes with every move, and a label would
// lay its text out again each time, which cost about as much as making the enlarged picture: its
// characters are drawn once each, on the window's background, and then copied into place. Assistive
// technology reads the same text in the drawing window's POINT box.
class PlaceText : public QWidget
{
public:
    explicit PlaceText(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        const QFontMetrics metrics = fontMetrics();
        setFixedSize(metrics.horizontalAdvance(QStringLiteral("-0000.00,-0000.00")), metrics.height() + 2);
    }

    const QString &text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_ratio != devicePixelRatioF()) {
            m_ratio = devicePixelRatioF();
            m_glyphs.clear();
        }
        QPainter painter(this);
        int x = 0;
        for (const QChar c : std::as_const(m_text)) {
            const Glyph &glyph = glyphOf(c);
            painter.drawImage(QPoint(x, 0), glyph.image);
            x += glyph.advance;
        }
        painter.fillRect(QRect(x, 0, width() - x, height()), palette().window());
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
            m_glyphs.clear();
        QWidget::changeEvent(event);
    }

private:
    struct Glyph {
        QImage image;
        int advance;
    };

    const Glyph &glyphOf(QChar c)
    {
        auto found = m_glyphs.find(c.unicode());
        if (found != m_glyphs.end())
            return found->second;
        const int advance = fontMetrics().horizontalAdvance(c);
        QImage image(qCeil(advance * m_ratio), qCeil(height() * m_ratio), QImage::Format_RGB32);
        image.setDevicePixelRatio(m_ratio);
        image.fill(palette().window().color());
        QPainter painter(&image);
        painter.setFont(font());
        painter.setPen(palette().windowText().color());
        painter.drawText(QPointF(0, 1 + fontMetrics().ascent()), QString(c));
        painter.end();
        return m_glyphs.emplace(c.unicode(), Glyph{image, advance}).first->second;
    }

    QString m_text;
    qreal m_ratio = 0;
    std::map<char16_t, Glyph> m_glyphs; // each character of the text as drawn, on the background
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
    giveAccessibleRoles();
    setWindowTitle(tr("Magnifier"));
    useLayoutFont(this);
    m_view = new MagnifiedView(screen, this);
    m_view->setObjectName(QStringLiteral("MagnifiedView"));
    m_view->setAccessibleName(tr("Magnified drawing"));
    m_view->setAccessibleDescription(
        tr("The drawing around the pointer, enlarged, with a cross on the pointer's pixel; + and − change how much"));
    m_view->setToolTip(tr("+ and − change how much the drawing is enlarged"));

    m_place = new PlaceText(this);
    m_place->setObjectName(QStringLiteral("MagnifierPoint"));
    m_place->setAccessibleName(tr("Pointer position"));
    m_factorLabel = new QLabel(factorText(m_factor), this);
    m_factorLabel->setObjectName(QStringLiteral("MagnifierFactor"));
    m_factorLabel->setTextFormat(Qt::PlainText);
    setJapaneseTextFont(m_factorLabel, m_factorLabel->text());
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

QString Magnifier::place() const
{
    return m_place->text();
}

void Magnifier::follow(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF at)
{
    // Closed, it only notes where the pointer is, and writes its place when it opens: a move of
    // the drawing window costs no more for a magnifier that does not show.
    m_pointer = {button, modifiers, at};
    if (isVisible())
        showPlace();
    const QPoint centre(qFloor(at.x()), qFloor(at.y()));
    if (centre == m_centre)
        return;
    m_centre = centre;
    m_view->update();
}

void Magnifier::showPlace()
{
    if (m_pointer)
        m_place->setText(
            Move(m_pointer->button, m_pointer->modifiers, float(m_pointer->at.x()), float(m_pointer->at.y())));
}

void Magnifier::showEvent(QShowEvent *event)
{
    showPlace();
    QWidget::showEvent(event);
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
