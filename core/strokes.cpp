#include "core/strokes.h"

#include <cmath>

namespace velmora {

// The arithmetic follows the types the values have: coordinates, deltas, lengths and offsets are
// float; the step terms 0.1·i are worked in double (0.1 being the double nearest one tenth) and
// narrowed to float where stored or passed. The narrowing is what puts the passes where they are,
// so it is spelled out rather than left to the compiler.

namespace {

// Brackets the passes of one stroke, so that the canvas can draw them as one solid band.
class OneStroke
{
public:
    explicit OneStroke(Canvas &canvas) : m_canvas(canvas) { m_canvas.beginStroke(); }
    ~OneStroke() { m_canvas.endStroke(); }
    OneStroke(const OneStroke &) = delete;
    OneStroke &operator=(const OneStroke &) = delete;

private:
    Canvas &m_canvas;
};

// The perpendicular distance of pass i from the centre line: 0 for the first pass, 2.0 for the 21st.
float passOffset(int i)
{
    return static_cast<float>(0.1 * i - 0.1);
}

float length(float dx, float dy)
{
    return static_cast<float>(std::pow(double(dx) * double(dx) + double(dy) * double(dy), 0.5));
}

// A click without movement has no direction to spread across. It is drawn as a square dot as thick
// as the stroke would be: the passes laid horizontally, each as wide as the widest pass is far
// from the centre. One pass makes one pixel.
void Dot(Canvas &canvas, int n, float x, float y, int colour)
{
    const float half = passOffset(n);
    for (int i = 1; i <= n; ++i) {
        const float a = passOffset(i);
        canvas.Line(x - half, y + a, x + half, y + a, colour);
        canvas.Line(x - half, y - a, x + half, y - a, colour);
    }
}

} // namespace

void ThickStroke(Canvas &canvas, const DrawSettings &settings, float sx, float sy, float ex, float ey, int colour)
{
    const OneStroke stroke(canvas);
    const int n = settings.PenStrokes;
    const float dx = sx - ex;
    const float dy = sy - ey;
    const float len = length(dx, dy);
    if (len == 0.0f) {
        Dot(canvas, n, sx, sy, colour);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const float a = passOffset(i);
        const float ox = a * dy / len;
        const float oy = a * dx / len;
        canvas.Line(sx - ox, sy + oy, ex - ox, ey + oy, colour);
        canvas.Line(sx + ox, sy - oy, ex + ox, ey - oy, colour);
    }
}

void AxisStroke(Canvas &canvas, const DrawSettings &settings, float sx, float sy, float ex, float ey, int colour)
{
    const OneStroke stroke(canvas);
    const int n = settings.PenStrokes;
    // The offset coordinates are worked wholly in double and narrowed only when passed.
    if (AxisStrokeAcross(sx, sy, ex, ey)) {
        for (int i = 1; i <= n; ++i) {
            const float above = static_cast<float>(sy - 0.1 * i + 0.1);
            const float below = static_cast<float>(sy + 0.1 * i - 0.1);
            canvas.Line(sx, above, ex, above, colour);
            canvas.Line(sx, below, ex, below, colour);
        }
    } else {
        for (int i = 1; i <= n; ++i) {
            const float left = static_cast<float>(sx - 0.1 * i + 0.1);
            const float right = static_cast<float>(sx + 0.1 * i - 0.1);
            canvas.Line(left, sy, left, ey, colour);
            canvas.Line(right, sy, right, ey, colour);
        }
    }
}

bool AxisStrokeAcross(float sx, float sy, float ex, float ey)
{
    const float dx = sx - ex;
    float d = sy - ey;
    if (d == 0.0f)
        d = 1.0f;
    const float k = dx / d;
    return k < -1.0f || k > 1.0f;
}

void Rings(Canvas &canvas, const DrawSettings &settings, float cx, float cy, float r, int colour)
{
    const OneStroke stroke(canvas);
    const int n = settings.PenStrokes;
    for (int i = 1; i <= n; ++i) {
        const float a = passOffset(i);
        const float inner = r - a;
        const float outer = r + a;
        if (inner >= 0.0f)
            canvas.Circle(cx, cy, inner, colour);
        if (outer >= 0.0f)
            canvas.Circle(cx, cy, outer, colour);
    }
}

} // namespace velmora
