#pragma once

namespace velmora {

// Dash style numbers of the pen.
enum DashStyle : int {
    kSolid = 0,
    kDash = 1,
    kDot = 2,
    kDashDot = 3,
    kDashDotDot = 4,
};

// The only drawing mode the program uses: the pen colour replaces the pixel.
inline constexpr int kCopyPen = 13;

// The pen every following Line and Circle is drawn with.
struct PenState {
    int DrawWidth = 1;
    int DrawStyle = kSolid;
    int DrawMode = kCopyPen;

    bool operator==(const PenState &) const = default;
};

// Something the stroke operations draw on: the persistent drawing image, or a recorder in a test.
// Coordinates are single-precision pixels, origin top-left, y downward; colours are palette numbers.
class Canvas
{
public:
    virtual ~Canvas();

    PenState &pen() { return m_pen; }
    const PenState &pen() const { return m_pen; }

    virtual void Line(float x1, float y1, float x2, float y2, int colour) = 0;
    virtual void Circle(float x, float y, float radius, int colour) = 0;

    // Around the passes of one thick stroke, lines or circles of one pen and colour. A canvas that
    // shows pixels holds them back until the end, to draw them as one band with nothing white
    // between them; one that only looks at the calls has no need of the brackets.
    virtual void beginStroke() {}
    virtual void endStroke() {}

private:
    PenState m_pen;
};

} // namespace velmora
