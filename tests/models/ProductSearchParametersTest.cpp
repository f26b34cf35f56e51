/*
 * Checks the JSON form of a record of six texts. Writing emits the six members in a fixed order
 * even when they are empty, and reading gives no value if one is missing or is not a string. The
 * round trip is tried both through the written bytes and through the Qt object.
 */
#include "models/ProductSearchParameters.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace tivora {
namespace {

TEST(ProductSearchParameters, EmptyRecordWritesAllSixMembersInOrder) {
    // The bytes are compared because QJsonObject sorts its keys, so a comparison of parsed objects
    // would hide a change of order.
    EXPECT_EQ(
        ProductSearchParameters().toJson(),
        QByteArray(
            R"({"tenant":"","warehouse":"","category":"","subcategory":"","searchText":"","excludeText":""})"));
}

TEST(ProductSearchParameters, RoundTripsTextsThatNeedEscaping) {
    ProductSearchParameters parameters;
    parameters.tenant = QStringLiteral("se");
    parameters.warehouse = QString::fromUtf8("Malmö \"Triangeln\"");
    parameters.category = QStringLiteral("iPad");
    parameters.subcategory = QStringLiteral("a\\b\n");
    parameters.searchText = QStringLiteral("iphone 15");
    parameters.excludeText = QStringLiteral("case");
    // If the quotes, backslash or newline were left unescaped, parsing would give an empty object
    // and the assertion below would fail.
    const auto decoded =
        ProductSearchParameters::fromJson(QJsonDocument::fromJson(parameters.toJson()).object());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->warehouse, parameters.warehouse);
    EXPECT_EQ(decoded->subcategory, parameters.subcategory);
    EXPECT_EQ(decoded->excludeText, QStringLiteral("case"));
    const auto fromObject = ProductSearchParameters::fromJson(parameters.toJsonObject());
    ASSERT_TRUE(fromObject);
    EXPECT_EQ(fromObject->tenant, QStringLiteral("se"));
}

TEST(ProductSearchParameters, ReadingIsStrict) {
    // Empty texts count as present, and the unknown member other is ignored.
    const QByteArray valid =
        R"({"tenant":"se","warehouse":"","category":"","subcategory":"","searchText":"x","excludeText":"","other":1})";
    EXPECT_TRUE(ProductSearchParameters::fromJson(QJsonDocument::fromJson(valid).object()));
    // In turn: excludeText missing, excludeText null, and tenant given as a number.
    for (
        const char* broken : {
            R"({"tenant":"se","warehouse":"","category":"","subcategory":"","searchText":"x"})",
            R"({"tenant":"se","warehouse":"","category":"","subcategory":"","searchText":"x","excludeText":null})",
            R"({"tenant":1,"warehouse":"","category":"","subcategory":"","searchText":"x","excludeText":""})",
        }) {
        EXPECT_FALSE(ProductSearchParameters::fromJson(QJsonDocument::fromJson(broken).object())) << broken;
    }
    EXPECT_FALSE(ProductSearchParameters::fromJson(QJsonValue(QStringLiteral("text"))));
}

} // namespace
} // namespace tivora
