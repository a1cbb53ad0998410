/*
 * Holds the difference between two states of a drawing as horizontal runs of pixels that share one
 * XOR value. A diff is taken by comparing two images within the touched rows, or read back from
 * packed bytes, and XORing its runs into an image turns either state into the other. The runs stay
 * sorted by row, then by column, without overlap. The bounding rectangle and the row search in
 * strip both rest on that order.
 */
#include "surface/drawing_diff.h"

#include <QRgb>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>

namespace velmora {

DrawingDiff DrawingDiff::take(QImage &earlier, const QImage &image, const TouchedRows &rows)
{
    DrawingDiff diff;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const int left = rows.left(y), right = rows.right(y);
        if (left > right)
            continue;
        const QRgb *now = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb *before = reinterpret_cast<QRgb *>(earlier.scanLine(y));
        for (int x = left; x <= right;) {
            // Pixels join a run by equal XOR, not equal colour: XORs 0, 5, 5, 7 from x = 10 give a
            // run of 2 at 11 and a run of 1 at 13.
            const uint32_t bits = now[x] ^ before[x];
            int end = x + 1;
            while (end <= right && (now[end] ^ before[end]) == bits)
                ++end;
            if (bits != 0)
                diff.m_runs.push_back({uint16_t(x), uint16_t(y), uint16_t(end - x), bits});
            x = end;
        }
        // Only after the row is compared does earlier take over its new pixels, so that the next
        // diff starts from this state.
        std::memcpy(before + left, now + left, std::size_t(right - left + 1) * sizeof(QRgb));
    }
    diff.m_runs.shrink_to_fit();
    diff.boundRuns();
    return diff;
}

// The caller must supply count whole packed runs, as no byte length is passed to check against. An
// empty, zero-bit, out-of-bounds or misordered run rejects the whole input.
std::optional<DrawingDiff> DrawingDiff::fromPackedRuns(const char *bytes, std::size_t count, QSize size)
{
    // Read and checked in one pass, straight into the runs kept: a journal read back brings a
    // thousand steps of runs.
    const int width = size.width(), height = size.height();
    int y = -1, nextX = 0; // where the next run may start at the earliest
    int left = INT_MAX, right = INT_MIN;
    DrawingDiff diff;
    diff.m_runs.reserve(count); // not filled first: each run is written once, as it is read
    for (const char *const end = bytes + count * kPackedRunBytes; bytes != end; bytes += kPackedRunBytes) {
        const Run run{qFromLittleEndian<uint16_t>(bytes), qFromLittleEndian<uint16_t>(bytes + 2),
                      qFromLittleEndian<uint16_t>(bytes + 4), qFromLittleEndian<uint32_t>(bytes + 6)};
        // Added as int, so two 16-bit values cannot wrap round and slip under width.
        const int past = run.x + run.count;
        if (run.count == 0 || run.bits == 0 || run.y >= height || past > width)
            return std::nullopt;
        if (run.y != y) {
            if (run.y < y)
                return std::nullopt;
            y = run.y;
            nextX = 0;
        }
        // Touching runs pass, overlapping ones do not: after x = 4 with count 3, the next may
        // start at 7 but not at 6. An overlap would XOR a pixel twice.
        if (run.x < nextX)
            return std::nullopt;
        nextX = past;
        left = std::min<int>(left, run.x);
        right = std::max(right, past - 1);
        diff.m_runs.push_back(run);
    }
    if (!diff.m_runs.empty())
        diff.m_rect = QRect(QPoint(left, diff.m_runs.front().y), QPoint(right, diff.m_runs.back().y));
    return diff;
}

// The caller provides kPackedRunBytes for each run. Writing field by field keeps struct padding
// and the machine's byte order out of the result.
void DrawingDiff::packRuns(char *to) const
{
    for (const Run &run : m_runs) {
        qToLittleEndian(run.x, to);
        qToLittleEndian(run.y, to + 2);
        qToLittleEndian(run.count, to + 4);
        qToLittleEndian(run.bits, to + 6);
        to += kPackedRunBytes;
    }
}

void DrawingDiff::boundRuns()
{
    m_rect = QRect();
    if (m_runs.empty())
        return;
    int left = INT_MAX, right = INT_MIN;
    for (const Run &run : m_runs) {
        left = std::min<int>(left, run.x);
        right = std::max<int>(right, run.x + run.count - 1);
    }
    m_rect = QRect(QPoint(left, m_runs.front().y), QPoint(right, m_runs.back().y));
}

bool DrawingDiff::strip(const TouchedRows &rows)
{
    // An empty diff has a null rectangle, which intersects nothing, so it leaves here.
    if (!m_rect.intersects(rows.bounds()))
        return false;
    // Only the runs of the rows both cover are looked at, found by their row.
    const auto aboveRow = [](const Run &run, int y) { return run.y < y; };
    const auto first = std::lower_bound(m_runs.begin(), m_runs.end(), std::max(m_rect.top(), rows.top()), aboveRow);
    const auto last = std::lower_bound(first, m_runs.end(), std::min(m_rect.bottom(), rows.bottom()) + 1, aboveRow);
    std::vector<Run> kept; // of those runs, what lies outside rows
    bool stripped = false;
    for (auto run = first; run != last; ++run) {
        const int left = rows.left(run->y), right = rows.right(run->y);
        const int end = run->x + run->count - 1;
        if (end < left || run->x > right) { // also when the row was not touched: left > right
            kept.push_back(*run);
            continue;
        }
        stripped = true;
        // A run over columns 10 to 19 with 13 to 15 touched leaves 3 pixels at 10 and 4 at 16,
        // added left to right to keep the order.
        if (run->x < left)
            kept.push_back({run->x, run->y, uint16_t(left - run->x), run->bits});
        if (end > right)
            kept.push_back({uint16_t(right + 1), run->y, uint16_t(end - right), run->bits});
    }
    if (!stripped)
        return false;
    // Built apart from m_runs, since first and last still point into it.
    std::vector<Run> runs;
    runs.reserve(std::size_t(first - m_runs.begin()) + kept.size() + std::size_t(m_runs.end() - last));
    runs.insert(runs.end(), m_runs.begin(), first);
    runs.insert(runs.end(), kept.begin(), kept.end());
    runs.insert(runs.end(), last, m_runs.end());
    m_runs = std::move(runs);
    boundRuns();
    return true;
}

void DrawingDiff::applyTo(QImage &image) const
{
    // The image's bits once, not a row at a time: each scanLine() checks whether the image is shared.
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const Run &run : m_runs) {
        QRgb *row = reinterpret_cast<QRgb *>(bits + run.y * stride) + run.x;
        for (int i = 0; i < run.count; ++i)
            row[i] ^= run.bits;
    }
}

// The end column is inclusive: a run of 3 at x = 4 adds 4 to 6.
void DrawingDiff::addTo(TouchedRows &rows) const
{
    for (const Run &run : m_runs)
        rows.add(run.y, run.x, run.x + run.count - 1);
}

} // namespace velmora
