/*
 * Keeps pixmaps of things that are costly to draw and copies them on later paints. The label holds
 * one picture, which its paint handler remakes when it is missing or no longer fits, while its
 * change handler only throws it away. The style holds a short list of line edit panels, looked up
 * by what affects their look, and hands all other drawing to the base style. Both make pictures in
 * device pixels, so that they stay sharp on scaled screens.
 */
#include "windows/painted_once.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <algorithm>

namespace velmora {

CaptionLabel::CaptionLabel(QWidget *parent) : QLabel(parent) {}

CaptionLabel::~CaptionLabel() = default;

void CaptionLabel::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // Text, size and pixel ratio are compared here, as a change of text sends no changeEvent();
    // what changeEvent() handles shows up as a null picture.
    if (m_picture.isNull() || m_picture.deviceIndependentSize() != QSizeF(size()) ||
        m_picture.devicePixelRatio() != ratio || m_pictured != text()) {
        // Made at the first paint and kept, so later pictures only set it up again.
        if (!m_model) {
            m_model = std::make_unique<QLabel>();
            m_model->setObjectName(QStringLiteral("CaptionPicture"));
        }
        // The model must match this label in whatever affects its look; a property left out would
        // be missing from the picture.
        m_model->setTextFormat(textFormat());
        m_model->setText(text());
        m_model->setFont(font());
        m_model->setPalette(palette());
        m_model->setAlignment(alignment());
        m_model->setWordWrap(wordWrap());
        m_model->setMargin(margin());
        m_model->setIndent(indent());
        m_model->setContentsMargins(contentsMargins());
        m_model->setFrameStyle(frameStyle());
        m_model->setLayoutDirection(layoutDirection());
        m_model->setEnabled(isEnabled());
        m_model->setAutoFillBackground(autoFillBackground());
        m_model->resize(size());
        // A caption of 100 by 20 at a ratio of 2 gets 200 by 40 pixels, and setting the ratio
        // makes it draw as 100 by 20 again.
        m_picture = QPixmap(size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        // An opaque caption is pictured with its background, as it shows; one that lets the drawing
        // through, over nothing.
        QWidget::RenderFlags flags;
        if (autoFillBackground())
            flags |= QWidget::DrawWindowBackground;
        else
            m_picture.fill(Qt::transparent);
        m_model->render(&m_picture, QPoint(), QRegion(), flags);
        m_pictured = text();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void CaptionLabel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
        // Only marks the picture as stale; the next paint makes the new one, so several changes in
        // a row cost one drawing.
        m_picture = QPixmap();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

// Creates a second style of the same name, because QProxyStyle takes ownership of its base and the
// application still owns the style it has.
PanelOnceStyle::PanelOnceStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void PanelOnceStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    // Copying pixels suits a painter that is at most moved. Under scaling or rotation the copy
    // would blur, so the panel is drawn directly, as are other elements and empty rectangles.
    if (element != PE_PanelLineEdit || !frame || option->rect.isEmpty() ||
        painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Holds no position, so boxes of the same size and state share one picture. The palette's
    // cacheKey() changes when the palette is modified, which leaves the old entry unmatched.
    const Panel key{
        option->rect.size(), option->state,   option->palette.cacheKey(), painter->device()->devicePixelRatioF(),
        frame->lineWidth,    frame->features, option->direction,          {}};
    auto found = std::find_if(m_panels.begin(), m_panels.end(), [&](const Panel &panel) { return panel.sameAs(key); });
    if (found == m_panels.end()) {
        // New panels go to the end, so the first is the oldest; a seventeenth pushes it out and
        // the list stays at 16.
        if (m_panels.size() == kPanels)
            m_panels.erase(m_panels.begin()); // the one drawn longest ago
        Panel drawn = key;
        drawn.picture = QPixmap(key.size * key.ratio);
        drawn.picture.setDevicePixelRatio(key.ratio);
        drawn.picture.fill(Qt::transparent);
        // The picture begins at its own corner, so a copy of the option is moved to 0, 0; the
        // caller's option stays untouched.
        QStyleOptionFrame atOrigin(*frame);
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QPainter onPanel(&drawn.picture);
        QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
        // The painter must let go of the pixmap before it is moved into the list.
        onPanel.end();
        m_panels.push_back(std::move(drawn));
        // Taken anew, since push_back() may move the elements and leave older iterators invalid.
        found = m_panels.end() - 1;
    }
    painter->drawPixmap(option->rect.topLeft(), found->picture);
}

} // namespace velmora
