#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QtGlobal>
#include <thread>

class QIODevice;

namespace tivora::Backend {

// Takes a large answer body over on the main thread as it arrives, in small steps, up to a size limit.
// The announced length only sizes buffers up to `chunkSize` at a time, so a wrong announcement
// (256 MB announced, 3 bytes sent) commits no more than one chunk; further chunks are made as the
// bytes arrive. A thread of its own faults a new chunk's pages in ahead of the writer: in fresh memory the
// page faults, not the copying, are what makes each step slow. Bytes beyond the announcement (a
// compressed answer announces the compressed size), or without one, are kept as pieces.
//
// begin and take run on the main thread; finish runs once, on the pool, after the answer has ended.
class CatalogBodyReader {
public:
    static constexpr qint64 chunkSize = 8LL * 1024 * 1024;

    explicit CatalogBodyReader(qint64 limit);

    // The announced length (0 or less: none), once, before the first take. False when it is over the
    // limit: the body is refused.
    bool begin(qint64 announcedLength);
    bool hasBegun() const { return m_begun; }
    // Reads what `device` has. False once the body has grown over the limit: stop reading, the body
    // is refused; not more than one byte past the limit is ever held.
    bool take(QIODevice* device);

    bool isOverLimit() const { return m_overLimit; }
    // The bytes held for the body so far, prepared chunks counted whole.
    qint64 reservedBytes() const;

    // The whole body.
    QByteArray finish();

private:
    void prepareChunk();

    const qint64 m_limit;
    qint64 m_announced = 0;
    qint64 m_prepared = 0; // bytes of all chunks made so far
    qint64 m_total = 0;    // bytes taken so far
    bool m_begun = false;
    bool m_overLimit = false;
    QByteArrayList m_chunks; // full chunks, then the one being filled (m_buffer)
    QByteArray m_buffer;
    qsizetype m_filled = 0;
    QByteArrayList m_extra;
    // Last, so that it is joined before the chunk it faults in goes.
    std::jthread m_populating;
};

} // namespace tivora::Backend
