#include "core/journal.h"

#include "core/overloaded.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

namespace {

constexpr char kMagic[] = "VELMORAJ";
constexpr qsizetype kMagicBytes = 8;
constexpr qsizetype kHeaderBytes = kMagicBytes + 4;
constexpr qsizetype kFrameStartBytes = 1 + 4; // kind and payload length
constexpr qsizetype kChecksumBytes = 4;
constexpr qsizetype kRunBytes = qsizetype(DrawingDiff::kPackedRunBytes);
constexpr qsizetype kSpanBytes = 3 * 2;
constexpr qsizetype kPixelBytes = 4;
constexpr qsizetype kDrawingPixels = qsizetype(kSurfaceWidth) * kSurfaceHeight;
constexpr qsizetype kDrawingBytes = kDrawingPixels * kPixelBytes;
constexpr uint32_t kLargestName = 0xffff;
constexpr qsizetype kPointBytes = 2 * 2;
constexpr int kLargestPointCount = 0xff;
constexpr uint32_t kLargestPoints = 2 + kLargestPointCount * kPointBytes;
constexpr uint32_t kLargestPath = 64 * 1024;
constexpr uint32_t kPenBytes = 6;
// A Command record: the command's kind, the pen, the checksum of its change, then its values.
constexpr qsizetype kCommandStartBytes = 1 + kPenBytes + 4;
constexpr qsizetype kReleaseBytes = 1 + 4 + 4 + 2 * 2 + 2 * 4;
constexpr qsizetype kMergeBytes = 2 * 2 + 2 * 4 + 1 + 2 * 4 + 2 * 4;
constexpr qsizetype kTypedLineBytes = 4 * 2;
constexpr qsizetype kTypedRingsBytes = 3 * 2;
constexpr qsizetype kPenStepBytes = 1;

// The most bytes a payload of each kind can hold, so that no declared length is believed beyond
// it: a compressed picture; a name and a run for every pixel; a span for every row and every pixel
// once; a path. None for a kind this program does not know.
std::optional<uint32_t> payloadLimit(uint8_t kind)
{
    switch (JournalRecord(kind)) {
    case JournalRecord::Base:
        return uint32_t(compressBound(uLong(kDrawingBytes)));
    case JournalRecord::Step:
        return uint32_t(2 + kLargestName + kDrawingPixels * kRunBytes);
    case JournalRecord::NoStep:
        return uint32_t(kSurfaceHeight * kSpanBytes + kDrawingBytes);
    case JournalRecord::Undo:
    case JournalRecord::Redo:
        return 0;
    case JournalRecord::Saved:
        return kLargestPath;
    case JournalRecord::Pen:
        return kPenBytes;
    case JournalRecord::Command:
        return uint32_t(kCommandStartBytes) + kLargestPath;
    case JournalRecord::PointedStep:
        return uint32_t(2 + kLargestName + kLargestPoints + kDrawingPixels * kRunBytes);
    }
    return std::nullopt;
}

// The largest payload of any kind, to walk past records that are no longer read.
constexpr uint32_t kLargestPayload = uint32_t(2 + kLargestName + kLargestPoints + kDrawingPixels * kRunBytes);

QByteArray noStepPayload(const TouchedRows &touched, const QImage &drawing);

// zlib's CRC-32, by libdeflate: several times faster, and a journal of 1,000 steps is 3.5 MiB.
uint32_t checksum(const char *bytes, qsizetype size)
{
    return libdeflate_crc32(0, bytes, std::size_t(size));
}

class Writer
{
public:
    QByteArray bytes;
    void u8(int v) { bytes.append(char(v)); }
    void u16(int v) { put(uint16_t(v)); }
    void u32(uint32_t v) { put(v); }
    void i32(int32_t v) { put(v); }
    // A float as its bits, so that it reads back exactly, NaNs and signed zeros too.
    void f32(float v) { put(std::bit_cast<uint32_t>(v)); }
    void pen(const CommandPen &pen)
    {
        for (const uint8_t value : {pen.strokes, pen.style, pen.colour, pen.width, pen.dashStyle, pen.mode})
            u8(value);
    }

private:
    // Each value in one append, not byte by byte: a step of 371 runs is 1,484 of them.
    template <class T>
    void put(T v)
    {
        char le[sizeof(T)];
        qToLittleEndian(v, le);
        bytes.append(le, qsizetype(sizeof(T)));
    }
};

QByteArray record(JournalRecord kind, const QByteArray &payload)
{
    Writer w;
    w.u8(int(kind));
    w.u32(uint32_t(payload.size()));
    w.bytes += payload;
    w.u32(checksum(w.bytes.constData(), w.bytes.size()));
    return w.bytes;
}

// Reads a payload, which has been checked to hold what is asked of it before it is asked.
class Cursor
{
public:
    explicit Cursor(QByteArrayView bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.size()) {}
    qsizetype left() const { return m_end - m_at; }
    uint8_t u8() { return uint8_t(*take(1)); }
    uint16_t u16() { return qFromLittleEndian<uint16_t>(take(2)); }
    int16_t i16() { return qFromLittleEndian<int16_t>(take(2)); }
    uint32_t u32() { return qFromLittleEndian<uint32_t>(take(4)); }
    int32_t i32() { return qFromLittleEndian<int32_t>(take(4)); }
    float f32() { return std::bit_cast<float>(u32()); }
    const char *take(qsizetype size)
    {
        Q_ASSERT(size <= left());
        return std::exchange(m_at, m_at + size);
    }

private:
    const char *m_at, *m_end;
};

// A step's name costs the history a heap block, unless it is a literal: the names the main window
// gives as literals are taken as those literals again, so that a step made again costs what it did
// and the budget drops the same steps. The tools' words are made at run time, there as here.
QString stepName(const char *utf8, qsizetype size)
{
    static const QString kLiterals[] = {QStringLiteral("INPUT LINE"), QStringLiteral("INPUT CIRCLE"),
                                        QStringLiteral("open"), QStringLiteral("paste")};
    const QString name = QString::fromUtf8(utf8, size);
    for (const QString &literal : kLiterals)
        if (name == literal)
            return literal;
    return name;
}

QString changesSoFar(int changes)
{
    if (changes == 0)
        return QCoreApplication::translate("velmora::Journal", "Before any change");
    return changes == 1 ? QCoreApplication::translate("velmora::Journal", "After 1 change")
                        : QCoreApplication::translate("velmora::Journal", "After %1 changes").arg(changes);
}

QString recordsLost(int lost)
{
    return lost == 1 ? QCoreApplication::translate("velmora::Journal", "1 record is lost")
                     : QCoreApplication::translate("velmora::Journal", "%1 records are lost").arg(lost);
}

class JournalReader
{
public:
    JournalReader(QIODevice &device, Surface &surface, DrawingHistory &history)
        : m_device(device), m_surface(surface), m_history(history)
    {
    }
    JournalRead read();

private:
    // Each makes the change of a record whose frame and checksum were right; returns why it
    // could not, or nothing when it did.
    QString replay(JournalRecord kind, QByteArrayView payload);
    QString replayBase(QByteArrayView payload);
    QString replayStep(QByteArrayView payload, bool pointed);
    QString replayNoStep(QByteArrayView payload);
    QString replayPen(QByteArrayView payload);
    QString replayCommand(QByteArrayView payload);
    bool skipped(uint32_t length);
    int recordsAfter();
    void stop(const QString &reason, int lost);

    QIODevice &m_device;
    Surface &m_surface;
    DrawingHistory &m_history;
    // The pen settings and typed values the commands are performed with and store into, and the
    // block a COPY release took.
    DrawSettings m_settings;
    std::optional<CapturedBlock> m_captured;
    // Steps of runs are made again onto the drawing alone, while a replay lives; it ends before a
    // command is performed, which takes its difference against the state it brings up to the
    // drawing, and as the reader goes, however far the reading got.
    std::optional<DrawingHistory::Replay> m_replay;
    JournalRead m_read;
    QByteArray m_record; // the record being read, its room kept for the next
};

JournalRead JournalReader::read()
{
    m_read.problem = journalHeaderProblem(m_device);
    if (!m_read.problem.isEmpty())
        return m_read;
    for (;;) {
        // Each record into the same bytes: a journal is thousands of them.
        m_record.resize(kFrameStartBytes);
        const qint64 started = m_device.read(m_record.data(), kFrameStartBytes);
        if (started <= 0)
            return m_read;
        if (started < kFrameStartBytes) {
            stop(QCoreApplication::translate("velmora::Journal", "the journal is cut short"), 1);
            return m_read;
        }
        const uint8_t kind = uint8_t(m_record[0]);
        const uint32_t length = qFromLittleEndian<uint32_t>(m_record.constData() + 1);
        const std::optional<uint32_t> limit = payloadLimit(kind);
        if (!limit || length > *limit) {
            stop(limit ? QCoreApplication::translate("velmora::Journal",
                                                     "a record's length, %1 bytes, is more than one of its kind holds")
                             .arg(length)
                       : QCoreApplication::translate("velmora::Journal",
                                                     "a record is of a kind this program does not know (%1)")
                             .arg(kind),
                 skipped(length) ? 1 + recordsAfter() : 1);
            return m_read;
        }
        const qsizetype rest = qsizetype(length) + kChecksumBytes;
        m_record.resize(kFrameStartBytes + rest);
        if (m_device.read(m_record.data() + kFrameStartBytes, rest) < rest) {
            stop(QCoreApplication::translate("velmora::Journal", "the journal is cut short"), 1);
            return m_read;
        }
        const qsizetype checked = kFrameStartBytes + length;
        const char *bytes = m_record.constData();
        if (checksum(bytes, checked) != qFromLittleEndian<uint32_t>(bytes + checked)) {
            stop(QCoreApplication::translate("velmora::Journal", "a record's checksum does not match"),
                 1 + recordsAfter());
            return m_read;
        }
        const QByteArrayView payload(bytes + kFrameStartBytes, qsizetype(length));
        if (const QString reason = replay(JournalRecord(kind), payload); !reason.isEmpty()) {
            stop(reason, 1 + recordsAfter());
            return m_read;
        }
    }
}

void JournalReader::stop(const QString &reason, int lost)
{
    m_read.lost = lost;
    m_read.problem = QCoreApplication::translate("velmora::Journal", "%1, %2; %3.")
                         .arg(changesSoFar(m_read.changes), reason, recordsLost(lost));
}

// Whether the payload of length bytes and the checksum of a record that is not read were there,
// and are passed; never when the length is more than any record holds.
bool JournalReader::skipped(uint32_t length)
{
    return length <= kLargestPayload && m_device.skip(length + kChecksumBytes) == length + kChecksumBytes;
}

// The records after one that ended the reading, walked by their declared lengths and not read: a
// piece cut short, or one that declares more than any record holds, counts as one, and so does all
// that follows it.
int JournalReader::recordsAfter()
{
    for (int records = 0;; ++records) {
        const QByteArray start = m_device.read(kFrameStartBytes);
        if (start.isEmpty())
            return records;
        if (start.size() < kFrameStartBytes || !skipped(qFromLittleEndian<uint32_t>(start.constData() + 1)))
            return records + 1;
    }
}

QString JournalReader::replay(JournalRecord kind, QByteArrayView payload)
{
    switch (kind) {
    case JournalRecord::Base:
        return replayBase(payload);
    case JournalRecord::Step:
    case JournalRecord::PointedStep:
        if (QString reason = replayStep(payload, kind == JournalRecord::PointedStep); !reason.isEmpty())
            return reason;
        ++m_read.changes;
        return {};
    case JournalRecord::NoStep:
        if (QString reason = replayNoStep(payload); !reason.isEmpty())
            return reason;
        ++m_read.changes;
        return {};
    case JournalRecord::Undo:
    case JournalRecord::Redo: {
        const bool undo = kind == JournalRecord::Undo;
        if (undo ? !m_history.canUndo() : !m_history.canRedo())
            return undo ? QCoreApplication::translate("velmora::Journal", "an undo comes with nothing to undo")
                        : QCoreApplication::translate("velmora::Journal", "a redo comes with nothing to redo");
        // Shown to nobody: the turn ends at once.
        const Surface::Turn turn = undo ? m_history.undo() : m_history.redo();
        ++m_read.changes;
        return {};
    }
    case JournalRecord::Saved:
        m_read.savePath = QString::fromUtf8(payload.data(), payload.size());
        m_history.setSaved();
        return {};
    case JournalRecord::Pen:
        return replayPen(payload);
    case JournalRecord::Command:
        if (QString reason = replayCommand(payload); !reason.isEmpty())
            return reason;
        ++m_read.changes;
        return {};
    }
    Q_UNREACHABLE();
}

QString JournalReader::replayBase(QByteArrayView payload)
{
    QImage drawing(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    Q_ASSERT(drawing.sizeInBytes() == kDrawingBytes);
    // zlib's stream, by libdeflate: a white drawing is long repeats, which zlib copies byte by byte.
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater)
        return QCoreApplication::translate("velmora::Journal",
                                           "there is no memory to read the drawing a record starts from");
    std::size_t used = 0, size = 0;
    const libdeflate_result result =
        libdeflate_zlib_decompress_ex(inflater.get(), payload.data(), std::size_t(payload.size()), drawing.bits(),
                                      std::size_t(kDrawingBytes), &used, &size);
    if (result != LIBDEFLATE_SUCCESS || size != std::size_t(kDrawingBytes) || used != std::size_t(payload.size()))
        return QCoreApplication::translate("velmora::Journal",
                                           "the drawing a record starts from is damaged or not of the drawing's size");
    for (int y = 0; y < kSurfaceHeight; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(drawing.scanLine(y));
        for (int x = 0; x < kSurfaceWidth; ++x)
            row[x] = qFromLittleEndian(row[x]);
    }
    TouchedRows all(kSurfaceHeight);
    all.addRect(m_surface.rect());
    m_surface.writePixels(all, drawing);
    m_history.startAgain();
    return {};
}

QString JournalReader::replayStep(QByteArrayView payload, bool pointed)
{
    Cursor in(payload);
    const uint16_t nameBytes = in.left() < 2 ? 0 : in.u16();
    if (in.left() < nameBytes)
        return QCoreApplication::translate("velmora::Journal", "a step's name runs past its record");
    const char *name = in.take(nameBytes);
    StepPoints points;
    if (pointed) {
        if (in.left() < 2)
            return QCoreApplication::translate("velmora::Journal", "a step's points run past its record");
        const uint8_t hides = uint8_t(*in.take(1)), count = uint8_t(*in.take(1));
        if (hides > 1)
            return QCoreApplication::translate("velmora::Journal", "a step's points are not of the drawing");
        if (in.left() < count * kPointBytes)
            return QCoreApplication::translate("velmora::Journal", "a step's points run past its record");
        points.hidesEarlier = hides == 1;
        points.points.reserve(count);
        for (int i = 0; i < count; ++i) {
            const int x = in.u16(), y = in.u16();
            if (x >= kSurfaceWidth || y >= kSurfaceHeight)
                return QCoreApplication::translate("velmora::Journal", "a step's points are not of the drawing");
            points.points.push_back(QPoint(x, y));
        }
    }
    if (in.left() % kRunBytes != 0)
        return QCoreApplication::translate("velmora::Journal", "a step's difference is no whole number of runs");
    // A step of no runs is one whose pixels changes that were no step all took back: it turns
    // nothing, and is still there to undo.
    const std::size_t runs = std::size_t(in.left() / kRunBytes);
    std::optional<DrawingDiff> diff =
        runs == 0 ? DrawingDiff() : DrawingDiff::fromPackedRuns(in.take(in.left()), runs, m_surface.rect().size());
    if (!diff)
        return QCoreApplication::translate("velmora::Journal", "a step's difference does not fit the drawing");
    if (!m_replay)
        m_replay.emplace(m_history.replay());
    m_replay->step(stepName(name, nameBytes), std::move(*diff), std::move(points));
    return {};
}

QString JournalReader::replayNoStep(QByteArrayView payload)
{
    Cursor in(payload);
    TouchedRows rows(kSurfaceHeight);
    QImage pixels; // made for the first span only: a pen step touches few rows, but many a time
    for (int lastY = -1; in.left() > 0;) {
        if (in.left() < kSpanBytes)
            return QCoreApplication::translate("velmora::Journal", "a change's pixels do not fit the drawing");
        const int y = in.u16(), left = in.u16(), count = in.u16();
        if (y <= lastY || y >= kSurfaceHeight || count == 0 || left + count > kSurfaceWidth ||
            in.left() < count * kPixelBytes)
            return QCoreApplication::translate("velmora::Journal", "a change's pixels do not fit the drawing");
        if (pixels.isNull())
            pixels = QImage(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
        QRgb *row = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        for (int x = left; x < left + count; ++x)
            row[x] = in.u32();
        rows.add(y, left, left + count - 1);
        lastY = y;
    }
    if (!rows.isEmpty())
        m_surface.writePixels(rows, pixels);
    m_history.takeChangeAsNoStep();
    return {};
}

// The pen of a record's kPenBytes bytes, if it is one the program draws with: 1, 6, 11, 16 or 21
// strokes, five styles and colours, the spin button can step to, a line of some width, one of the
// five dash styles, drawn in the copy mode.
std::optional<CommandPen> readPen(const char *bytes)
{
    const auto byte = [&](int i) { return uint8_t(bytes[i]); };
    const CommandPen pen{byte(0), byte(1), byte(2), byte(3), byte(4), byte(5)};
    const auto preset = [](int value) { return value >= kSolid && value <= kDashDotDot; };
    if (pen.strokes < 1 || pen.strokes > 21 || (pen.strokes - 1) % 5 != 0 || !preset(pen.style) ||
        !preset(pen.colour) || pen.width < 1 || !preset(pen.dashStyle) || pen.mode != kCopyPen)
        return std::nullopt;
    return pen;
}

QString JournalReader::replayPen(QByteArrayView payload)
{
    const std::optional<CommandPen> pen =
        payload.size() == qsizetype(kPenBytes) ? readPen(payload.data()) : std::nullopt;
    if (!pen)
        return QCoreApplication::translate("velmora::Journal", "a pen is none the program draws with");
    m_read.pen = pen;
    return {};
}

// The command of a Command record's kind and values, if they are those of one; a path any bytes.
// For a merge, destination is the one it used.
std::optional<Command> readCommand(uint8_t kind, Cursor &in, QPoint &destination)
{
    const auto fits = [&](qsizetype bytes) { return in.left() == bytes; };
    switch (JournalCommand(kind)) {
    case JournalCommand::Release: {
        if (!fits(kReleaseBytes))
            return std::nullopt;
        ToolRelease release;
        const uint8_t tool = in.u8();
        if (tool >= kTools.size())
            return std::nullopt;
        release.tool = Tool(tool);
        release.button = Qt::MouseButtons::fromInt(int(in.u32()));
        release.modifiers = Qt::KeyboardModifiers::fromInt(int(in.u32()));
        release.pressX = in.i16();
        release.pressY = in.i16();
        release.x = in.f32();
        release.y = in.f32();
        return release;
    }
    case JournalCommand::Merge: {
        if (!fits(kMergeBytes))
            return std::nullopt;
        BlockMerge merge;
        merge.pressX = in.i16();
        merge.pressY = in.i16();
        merge.dx = in.f32();
        merge.dy = in.f32();
        const uint8_t answer = in.u8();
        if (answer > DestinationAnswer::Closed)
            return std::nullopt;
        merge.answer.kind = DestinationAnswer::Kind(answer);
        merge.answer.x = in.i32();
        merge.answer.y = in.i32();
        const int32_t x = in.i32(), y = in.i32();
        destination = {x, y};
        return merge;
    }
    case JournalCommand::TypedLine: {
        if (!fits(kTypedLineBytes))
            return std::nullopt;
        TypedLine line;
        line.x1 = in.i16();
        line.y1 = in.i16();
        line.x2 = in.i16();
        line.y2 = in.i16();
        return line;
    }
    case JournalCommand::TypedRings: {
        if (!fits(kTypedRingsBytes))
            return std::nullopt;
        TypedRings rings;
        rings.x = in.i16();
        rings.y = in.i16();
        rings.r = in.i16();
        return rings;
    }
    case JournalCommand::PenStep: {
        if (!fits(kPenStepBytes))
            return std::nullopt;
        const uint8_t step = in.u8();
        if (step > PenStep::Style)
            return std::nullopt;
        return PenStep{PenStep::Kind(step)};
    }
    case JournalCommand::Save: {
        const qsizetype bytes = in.left();
        return SaveFile{QString::fromUtf8(in.take(bytes), bytes)};
    }
    }
    return std::nullopt;
}

QString JournalReader::replayCommand(QByteArrayView payload)
{
    Cursor in(payload);
    std::optional<Command> command;
    std::optional<CommandPen> pen;
    uint32_t changed = 0;
    QPoint destination;
    if (in.left() >= kCommandStartBytes) {
        const uint8_t kind = in.u8();
        pen = readPen(in.take(kPenBytes));
        changed = in.u32();
        command = readCommand(kind, in, destination);
    }
    if (!command)
        return QCoreApplication::translate("velmora::Journal", "a command is none the program performs");
    if (!pen)
        return QCoreApplication::translate("velmora::Journal", "a pen is none the program draws with");
    // Performed on the drawing as the records before left it, the state its difference is taken
    // against brought up to it first, with the pen and the destination it was performed with.
    m_replay.reset();
    setPen(*pen, m_settings, m_surface.pen());
    m_settings.CopyX = destination.x();
    m_settings.CopyY = destination.y();
    const Change change = performCommand(*command, {m_surface, m_settings, m_captured, std::nullopt});
    const QString differs = QCoreApplication::translate(
        "velmora::Journal", "a command performed again does not change the drawing as the journal says");
    if (std::holds_alternative<PenStep>(*command) || std::holds_alternative<SaveFile>(*command)) {
        if (pixelsChecksum(m_surface.touchedRows(), m_surface.image()) != changed) {
            m_history.discardChange();
            return differs;
        }
        m_history.takeChangeAsNoStep();
        return {};
    }
    std::optional<StepCommand> again;
    if (change.repeatable)
        again = stepCommandOf(*command, *pen, m_settings);
    if (!m_history.recordStep(commandName(*command), change.points, std::move(again),
                              [&](const DrawingDiff &diff) { return runsChecksum(diff) == changed; }))
        return differs;
    if (std::holds_alternative<BlockMerge>(*command))
        m_read.copyDestination = QPoint(m_settings.CopyX, m_settings.CopyY);
    return {};
}

} // namespace

QString journalHeaderProblem(QIODevice &device)
{
    const QByteArray header = device.read(kHeaderBytes);
    const qsizetype magic = std::min(header.size(), kMagicBytes);
    if (std::memcmp(header.constData(), kMagic, std::size_t(magic)) != 0)
        return QCoreApplication::translate("velmora::Journal",
                                           "The file is no journal of this program; nothing could be restored.");
    if (header.size() < kHeaderBytes)
        return QCoreApplication::translate("velmora::Journal",
                                           "The journal is cut short in its header; nothing could be restored.");
    const uint32_t version = qFromLittleEndian<uint32_t>(header.constData() + kMagicBytes);
    if (version > kJournalVersion)
        return QCoreApplication::translate(
                   "velmora::Journal", "The journal is from a newer version of the program (its format is version %1); "
                                       "nothing could be restored.")
            .arg(version);
    if (version < kOldestJournalVersion)
        return QCoreApplication::translate(
                   "velmora::Journal", "The journal's format, version %1, is none this program knows; nothing could be "
                                       "restored.")
            .arg(version);
    return {};
}

QByteArray journalHeader()
{
    Writer w;
    w.bytes = QByteArray(kMagic, kMagicBytes);
    w.u32(kJournalVersion);
    return w.bytes;
}

QByteArray baseRecord(const QImage &drawing)
{
    Q_ASSERT(drawing.size() == QSize(kSurfaceWidth, kSurfaceHeight) && drawing.depth() == 32);
    // Compressed a row at a time, so that the drawing's pixels are not copied whole once more; the
    // stream is the one compress() makes of all the rows at once.
    z_stream stream{};
    int result = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    // Only a lack of memory fails, here and below, with room enough for the output given.
    Q_ASSERT(result == Z_OK);
    QByteArray compressed(qsizetype(compressBound(uLong(kDrawingBytes))), Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    std::array<uchar, kSurfaceWidth * kPixelBytes> row; // little-endian, whatever the processor's order
    for (int y = 0; y < kSurfaceHeight; ++y) {
        const QRgb *pixels = reinterpret_cast<const QRgb *>(drawing.constScanLine(y));
        for (int x = 0; x < kSurfaceWidth; ++x)
            qToLittleEndian(pixels[x], row.data() + x * kPixelBytes);
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
        result = deflate(&stream, y + 1 < kSurfaceHeight ? Z_NO_FLUSH : Z_FINISH);
        Q_ASSERT(stream.avail_in == 0);
    }
    Q_ASSERT(result == Z_STREAM_END);
    Q_UNUSED(result);
    compressed.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return record(JournalRecord::Base, compressed);
}

QByteArray stepRecord(const QString &name, const DrawingDiff &diff, const StepPoints &points)
{
    const QByteArray utf8 = name.toUtf8();
    Q_ASSERT(utf8.size() <= qsizetype(kLargestName)); // names are the program's own words
    const bool pointed = !points.isEmpty();
    const qsizetype runsBytes = qsizetype(diff.runs().size()) * kRunBytes;
    const qsizetype payload = 2 + utf8.size() + (pointed ? 2 + 4 * qsizetype(points.points.size()) : 0) + runsBytes;
    // Written once into bytes sized once, the record around the payload: a step is often hundreds
    // of runs, and the record is made on every stroke.
    Writer w;
    w.bytes.reserve(1 + 4 + payload + 4);
    w.u8(int(pointed ? JournalRecord::PointedStep : JournalRecord::Step));
    w.u32(uint32_t(payload));
    w.u16(int(utf8.size()));
    w.bytes += utf8;
    if (pointed) {
        // A change offers a few points, each inside the drawing.
        Q_ASSERT(points.points.size() <= std::size_t(kLargestPointCount));
        w.u8(points.hidesEarlier ? 1 : 0);
        w.u8(int(points.points.size()));
        for (const QPoint &at : points.points) {
            Q_ASSERT(at.x() >= 0 && at.x() < kSurfaceWidth && at.y() >= 0 && at.y() < kSurfaceHeight);
            w.u16(at.x());
            w.u16(at.y());
        }
    }
    const qsizetype start = w.bytes.size();
    w.bytes.resize(start + runsBytes);
    diff.packRuns(w.bytes.data() + start);
    Q_ASSERT(w.bytes.size() == 1 + 4 + payload);
    w.u32(checksum(w.bytes.constData(), w.bytes.size()));
    return w.bytes;
}

QByteArray noStepRecord(const TouchedRows &touched, const QImage &drawing)
{
    return record(JournalRecord::NoStep, noStepPayload(touched, drawing));
}

namespace {

QByteArray noStepPayload(const TouchedRows &touched, const QImage &drawing)
{
    Q_ASSERT(drawing.size() == QSize(kSurfaceWidth, kSurfaceHeight) && drawing.depth() == 32);
    Writer w;
    for (int y = touched.top(); y <= touched.bottom(); ++y) {
        const int left = touched.left(y), right = touched.right(y);
        if (left > right)
            continue;
        w.u16(y);
        w.u16(left);
        w.u16(right - left + 1);
        const QRgb *row = reinterpret_cast<const QRgb *>(drawing.constScanLine(y));
        for (int x = left; x <= right; ++x)
            w.u32(row[x]);
    }
    return w.bytes;
}

} // namespace

QByteArray turnRecord(bool undo)
{
    return record(undo ? JournalRecord::Undo : JournalRecord::Redo, {});
}

QByteArray savedRecord(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    Q_ASSERT(utf8.size() <= qsizetype(kLargestPath)); // a path of the system is far shorter
    return record(JournalRecord::Saved, utf8);
}

QByteArray penRecord(const CommandPen &pen)
{
    Writer w;
    w.pen(pen);
    return record(JournalRecord::Pen, w.bytes);
}

QByteArray commandRecord(const Command &command, const CommandPen &pen, QPoint destination, uint32_t changed)
{
    Writer values;
    const JournalCommand kind = std::visit(
        Overloaded{
            [&](const ToolRelease &release) {
                values.u8(int(release.tool));
                values.u32(uint32_t(release.button.toInt()));
                values.u32(uint32_t(release.modifiers.toInt()));
                values.u16(release.pressX);
                values.u16(release.pressY);
                values.f32(release.x);
                values.f32(release.y);
                return JournalCommand::Release;
            },
            [&](const BlockMerge &merge) {
                values.u16(merge.pressX);
                values.u16(merge.pressY);
                values.f32(merge.dx);
                values.f32(merge.dy);
                values.u8(merge.answer.kind);
                values.i32(merge.answer.x);
                values.i32(merge.answer.y);
                values.i32(destination.x());
                values.i32(destination.y());
                return JournalCommand::Merge;
            },
            [&](const TypedLine &line) {
                for (const int16_t v : {line.x1, line.y1, line.x2, line.y2})
                    values.u16(v);
                return JournalCommand::TypedLine;
            },
            [&](const TypedRings &rings) {
                for (const int16_t v : {rings.x, rings.y, rings.r})
                    values.u16(v);
                return JournalCommand::TypedRings;
            },
            [&](const PenStep &step) {
                values.u8(step.kind);
                return JournalCommand::PenStep;
            },
            [&](const SaveFile &save) {
                values.bytes = save.path.toUtf8();
                Q_ASSERT(values.bytes.size() <= qsizetype(kLargestPath)); // a path of the system is far shorter
                return JournalCommand::Save;
            },
            // Performed again from no journal: recorded by what they changed.
            [](const OpenFile &) -> JournalCommand { Q_UNREACHABLE(); },
            [](const PastePicture &) -> JournalCommand { Q_UNREACHABLE(); },
        },
        command);
    Writer w;
    w.bytes.reserve(kCommandStartBytes + values.bytes.size());
    w.u8(int(kind));
    w.pen(pen);
    w.u32(changed);
    w.bytes += values.bytes;
    return record(JournalRecord::Command, w.bytes);
}

uint32_t runsChecksum(const DrawingDiff &diff)
{
    // Packed as a Step holds them, by the same function: a stroke is one run a row, a few KB.
    std::vector<char> packed(diff.runs().size() * std::size_t(kRunBytes));
    diff.packRuns(packed.data());
    return checksum(packed.data(), qsizetype(packed.size()));
}

uint32_t pixelsChecksum(const TouchedRows &touched, const QImage &drawing)
{
    const QByteArray pixels = noStepPayload(touched, drawing);
    return checksum(pixels.constData(), pixels.size());
}

JournalRead readJournal(QIODevice &device, Surface &surface, DrawingHistory &history)
{
    return JournalReader(device, surface, history).read();
}

QByteArray journalOfHistory(const Surface &surface, const DrawingHistory &history, const QString &savePath,
                            const std::optional<CommandPen> &pen)
{
    // The drawing before every step: the drawing as it is, each step done turned back. It shares
    // the drawing's pixels until the first step turns it back.
    QImage start = surface.image();
    for (int i = history.index() - 1; i >= 0; --i)
        history.stepDifference(i).applyTo(start);
    QByteArray bytes = journalHeader() + baseRecord(start);
    if (pen)
        bytes += penRecord(*pen);
    for (int i = 0; i < history.count(); ++i) {
        const DrawingDiff &diff = history.stepDifference(i);
        if (const StepCommand *command = history.stepCommand(i))
            bytes +=
                commandRecord(commandOf(*command), command->pen, {command->copyX, command->copyY}, runsChecksum(diff));
        else
            bytes += stepRecord(history.stepName(i), diff, history.stepPoints(i));
    }
    for (int i = history.count(); i > history.index(); --i)
        bytes += turnRecord(true);
    if (!savePath.isEmpty())
        bytes += savedRecord(savePath);
    return bytes;
}

} // namespace velmora
