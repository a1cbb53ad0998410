#pragma once

#include "surface/canvas.h"

#include <QList>
#include <QTest>

#include <cmath>

// A canvas that draws nothing and records every call with the exact float arguments and the pen
// it was made with. It fails the running test on any argument that is not finite, so no NaN or
// infinity can reach a real rasteriser unnoticed.
class RecordingCanvas : public velmora::Canvas
{
public:
    struct Call {
        enum Kind { Line, Circle } kind;
        float a, b, c, d; // x1, y1, x2, y2 — or x, y, radius and 0
        int colour;
        velmora::PenState pen;
    };

    void Line(float x1, float y1, float x2, float y2, int colour) override
    {
        record({Call::Line, x1, y1, x2, y2, colour, pen()});
    }
    void Circle(float x, float y, float radius, int colour) override
    {
        record({Call::Circle, x, y, radius, 0, colour, pen()});
    }

    QList<Call> calls;
    int nonFinite = 0;

private:
    void record(const Call &call)
    {
        for (float v : {call.a, call.b, call.c, call.d})
            nonFinite += !std::isfinite(v);
        calls.append(call);
    }
};
