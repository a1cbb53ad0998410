#include "surface/gif_first_frame.h"

#include <QIODevice>

#include <algorithm>

namespace velmora::detail {

namespace {

// One byte after another of a device that can seek, read a window at a time: -1 past its end.
class ByteWalk
{
public:
    explicit ByteWalk(QIODevice &device) : m_device(device) {}

    int at(qint64 i)
    {
        if (i < 0 || i >= m_device.size())
            return -1;
        if (i < m_start || i >= m_start + m_window.size()) {
            m_window.clear();
            if (!m_device.seek(i))
                return -1;
            m_start = i;
            m_window = m_device.read(kWindow);
            if (m_window.isEmpty())
                return -1;
        }
        return uchar(m_window[i - m_start]);
    }

private:
    static constexpr qint64 kWindow = 64 * 1024;
    QIODevice &m_device;
    QByteArray m_window;
    qint64 m_start = 0;
};

constexpr qint64 kScreenEnd = 13; // signature, version and logical screen descriptor

qint64 tableBytes(int flags)
{
    return qint64(3) << ((flags & 0x07) + 1);
}

// Where the walk from pos to the first frame stops: at the frame's image descriptor, after its
// separator; where the bytes end; or at a byte that begins no block, which the reader stops at.
struct FrameSearch {
    enum { Found, BytesEnded, NoFrame } result;
    qint64 pos = -1;
};

// The blocks before the first frame, taken as Qt's GIF reader takes them: the first sub-block of
// a graphic control or an application extension counts even when it is empty.
FrameSearch findFirstFrame(ByteWalk &walk, qint64 pos)
{
    for (;;) {
        const int introducer = walk.at(pos++);
        if (introducer == ',')
            return {FrameSearch::Found, pos};
        if (introducer < 0)
            return {FrameSearch::BytesEnded};
        if (introducer != '!')
            return {FrameSearch::NoFrame}; // the trailer, or a byte the reader stops at
        const int label = walk.at(pos++);
        if (label < 0)
            return {FrameSearch::BytesEnded};
        if (label == 0xf9 || label == 0xff) {
            const int first = walk.at(pos);
            if (first < 0)
                return {FrameSearch::BytesEnded};
            pos += first + 1;
        }
        for (int size; (size = walk.at(pos++)) != 0; pos += size)
            if (size < 0)
                return {FrameSearch::BytesEnded};
    }
}

} // namespace

bool firstFrameCutShort(QIODevice &gif)
{
    ByteWalk walk(gif);
    const int screenFlags = walk.at(10);
    if (screenFlags < 0)
        return true;
    const qint64 globalEnd = kScreenEnd + (screenFlags & 0x80 ? tableBytes(screenFlags) : 0);
    if (walk.at(globalEnd - 1) < 0)
        return true;
    const FrameSearch frame = findFirstFrame(walk, globalEnd);
    if (frame.result != FrameSearch::Found)
        return frame.result == FrameSearch::BytesEnded;
    const int frameFlags = walk.at(frame.pos + 8); // left, top, width and height come first
    if (frameFlags < 0)
        return true;
    // The frame's own table, the LZW code size, then the sub-blocks of its pixels up to the empty one.
    qint64 pos = frame.pos + 9 + (frameFlags & 0x80 ? tableBytes(frameFlags) : 0) + 1;
    if (walk.at(pos - 1) < 0)
        return true;
    for (int size; (size = walk.at(pos++)) != 0; pos += size)
        if (size < 0)
            return true;
    return false;
}

std::optional<QList<SplicedDevice::Piece>> firstFrameTableMadeGlobal(QIODevice &gif)
{
    ByteWalk walk(gif);
    const auto at = [&walk](qint64 i) { return walk.at(i); };
    const int screenFlags = at(10);
    if (screenFlags < 0 || !(screenFlags & 0x80))
        return {};
    const qint64 globalEnd = kScreenEnd + tableBytes(screenFlags);
    const FrameSearch frame = findFirstFrame(walk, globalEnd);
    if (frame.result != FrameSearch::Found)
        return {};
    const qint64 pos = frame.pos;
    const qint64 frameFlagsAt = pos + 8; // left, top, width and height come first
    const int frameFlags = at(frameFlagsAt);
    if (frameFlags < 0 || !(frameFlags & 0x80))
        return {};
    const qint64 localStart = frameFlagsAt + 1, localBytes = tableBytes(frameFlags);

    QByteArray screen;
    for (qint64 i = 0; i < kScreenEnd; ++i)
        screen += char(at(i));
    screen[10] = char((screenFlags & 0x70) | 0x80 | (frameFlags & 0x07)); // colour resolution kept
    for (qint64 i = localStart; i < localStart + localBytes; ++i)
        screen += char(std::max(at(i), 0)); // a table cut short is black where it is missing
    const qint64 restStart = std::min(localStart + localBytes, gif.size());
    return QList<SplicedDevice::Piece>{
        {screen},
        {{}, globalEnd, frameFlagsAt - globalEnd},
        {QByteArray(1, char(frameFlags & ~0x87))}, // interlacing kept
        {{}, restStart, gif.size() - restStart},
    };
}

} // namespace velmora::detail
