#include "windows/display_box.h"

#include "surface/image_rows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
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
    bool drawn = false;
    if (m_under) {
        QPainter painter(this);
        m_under(painter, event->region());
        // Asked for only outside where its text can be (a stroke under its corners): the line
        // edit would draw its panel there and nothing else, its text being clipped to its contents.
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
        if (!event->region().intersects(contents)) {
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
            return;
        }
        drawn = drawPlainText(painter, panel, contents);
    }
    if (!drawn)
        QLineEdit::paintEvent(event);
    // Looked for as the box is shown, and after whatever changed its panel, not at the first
    // stroke that runs under it.
    seeThrough();
}

bool DisplayBox::showsPlainLine(const QPainter &painter, const QString &line, const QFont &shown) const
{
    // Where the line edit would draw more than the text's glyphs (a cursor, a selection, a mask,
    // side buttons, a placeholder, decorations), lay them out otherwise (shaped, spaced, another
    // direction, a style sheet's rules), or draw on a device that records its text as text.
    if (!isReadOnly() || hasSelectedText() || line.isEmpty() || echoMode() != Normal || !inputMask().isEmpty() ||
        !actions().isEmpty() || isClearButtonEnabled() || !(shown.styleStrategy() & QFont::PreferNoShaping) ||
        shown.letterSpacing() != 0 || shown.wordSpacing() != 0 || shown.capitalization() != QFont::MixedCase ||
        shown.underline() || shown.overline() || shown.strikeOut() || layoutDirection() != Qt::LeftToRight ||
        !styleSheet().isEmpty() || !qApp->styleSheet().isEmpty() || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const Qt::Alignment aligned = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    if ((aligned & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) != Qt::AlignLeft ||
        (aligned & (Qt::AlignTop | Qt::AlignBottom)))
        return false;
    // Printable ASCII alone: the line edit shows other control characters as spaces, and other
    // scripts may come from other fonts or run the other way.
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

bool DisplayBox::drawPlainText(QPainter &painter, const QStyleOptionFrame &panel, const QRect &contents)
{
    const QString line = text();
    const QFont shown = font();
    if (!showsPlainLine(painter, line, shown))
        return false;
    if (m_glyphsOf != shown || !m_glyphs.isValid()) {
        m_glyphs = QRawFont::fromFont(shown);
        m_glyphsOf = shown;
    }
    if (!m_glyphs.isValid())
        return false;
    const QList<quint32> glyphs = m_glyphs.glyphIndexesForString(line);
    if (glyphs.size() != line.size() || glyphs.contains(0u))
        return false; // a character the font lacks: the line edit would take it from another font
    // Unshaped, each glyph follows the one before it by that one's advance, unkerned.
    const QList<QPointF> advances = m_glyphs.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal width = 0, top = 0, bottom = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        positions.append(QPointF(width, 0));
        const QRectF box = m_glyphs.boundingRect(glyphs[i]);
        top = std::min(top, box.top());
        bottom = std::max(bottom, box.bottom());
        width += advances[i].x();
    }
    // The line edit centres a line as high as the font, or as its glyphs where they reach further
    // above and below the baseline; such glyphs are left to it, from a pixel short of that on.
    const QFontMetrics metrics(shown);
    if (bottom - top > metrics.height() - 1)
        return false;
    const QRect within = contents.marginsRemoved(textMargins());
    const int margin = 2; // the line edit's own, inside its contents
    const QRect lineRect(within.x() + margin, within.y() + (within.height() - metrics.height() + 1) / 2,
                         within.width() - 2 * margin, metrics.height());
    if (qRound(width) + 1 > lineRect.width())
        return false; // the line edit scrolls it
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setClipRect(within);
    painter.setPen(palette().text().color());
    QGlyphRun run;
    run.setRawFont(m_glyphs);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(lineRect.x(), lineRect.y() + QFontMetricsF(shown).ascent()), run); // on its baseline
    return true;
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
