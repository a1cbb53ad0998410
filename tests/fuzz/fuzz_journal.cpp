// Reads the input as a journal into a new drawing and history, twice: as it is, and with the
// checksum of every record it holds made right, so that what a record says is read too and not
// only refused for its checksum. Either way the reading must end, and what it restored must be a
// history that works: within its budget, undone all the way back and redone all the way on, back
// to the drawing as restored, its steps offering points inside the drawing only. A journal that
// lost records must say so. Memory is watched by libFuzzer's -malloc_limit_mb: no length the input
// declares may be allocated unchecked.

#include "core/history.h"
#include "core/journal.h"
#include "surface/surface.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

// Small, so that the steps of one input reach it and the oldest are dropped.
constexpr std::size_t kBudget = 32 * 1024;
constexpr qsizetype kHeaderBytes = 12;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The journal with each record's checksum made right, as far as its records' lengths lead.
QByteArray withChecksumsMended(QByteArray journal)
{
    for (qsizetype at = kHeaderBytes; journal.size() - at >= 9;) {
        const qsizetype checked = 5 + qsizetype(qFromLittleEndian<uint32_t>(journal.constData() + at + 1));
        if (checked > journal.size() - at - 4)
            break;
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef *>(journal.constData() + at), uInt(checked)));
        qToLittleEndian(crc, journal.data() + at + checked);
        at += checked + 4;
    }
    return journal;
}

void read(const QByteArray &journal)
{
    Surface surface;
    DrawingHistory history(surface, kBudget);
    QBuffer buffer;
    buffer.setData(journal);
    buffer.open(QIODevice::ReadOnly);
    const JournalRead read = readJournal(buffer, surface, history);

    if (read.lost < 0 || read.changes < 0)
        fail("a count of the reading is below 0");
    if (read.lost > 0 && read.problem.isEmpty())
        fail("records were lost and the reading says nothing");
    if (read.problem.isEmpty() && buffer.bytesAvailable() != 0)
        fail("the reading ended before the journal's end and says nothing");
    // Only the newest step, which stays however large, may take the history past its budget.
    if (history.bytes() > kBudget && !(history.count() == 1 && history.index() == 1))
        fail("the restored history is beyond its budget");
    if (history.index() > history.count())
        fail("the restored history is past its newest step");
    for (int i = 0; i < history.count(); ++i)
        for (const QPoint &point : history.stepPoints(i).points)
            if (!surface.rect().contains(point))
                fail("a restored step offers a point outside the drawing");

    const QImage restored = surface.image().copy();
    const int index = history.index(), count = history.count();
    for (int i = index; i > 0; --i) {
        if (!history.canUndo())
            fail("a restored step cannot be undone");
        const Surface::Turn turn = history.undo();
    }
    if (history.canUndo())
        fail("the restored history undoes past its start");
    for (int i = 0; i < count; ++i) {
        if (i == index && surface.image() != restored)
            fail("undone and redone, the drawing is not the one restored");
        if (!history.canRedo())
            fail("a restored step cannot be redone");
        const Surface::Turn turn = history.redo();
    }
    if (history.canRedo() || (count == index && surface.image() != restored))
        fail("redone all the way, the history is not at its newest step");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray journal(reinterpret_cast<const char *>(data), qsizetype(size));
    read(journal);
    read(withChecksumsMended(journal));
    return 0;
}
