#include "core/pointer_tools.h"

#include "core/number_text.h"
#include "core/strokes.h"
#include "surface/palette.h"

#include <cmath>

namespace velmora {

BlockCopier::~BlockCopier() = default;

const QStringList &toolWords()
{
    static const QStringList words = {QStringLiteral("LINE"),  QStringLiteral("HV-LINE"), QStringLiteral("CIRCLE"),
                                      QStringLiteral("ERASE"), QStringLiteral("COPY"),    QStringLiteral("INPUT")};
    return words;
}

bool SelectTool(PointerTools &tools, const QString &word)
{
    const qsizetype k = toolWords().indexOf(word);
    if (k < 0)
        return false;
    tools.ToolMode = numberText(int(k));
    return true;
}

void Press(PointerTools &tools, Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y)
{
    tools.PressX = toInteger(x);
    tools.PressY = toInteger(y);
}

QString Move(Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y)
{
    return numberText(x) + QLatin1Char(',') + numberText(y);
}

void Release(const PointerTools &tools, const DrawSettings &settings, Canvas &canvas, BlockCopier *copier,
             Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y)
{
    PenState &pen = canvas.pen();
    pen.DrawStyle = settings.PenStyle;
    const float px = tools.PressX, py = tools.PressY;
    const float dx = px - x;
    const float dy = py - y;
    const float len = static_cast<float>(std::pow(double(dx) * double(dx) + double(dy) * double(dy), 0.5));

    const QString &mode = tools.ToolMode;
    if (mode == QLatin1String("0")) {
        ThickStroke(canvas, settings, px, py, x, y, settings.PenColorNo);
    } else if (mode == QLatin1String("1")) {
        AxisStroke(canvas, settings, px, py, x, y, settings.PenColorNo);
    } else if (mode == QLatin1String("2")) {
        // The circle tool always draws solid black; only the stroke count follows the pen.
        pen.DrawStyle = kSolid;
        Rings(canvas, settings, px, py, std::fabs(len), kBlack);
        pen.DrawStyle = settings.PenStyle;
    } else if (mode == QLatin1String("3")) {
        // The eraser is a solid white stroke as thick as the pen.
        pen.DrawStyle = kSolid;
        pen.DrawMode = kCopyPen;
        ThickStroke(canvas, settings, px, py, x, y, kBrightWhite);
        pen.DrawStyle = settings.PenStyle;
        pen.DrawMode = kCopyPen;
    } else if (mode == QLatin1String("4")) {
        if (copier)
            copier->copyBlock(tools.PressX, tools.PressY, dx, dy);
    }
}

} // namespace velmora
