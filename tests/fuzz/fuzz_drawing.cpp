// Runs a sequence of drawing operations read from the input (see drawing_input.h) on one drawing:
// the strokes, the pointer tools with the block copy, the typed line and rings and the pen steps,
// with coordinates anywhere, NaN and infinities included, any pen and any copy destination.
// Checks that finite coordinates up to 10^30 only ever give the rasteriser finite ones, that what is
// not finite draws nothing, and that what each change reports agrees with what it was given.

#include "drawing_input.h"

#include "core/block_copy.h"
#include "core/changes.h"
#include "core/pointer_tools.h"
#include "core/strokes.h"
#include "surface/raster.h"
#include "surface/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>

using namespace velmora;
using namespace drawing_input;

namespace {

constexpr int kMaxOperations = 16;

// The rasteriser walks a line's whole path, outside the drawing too: a line across its coordinate
// range is 2²¹ steps, and a wide pen costs about its width a step. A circle costs the part of it
// near the drawing, at most some 8 × (492 + 371) steps, and a wide pen stamps its square on each.
// Once an input's drawing has cost this many steps, what follows is still checked but no longer
// drawn, which bounds the time an input takes.
constexpr double kStepBudget = 1 << 20;

// Beyond this magnitude a coordinate's difference to another may overflow a float, and what the
// strokes pass on need no longer be finite; the rasteriser refuses such coordinates anyway.
constexpr float kOrdinary = 1e30f;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool ordinary(std::initializer_list<float> values)
{
    for (float v : values)
        if (!(std::fabs(v) <= kOrdinary))
            return false;
    return true;
}

// The real drawing, with every Line and Circle checked on its way to the rasteriser.
class CheckedSurface : public Surface
{
public:
    bool ordinaryInput = true; // whether the current operation was given only ordinary coordinates

    void Line(float x1, float y1, float x2, float y2, int colour) override
    {
        if (finite({x1, y1, x2, y2})) {
            if (m_steps <= kStepBudget)
                Surface::Line(x1, y1, x2, y2, colour);
            if (drawable({x1, y1, x2, y2}))
                m_steps += std::max(std::fabs(double(x2) - x1), std::fabs(double(y2) - y1)) * pen().DrawWidth;
            return;
        }
        takeDifference(); // so that any pixel it touches shows
        Surface::Line(x1, y1, x2, y2, colour);
        if (!touchedRows().isEmpty())
            fail("a line with an end that is not finite drew");
    }
    void Circle(float x, float y, float radius, int colour) override
    {
        if (finite({x, y, radius})) {
            if (m_steps <= kStepBudget)
                Surface::Circle(x, y, radius, colour);
            if (drawable({x, y, radius}))
                m_steps += std::min(8.0 * std::fabs(radius), 8.0 * (kSurfaceWidth + kSurfaceHeight)) * pen().DrawWidth *
                           pen().DrawWidth;
            return;
        }
        takeDifference(); // so that any pixel it touches shows
        Surface::Circle(x, y, radius, colour);
        if (!touchedRows().isEmpty())
            fail("a circle with a value that is not finite drew");
    }

private:
    double m_steps = 0;

    static bool drawable(std::initializer_list<float> values)
    {
        return std::all_of(values.begin(), values.end(), raster::drawable);
    }

    bool finite(std::initializer_list<float> values) const
    {
        for (float v : values) {
            if (!std::isfinite(v)) {
                if (ordinaryInput)
                    fail("ordinary coordinates gave the rasteriser one that is not finite");
                return false;
            }
        }
        return true;
    }
};

// The destination question, answered from the input. Checks that the block shown is the part of
// the block inside the drawing, and that it is taken away only after being shown.
class FuzzedDestination
{
public:
    FuzzedDestination(Reader &input, const Surface &surface) : m_input(input), m_surface(surface) {}

    QRect expectedBlock; // where the block lies inside the drawing, set before each release
    bool asked = false;  // whether the last release asked
    DestinationAnswer answer;

    void showBlock(const QImage &block, QPoint at)
    {
        if (block.isNull() != expectedBlock.isEmpty())
            fail("a block was shown though none lies inside the drawing, or none though one does");
        if (!block.isNull() && (QRect(at, block.size()) != expectedBlock || !m_surface.rect().contains(expectedBlock)))
            fail("the block shown is not the part inside the drawing");
        m_shown = true;
    }
    DestinationAnswer askDestination()
    {
        asked = true;
        answer.kind = DestinationAnswer::Kind(m_input.byte() % 2);
        answer.x = m_input.value<int32_t>();
        answer.y = m_input.value<int32_t>();
        return answer;
    }
    void hideBlock()
    {
        if (!m_shown)
            fail("a block was taken away that was not shown");
        m_shown = false;
    }

private:
    Reader &m_input;
    const Surface &m_surface;
    bool m_shown = false;
};

// What the window does with the block a COPY release took: shows it while the question is open,
// then merges it with the answer, a change of its own.
Change askAndMerge(FuzzedDestination &destination, Surface &surface, DrawSettings &settings,
                   const std::optional<CapturedBlock> &captured)
{
    if (!captured)
        return {};
    destination.showBlock(captured->block.pixels, captured->from);
    const Change merged = mergeCopy(surface, settings, *captured, destination.askDestination());
    destination.hideBlock();
    return merged;
}

void checkInside(const Surface &surface, const Change &change)
{
    const QRect touched = surface.touchedRows().bounds();
    if (!touched.isEmpty() && !surface.rect().contains(touched))
        fail("a change touched pixels outside the drawing");
    if (!change.error.isEmpty())
        fail("a drawing change failed");
}

int beyondEntryLimits(int16_t x, int16_t y)
{
    return x > kEntryLimitX || y > kEntryLimitY;
}

// The words a word byte picks: the tools' words, then texts that name no tool.
constexpr const char *kNoTool[] = {"line", "", "COPY ", "4"};
constexpr std::size_t kWordChoices = kTools.size() + std::size(kNoTool);

QString wordOfChoice(std::size_t k)
{
    return QLatin1String(k < kTools.size() ? kTools[k].word : kNoTool[k - kTools.size()]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in(data, size);
    CheckedSurface surface;
    DrawSettings settings;
    ResetPen(settings);
    PointerTools tools;
    SelectTool(tools, toolWord(Tool::Line));
    FuzzedDestination destination(in, surface);

    for (int n = 0; n < kMaxOperations && !in.atEnd(); ++n) {
        surface.ordinaryInput = true;
        const uint8_t op = in.byte() % kOpCount;
        switch (op) {
        case kThickStroke:
        case kAxisStroke: {
            const float sx = in.coordinate(), sy = in.coordinate(), ex = in.coordinate(), ey = in.coordinate();
            const int colour = in.byte();
            surface.ordinaryInput = ordinary({sx, sy, ex, ey});
            (op == kThickStroke ? ThickStroke : AxisStroke)(surface, settings, sx, sy, ex, ey, colour);
            break;
        }
        case kRings: {
            const float cx = in.coordinate(), cy = in.coordinate(), r = in.coordinate();
            const int colour = in.byte();
            surface.ordinaryInput = ordinary({cx, cy, r});
            Rings(surface, settings, cx, cy, r, colour);
            break;
        }
        case kSelectTool: {
            const std::size_t k = in.byte() % kWordChoices;
            const QString word = wordOfChoice(k);
            const Tool before = tools.ToolMode;
            const bool known = k < kTools.size();
            if (SelectTool(tools, word) != known)
                fail("SelectTool took a word that names no tool, or refused a tool word");
            if (tools.ToolMode != (known ? kTools[k].tool : before))
                fail("SelectTool set the wrong tool");
            break;
        }
        case kPress: {
            const float x = in.coordinate(), y = in.coordinate();
            Press(tools, Qt::LeftButton, Qt::NoModifier, x, y);
            break;
        }
        case kRelease:
        case kReleasePointer: {
            const float x = in.coordinate(), y = in.coordinate();
            surface.ordinaryInput = ordinary({x, y});
            if (tools.ToolMode == Tool::Copy) {
                const float dx = float(tools.PressX) - x, dy = float(tools.PressY) - y;
                destination.expectedBlock = BlockInside(tools.PressX, tools.PressY, dx, dy);
            }
            destination.asked = false;
            if (op == kRelease) {
                BlockCapture capture(surface);
                Release(tools, settings, surface, &capture, Qt::LeftButton, Qt::NoModifier, x, y);
                askAndMerge(destination, surface, settings, capture.captured());
                break;
            }
            if (tools.ToolMode == Tool::Copy)
                surface.takeDifference(); // so that any pixel the release touches shows
            const Change released = releasePointer(tools, settings, surface, Qt::LeftButton, Qt::NoModifier, x, y);
            const std::optional<CapturedBlock> &captured = released.captured;
            checkInside(surface, released);
            const bool releaseTouched = !surface.touchedRows().isEmpty();
            const Change change = askAndMerge(destination, surface, settings, captured);
            checkInside(surface, change);
            if (captured && releaseTouched)
                fail("a COPY release changed the drawing before its destination was known");
            const DestinationAnswer &a = destination.answer;
            const bool typed = destination.asked && a.kind == DestinationAnswer::Typed;
            if (change.warnings != int(typed && (a.x > kCopyLimitX || a.y > kCopyLimitY)))
                fail("a block copy warned wrongly");
            if (typed && (settings.CopyX != a.x || settings.CopyY != a.y))
                fail("a block copy did not keep its destination");
            break;
        }
        case kTypedLine: {
            const TypedLine line{in.value<int16_t>(), in.value<int16_t>(), in.value<int16_t>(), in.value<int16_t>()};
            const Change change = drawTypedLine(surface, settings, line);
            checkInside(surface, change);
            if (change.warnings != beyondEntryLimits(line.x1, line.y1) + beyondEntryLimits(line.x2, line.y2))
                fail("a typed line warned wrongly");
            break;
        }
        case kTypedRings: {
            const TypedRings rings{in.value<int16_t>(), in.value<int16_t>(), in.value<int16_t>()};
            const Change change = drawTypedRings(surface, settings, rings);
            checkInside(surface, change);
            if (change.warnings != beyondEntryLimits(rings.x, rings.y))
                fail("typed rings warned wrongly");
            break;
        }
        case kStepStrokes:
            checkInside(surface, stepPenStrokes(surface, settings));
            break;
        case kStepStyle:
            checkInside(surface, stepPenStyle(surface, settings));
            break;
        case kSetPen:
            settings.PenStrokes = int16_t(in.byte() % 22);
            settings.PenStyle = in.value<int16_t>();
            settings.PenColorNo = in.value<int16_t>();
            surface.pen().DrawWidth = in.byte() % 8 + 1;
            break;
        }
    }
    return 0;
}
