#include "windows/display_box.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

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
    }
    QLineEdit::paintEvent(event);
}

namespace {

bool samePanel(const QStyleOptionFrame &a, const QStyleOptionFrame &b)
{
    return a.rect == b.rect && a.state == b.state && a.palette.cacheKey() == b.palette.cacheKey() &&
           a.lineWidth == b.lineWidth && a.midLineWidth == b.midLineWidth && a.features == b.features &&
           a.direction == b.direction && a.frameShape == b.frameShape;
}

} // namespace

QRegion DisplayBox::seeThrough() const
{
    if (!m_under)
        return {};
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const qreal ratio = devicePixelRatioF();
    if (m_lookedRatio == ratio && samePanel(panel, m_looked))
        return m_through;
    // The panel drawn over nothing: a pixel of the box lets what is under it through where any of
    // its device pixels is less than opaque. The text is drawn over the panel and hides nothing
    // more that could be counted on.
    QImage drawn((panel.rect.size() * ratio), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    }
    const auto devicePixels = [&](int at, int size) {
        return std::pair{int(std::floor(at * ratio)), std::min(int(std::ceil((at + 1) * ratio)), size)};
    };
    QRegion through;
    for (int y = 0; y < panel.rect.height(); ++y) {
        const auto [top, bottom] = devicePixels(y, drawn.height());
        int from = -1; // where the run of clear pixels began
        for (int x = 0; x <= panel.rect.width(); ++x) {
            bool clear = false;
            if (x < panel.rect.width()) {
                const auto [left, right] = devicePixels(x, drawn.width());
                for (int dy = top; dy < bottom && !clear; ++dy)
                    for (int dx = left; dx < right && !clear; ++dx)
                        clear = qAlpha(drawn.pixel(dx, dy)) < 255;
            }
            if (clear && from < 0)
                from = x;
            if (!clear && from >= 0) {
                through += QRect(from, y, x - from, 1);
                from = -1;
            }
        }
    }
    m_looked = panel;
    m_lookedRatio = ratio;
    m_through = through;
    return through;
}

} // namespace velmora
