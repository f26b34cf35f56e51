#include "backend/CatalogBodyReader.h"

#include <QIODevice>
#include <cstdint>
#include <system_error>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tivora::Backend {

namespace {

QByteArray joinPieces(QByteArrayList pieces) {
    pieces.removeAll(QByteArray());
    if (pieces.size() == 1) {
        return std::move(pieces.first());
    }
    qsizetype size = 0;
    for (const QByteArray& piece : pieces) {
        size += piece.size();
    }
    QByteArray body;
    body.reserve(size);
    for (QByteArray& piece : pieces) {
        body.append(piece);
        piece = QByteArray();
    }
    return body;
}

} // namespace

CatalogBodyReader::CatalogBodyReader(qint64 limit)
    : m_limit(limit) {}

bool CatalogBodyReader::begin(qint64 announcedLength) {
    m_begun = true;
    if (announcedLength > m_limit) {
        m_overLimit = true;
        return false;
    }
    m_announced = qMax<qint64>(announcedLength, 0);
    prepareChunk();
    return true;
}

void CatalogBodyReader::prepareChunk() {
    const qint64 size = qMin(m_announced - m_prepared, chunkSize);
    if (size <= 0) {
        return;
    }
    if (m_filled > 0) {
        m_chunks.append(std::move(m_buffer));
    }
    m_buffer = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
    m_filled = 0;
    m_prepared += size;
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // Linux only: MADV_POPULATE_WRITE faults the pages in without touching their content, so it may
    // run while the main thread already writes at the front. Elsewhere the writer faults them itself.
    // On a thread of its own rather than the pool's: finish waits for it, and a pool task that could
    // not start would keep that wait from ending. One that cannot start only leaves the faults to the
    // writer. The thread of the chunk before ran ahead of the writer and has as a rule ended by now:
    // one such thread (and stack) at a time.
    if (m_populating.joinable()) {
        m_populating.join();
    }
    try {
        m_populating = std::jthread([data = m_buffer.data(), size] {
            const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
            const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
            const auto end = reinterpret_cast<std::uintptr_t>(data) + static_cast<std::uintptr_t>(size);
            if (end > begin) {
                madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
            }
        });
    } catch (const std::system_error&) {
    }
#endif
}

bool CatalogBodyReader::take(QIODevice* device) {
    while (!m_overLimit && device->bytesAvailable() > 0) {
        if (m_filled == m_buffer.size() && m_extra.isEmpty()) {
            prepareChunk();
        }
        if (m_filled < m_buffer.size() && m_extra.isEmpty()) {
            const qint64 read = device->read(m_buffer.data() + m_filled, m_buffer.size() - m_filled);
            if (read <= 0) {
                break;
            }
            m_filled += static_cast<qsizetype>(read);
            m_total += read;
        } else {
            // One byte past the limit is enough to know the body is too large.
            const QByteArray piece = device->read(qMin(device->bytesAvailable(), m_limit - m_total + 1));
            if (piece.isEmpty()) {
                break;
            }
            m_extra.append(piece);
            m_total += piece.size();
        }
        m_overLimit = m_total > m_limit;
    }
    return !m_overLimit;
}

qint64 CatalogBodyReader::reservedBytes() const {
    qint64 bytes = m_buffer.size();
    for (const QByteArray& piece : m_chunks) {
        bytes += piece.size();
    }
    for (const QByteArray& piece : m_extra) {
        bytes += piece.size();
    }
    return bytes;
}

QByteArray CatalogBodyReader::finish() {
    if (m_populating.joinable()) {
        m_populating.join();
    }
    m_buffer.truncate(m_filled);
    QByteArrayList pieces = std::move(m_chunks);
    pieces.append(std::move(m_buffer));
    pieces.append(std::move(m_extra));
    return joinPieces(std::move(pieces));
}

} // namespace tivora::Backend
