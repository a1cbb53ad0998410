#pragma once

#include <QFont>
#include <QLineEdit>
#include <QRawFont>
#include <QRegion>
#include <QStyleOptionFrame>

#include <functional>
#include <optional>

namespace velmora {

// A box over the drawing that shows a line of text the program writes (the pointer's place, the
// command). Its panel has rounded corners, through which what lies under it shows. It paints that
// itself, through the function it is given, so that it is opaque: a change of its text repaints
// the box alone, and a stroke under it leaves it alone, unless the stroke runs under its corners
// (see seeThrough()).
//
// A box whose font is not shaped (a box of numbers) draws its text itself where it shows one plain
// line: the line edit would measure the text again, with a layout of its own, for every paint. It
// draws the same glyphs at the same places, and leaves everything else to the line edit.
class DisplayBox : public QLineEdit
{
    Q_OBJECT

public:
    // Paints what lies under the region of the box, in its own coordinates, with the painter.
    using PaintUnder = std::function<void(QPainter &painter, const QRegion &region)>;

    explicit DisplayBox(QWidget *parent = nullptr);

    // From now on the box is opaque and paints under itself with under.
    void setPaintUnder(PaintUnder under);

    // Where what lies under the box shows through it as it is painted now, in its own
    // coordinates: the pixels its panel leaves less than opaque. What changes under the rest of
    // it never shows. Empty before the box is given a way to paint under itself.
    QRegion seeThrough() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the box's panel is drawn for: what the style is told of it.
    struct Looks {
        QRect contents;
        bool enabled, focus, underMouse, active, keyboardFocusChange, readOnly, frame;
        Qt::LayoutDirection direction;
        qint64 palette;
        const QStyle *style;
        qreal ratio;
        bool operator==(const Looks &) const = default;
    };
    Looks looks() const;

    // Whether the box shows one plain line of text, read only, nothing selected, to the left, in an
    // unshaped font: glyphs the line edit would draw one after the other, and nothing else.
    bool showsPlainLine(const QPainter &painter, const QString &line, const QFont &shown) const;
    // Draws the panel and that line as the line edit would, where the box shows one, the font has
    // its glyphs and it fits. False, having drawn nothing, where not.
    bool drawPlainText(QPainter &painter, const QStyleOptionFrame &panel, const QRect &contents);

    PaintUnder m_under;
    // The font's glyphs, for the font they were taken from.
    QRawFont m_glyphs;
    QFont m_glyphsOf;
    // The looks seeThrough() last looked at, and what it found.
    mutable std::optional<Looks> m_looked;
    mutable QRegion m_through;
};

} // namespace velmora
