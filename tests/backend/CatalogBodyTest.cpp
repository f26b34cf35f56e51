#include "backend/Backend.h"
#include "support/AsyncWait.h"
#include "support/DevBackend.h"

#include <gtest/gtest.h>

using tivora::Backend::BackendError;
using tivora::Backend::CatalogAnswer;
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
