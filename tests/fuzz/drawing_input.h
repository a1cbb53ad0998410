#pragma once

// How fuzz_drawing reads its input, and how make_seeds writes inputs for it: a run of operations,
// each an operation byte and its fields, little-endian. Past the end every byte reads as 0.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace drawing_input {

enum Op : uint8_t {
    kThickStroke,    // 4 floats, colour byte
    kAxisStroke,     // 4 floats, colour byte
    kRings,          // 3 floats, colour byte
    kSelectTool,     // word byte, mod 10: 0-5 the tools' words in the tool bar's order, 6-9 texts naming none
    kPress,          // 2 floats
    kRelease,        // 2 floats; a COPY asks for an answer
    kReleasePointer, // 2 floats; a COPY asks for an answer
    kTypedLine,      // 4 int16
    kTypedRings,     // 3 int16
    kStepStrokes,
    kStepStyle,
    kSetPen, // strokes byte (mod 22), style int16, colour int16, width byte (mod 8, plus 1)
    kOpCount,
};

// The answer to a COPY's destination question: kind byte (mod 3: typed, closed, window gone), then
// x and y as int32.

// A float is a tag byte and four payload bytes. The tag, mod 3, says how to read the payload.
enum FloatTag : uint8_t {
    kNamed,  // one of kNamedFloats, by payload mod their number
    kPixels, // the low 16 bits as a whole int16, the next 8 as 256ths
    kBits,   // the payload's bits as a float
};

inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline constexpr float kNamedFloats[] = {
    std::numeric_limits<float>::quiet_NaN(),
    kInf,
    -kInf,
    std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max(),
    0.0f,
    -0.0f,
    std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::min(),
    1 << 20, // the rasteriser's coordinate limit, and just beyond it
    -(1 << 20),
    (1 << 20) + 1,
    -(1 << 20) - 1,
    1e30f,
    -1e30f,
    32767.5f,
    -32768.5f,
    2147483647.0f,
    -2147483648.0f,
    0.5f,
    -0.5f,
};

class Reader
{
public:
    Reader(const uint8_t *data, size_t size) : m_at(data), m_end(data + size) {}
    bool atEnd() const { return m_at == m_end; }

    template <class T>
    T value()
    {
        T v{};
        const size_t n = std::min(sizeof v, size_t(m_end - m_at));
        std::memcpy(&v, m_at, n);
        m_at += n;
        return v;
    }
    uint8_t byte() { return value<uint8_t>(); }

    float coordinate()
    {
        const uint8_t tag = byte();
        const uint32_t payload = value<uint32_t>();
        switch (tag % 3) {
        case kNamed:
            return kNamedFloats[payload % std::size(kNamedFloats)];
        case kPixels:
            return float(int16_t(payload & 0xffff)) + float((payload >> 16) & 0xff) / 256;
        default:
            return std::bit_cast<float>(payload);
        }
    }

private:
    const uint8_t *m_at;
    const uint8_t *m_end;
};

class Writer
{
public:
    std::string bytes;

    template <class T>
    void value(T v)
    {
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        bytes.append(raw, sizeof v);
    }
    void byte(uint8_t b) { value(b); }
    void op(Op o) { byte(o); }

    void named(uint32_t index)
    {
        byte(kNamed);
        value(index);
    }
    void pixels(int16_t whole, uint8_t fraction = 0)
    {
        byte(kPixels);
        value(uint32_t(uint16_t(whole)) | uint32_t(fraction) << 16);
    }
    void bits(float f)
    {
        byte(kBits);
        value(std::bit_cast<uint32_t>(f));
    }
};

} // namespace drawing_input
