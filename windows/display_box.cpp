#include "windows/display_box.h"

#include "surface/image_rows.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

DisplayBox::DisplayBox(QWidget *parent) : QLineEdit(parent) {}

void DisplayBox::setPaintUnder(PaintUnder under)
{
    m_under = std::move(under);
    setAttribute(Qt::WA_OpaquePaintEvent, bool(m_under));
    update();
}

void DisplayBox::paintEvent(QPaintEvent *event)
{
    if (m_under) {
        QPainter painter(this);
        m_under(painter, event->region());
        // Asked for only outside where its text can be (a stroke under its corners): the line
        // edit would draw its panel there and nothing else, its text being clipped to its contents.
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        if (!event->region().intersects(style()->subElementRect(QStyle::SE_LineEditContents, &panel, this))) {
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
            return;
        }
    }
    QLineEdit::paintEvent(event);
    // Looked for as the box is shown, and after whatever changed its panel, not at the first
    // stroke that runs under it.
    seeThrough();
}

DisplayBox::Looks DisplayBox::looks() const
{
    return {contentsRect(),       isEnabled(),      hasFocus(),
            underMouse(),         isActiveWindow(), window()->testAttribute(Qt::WA_KeyboardFocusChange),
            isReadOnly(),         hasFrame(),       layoutDirection(),
            palette().cacheKey(), style(),          devicePixelRatioF()};
}

QRegion DisplayBox::seeThrough() const
{
    if (!m_under)
        return {};
    // Looked for again only when something the panel is drawn for has changed.
    const Looks now = looks();
    if (m_looked == now)
        return m_through;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const qreal ratio = now.ratio;
    // The panel drawn over nothing: a pixel of the box lets what is under it through where any of
    // its device pixels is less than opaque. The text is drawn over the panel and hides nothing
    // more that could be counted on.
    QImage drawn(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    }
    const auto devicePixels = [&](int at, int size) {
        return std::pair{int(std::floor(at * ratio)), std::min(int(std::ceil((at + 1) * ratio)), size)};
    };
    const ConstImageRows pixels(drawn);
    QRegion through;
    for (int y = 0; y < height(); ++y) {
        const auto [top, bottom] = devicePixels(y, drawn.height());
        int from = -1; // where the run of clear pixels began
        for (int x = 0; x <= width(); ++x) {
            bool clear = false;
            if (x < width()) {
                const auto [left, right] = devicePixels(x, drawn.width());
                for (int dy = top; dy < bottom && !clear; ++dy)
                    for (int dx = left; dx < right && !clear; ++dx)
                        clear = qAlpha(pixels[dy][dx]) < 255;
            }
            if (clear && from < 0)
                from = x;
            if (!clear && from >= 0) {
                through += QRect(from, y, x - from, 1);
                from = -1;
            }
        }
    }
    m_looked = now;
    m_through = through;
    return through;
}

} // namespace velmora
