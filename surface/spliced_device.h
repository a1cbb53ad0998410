#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <cstring>

namespace velmora::detail {

// Runs of a source device and bytes of its own, one after the other, read as one device: a GIF
// rearranged without a copy of its bytes.
class SplicedDevice : public QIODevice
{
public:
    struct Piece {
        QByteArray bytes; // its own bytes, or when empty:
        qint64 from = 0;  // the source's bytes from here
        qint64 size = 0;  // and this many
    };

    SplicedDevice(QIODevice &source, QList<Piece> pieces) : m_source(source), m_pieces(std::move(pieces))
    {
        for (Piece &piece : m_pieces) {
            if (!piece.bytes.isEmpty())
                piece.size = piece.bytes.size();
            m_size += piece.size;
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0, start = 0;
        for (const Piece &piece : m_pieces) {
            const qint64 at = pos() + done - start;
            start += piece.size;
            if (at >= piece.size || done == maxSize)
                continue;
            const qint64 n = std::min(piece.size - at, maxSize - done);
            if (!piece.bytes.isEmpty()) {
                std::memcpy(data + done, piece.bytes.constData() + at, size_t(n));
            } else if (!m_source.seek(piece.from + at) || m_source.read(data + done, n) != n) {
                return done ? done : -1;
            }
            done += n;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_source;
    QList<Piece> m_pieces;
    qint64 m_size = 0;
};

} // namespace velmora::detail
