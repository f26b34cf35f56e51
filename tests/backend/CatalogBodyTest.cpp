#include "backend/Backend.h"
#include "backend/CatalogBodyReader.h"
#include "support/AsyncWait.h"
#include "support/DevBackend.h"

#include <QBuffer>
#include <gtest/gtest.h>

using tivora::Backend::BackendError;
using tivora::Backend::CatalogAnswer;
using tivora::Backend::CatalogBodyReader;
using tivora::test::DevBackend;

namespace {

using CatalogResult = tivora::Expected<CatalogAnswer, BackendError>;

std::optional<CatalogResult> fetch(DevBackend& backend) {
    const QString token = backend.token();
    return tivora::test::waitForResult<CatalogResult>([&](QObject* context, auto done) {
        tivora::Backend::fetchCatalog(token, std::nullopt, context, done);
    });
}

} // namespace

// The body arrives in many small steps; whether it fills the announced size exactly or grows past it
// (a compressed answer announces the compressed size), the whole body comes out, byte for byte.
TEST(CatalogBodyTest, ALargeBodyComesOutWholeAsAnnouncedAndWhenItOutgrowsTheAnnouncement) {
    DevBackend backend;
    QByteArray catalog;
    for (int i = 0; catalog.size() < 3 * 1024 * 1024; ++i) {
        catalog += QByteArray::number(i) + ' ';
    }
    backend.server().setCatalog(catalog);

    const auto plain = fetch(backend);
    ASSERT_TRUE(plain && plain->has_value());
    EXPECT_TRUE((*plain)->isUpdated());
    EXPECT_TRUE((*plain)->data == catalog);

    // qCompress writes a 4-byte length before a zlib stream, which is what "deflate" carries.
    const QByteArray deflated = qCompress(catalog).mid(4);
    backend.server().addFault(
        QStringLiteral("api/catalog"),
        tivora::dev::Fault{.status = 200,
                           .body = deflated,
                           .setHeaders = {{QStringLiteral("Content-Encoding"), QStringLiteral("deflate")}}});
    const auto compressed = fetch(backend);
    ASSERT_TRUE(compressed && compressed->has_value());
    EXPECT_EQ((*compressed)->data.size(), catalog.size());
    EXPECT_TRUE((*compressed)->data == catalog);
}

namespace {

QByteArray pattern(qint64 size) {
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>('a' + i % 23);
    }
    return bytes;
}

// Hands `bytes` to the reader in steps of `step` bytes, as arrivals on the network would.
bool feed(CatalogBodyReader& reader, const QByteArray& bytes, qint64 step) {
    for (qint64 at = 0; at < bytes.size(); at += step) {
        QByteArray part = bytes.mid(at, step);
        QBuffer arrival(&part);
        arrival.open(QIODevice::ReadOnly);
        if (!reader.take(&arrival)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The announced length sizes buffers only a chunk at a time, and one limit holds with and without an
// announcement: an announcement of 256 MB with 3 bytes sent holds one chunk, not 256 MB.
TEST(CatalogBodyTest, AnAnnouncementReservesOneChunkAtATimeAndOneLimitHoldsForEveryBody) {
    constexpr qint64 chunk = CatalogBodyReader::chunkSize;
    constexpr qint64 limit = 3 * chunk;
    struct Case {
        const char* what;
        qint64 announced;
        qint64 sent;
        bool accepted;
    };
    const Case cases[] = {
        {"wrong large announcement", 256LL * 1024 * 1024 - 1, 3, false /* refused: over the limit */},
        {"announcement within the limit, few bytes", limit, 3, true},
        {"as announced, over several chunks", 2 * chunk + 5, 2 * chunk + 5, true},
        {"more than announced", chunk / 2, chunk + 7, true},
        {"no announcement", 0, 2 * chunk, true},
        {"exactly the limit", 0, limit, true},
        {"no announcement, over the limit", 0, limit + 1, false},
        {"small announcement, over the limit", 10, limit + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogBodyReader reader(limit);
        const QByteArray bytes = pattern(c.sent);
        const bool begun = reader.begin(c.announced);
        EXPECT_LE(reader.reservedBytes(), chunk);
        const bool accepted = begun && feed(reader, bytes, 256 * 1024 + 3);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(reader.isOverLimit(), !c.accepted);
        // Never more held than the bytes taken, one chunk ahead and one byte past the limit.
        EXPECT_LE(reader.reservedBytes(), qMin(c.sent, limit + 1) + chunk);
        if (accepted) {
            EXPECT_TRUE(reader.finish() == bytes);
        }
    }

    CatalogBodyReader wrong(tivora::Backend::defaultCatalogBodyLimit);
    ASSERT_TRUE(wrong.begin(256LL * 1024 * 1024));
    ASSERT_TRUE(feed(wrong, "abc", 3));
    EXPECT_EQ(wrong.reservedBytes(), chunk);
    EXPECT_EQ(wrong.finish(), QByteArray("abc"));
}

// Over the limit the request fails cleanly, whether the length was announced or the body outgrew it.
TEST(CatalogBodyTest, ACatalogueOverTheLimitFailsTheRequest) {
    DevBackend backend;
    const QByteArray catalog = pattern(3 * 1024 * 1024);
    backend.server().setCatalog(catalog);
    tivora::Backend::setCatalogBodyLimit(1024 * 1024);

    const auto announced = fetch(backend);
    backend.server().addFault(
        QStringLiteral("api/catalog"),
        tivora::dev::Fault{.status = 200,
                           .body = qCompress(catalog).mid(4),
                           .setHeaders = {{QStringLiteral("Content-Encoding"), QStringLiteral("deflate")}}});
    const auto outgrown = fetch(backend);
    tivora::Backend::setCatalogBodyLimit(tivora::Backend::defaultCatalogBodyLimit);

    for (const auto& result : {announced, outgrown}) {
        ASSERT_TRUE(result && !result->has_value());
        EXPECT_EQ(result->error().kind(), BackendError::Kind::invalidResponse);
    }
    // The next request is served as usual.
    const auto next = fetch(backend);
    ASSERT_TRUE(next && next->has_value());
    EXPECT_TRUE((*next)->data == catalog);
}
