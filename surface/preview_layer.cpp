#include "surface/preview_layer.h"

#include "surface/image_plot.h"
#include "surface/image_rows.h"
#include "surface/palette.h"
#include "surface/raster.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr QRgb kLightGrey = qRgb(192, 192, 192);

// The colour a stroke of colour shows in: opaque, so that the same value serves the layer and the
// shown picture.
QRgb shownColour(int colour)
{
    return colour == kBrightWhite ? kLightGrey : paletteColour(colour);
}

// Hands the rows on to nobody: the layer is drawn again over what the preview already keeps.
struct NoRows {
    void add(int, int, int) {}
    void addRect(const QRect &) {}
};

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// A dashed outline just around rect, clipped to image: dashes of 4 pixels, black and white by
// position, so that it shows on any drawing.
template <class Touched>
void outlinePixels(QImage &image, const QRect &rect, Touched &touched)
{
    const QRect around = rect.adjusted(-1, -1, 1, 1);
    const QRect visible = around & image.rect();
    if (visible.isEmpty())
        return;
    const ImageRows rows(image);
    const auto plot = [&](int x, int y) { rows[y][x] = ((x + y) / 4) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
    for (int x = visible.left(); x <= visible.right(); ++x) {
        if (around.top() == visible.top())
            plot(x, around.top());
        if (around.bottom() == visible.bottom())
            plot(x, around.bottom());
    }
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        if (around.left() == visible.left())
            plot(around.left(), y);
        if (around.right() == visible.right())
            plot(around.right(), y);
    }
    touched.addRect(visible);
}

} // namespace

PreviewLayer::PreviewLayer(QImage &shown) : m_shown(shown), m_rows(shown.height()) {}

const QImage &PreviewLayer::image() const
{
    if (!m_imageDrawn) {
        if (m_image.isNull())
            m_image = QImage(m_shown.size(), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        NoRows none;
        for (const Drawn &drawn : m_drawn)
            draw(drawn, m_image, none);
        m_imageDrawn = true;
    }
    return m_image;
}

template <class Touched>
void PreviewLayer::draw(const Drawn &drawn, QImage &image, Touched &touched)
{
    const QRect clip = image.rect();
    std::visit(Overloaded{[&](const DrawnLine &line) {
                              ImagePlot<1, Touched> plot({&image}, shownColour(line.colour), touched);
                              raster::line(line.pen, line.x1, line.y1, line.x2, line.y2, clip, plot);
                          },
                          [&](const DrawnCircle &circle) {
                              ImagePlot<1, Touched> plot({&image}, shownColour(circle.colour), touched);
                              raster::circle(circle.pen, circle.x, circle.y, circle.radius, clip, plot);
                          },
                          [&](const raster::Passes &passes) {
                              raster::Passes again = passes; // drawing them forgets them
                              ImagePlot<1, Touched> plot({&image}, shownColour(again.colour()), touched);
                              again.draw(clip, plot);
                          },
                          [&](const DrawnOutline &outline) { outlinePixels(image, outline.rect, touched); }},
               drawn);
}

void PreviewLayer::drawShown(Drawn drawn)
{
    m_drawn.push_back(std::move(drawn));
    m_imageDrawn = false;
    draw(m_drawn.back(), m_shown, m_rows);
}

void PreviewLayer::drawLine(float x1, float y1, float x2, float y2, int colour)
{
    drawShown(DrawnLine{pen(), x1, y1, x2, y2, colour});
}

void PreviewLayer::drawCircle(float x, float y, float radius, int colour)
{
    drawShown(DrawnCircle{pen(), x, y, radius, colour});
}

void PreviewLayer::drawPasses(raster::Passes &passes)
{
    // Kept as they are, and drawn from the stroke's own, which drawing forgets.
    m_drawn.emplace_back(passes);
    m_imageDrawn = false;
    // Their rows are found from their lines' ends and their rings' circles, which costs the rows,
    // not the pixels; then they are drawn with nothing to follow but their pixels.
    const QRect clip = m_shown.rect();
    passes.touch(clip, m_rows);
    NoRows none;
    ImagePlot<1, NoRows> plot({&m_shown}, shownColour(passes.colour()), none);
    passes.draw(clip, plot);
}

void PreviewLayer::outline(const QRect &rect)
{
    drawShown(DrawnOutline{rect});
}

} // namespace velmora
