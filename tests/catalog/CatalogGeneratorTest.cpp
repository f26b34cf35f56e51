/*
 * Checks that the catalogue generator gives the same JSON for the same arguments and different
 * JSON when only the third changes, then passes that JSON through the decoder into an index to see
 * that nothing is lost on the way.
 */
#include "catalog-gen/CatalogGenerator.h"

#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

TEST(CatalogGenerator, IsDeterministicAndDecodes) {
    const std::string json = gen::generateCatalogJson(500, 12, 42);
    EXPECT_EQ(json, gen::generateCatalogJson(500, 12, 42));
    EXPECT_NE(json, gen::generateCatalogJson(500, 12, 43));
    const auto catalog =
        CatalogDecoder::decode(QByteArrayView(json.data(), static_cast<qsizetype>(json.size())));
    ASSERT_TRUE(catalog) << catalog.error().message.toStdString();
    EXPECT_EQ(catalog->items.size(), 500u);
    EXPECT_EQ(catalog->locations.size(), 12u);

    const CatalogIndex index(*catalog, {true, QLocale(QLocale::Swedish, QLocale::Sweden)});
    EXPECT_EQ(index.search({}).size(), 500u);
    EXPECT_NE(index.entryByCode(catalog->items[0].code), nullptr);
    // The two counts below are checked against lower bounds only: more than 100 of the 500 entries
    // need specifications and more than 300 a subcategory.
    int withSizes = 0, withSubcategory = 0;
    for (const auto& entry : index.entries()) {
        withSizes += entry.specifications.isEmpty() ? 0 : 1;
        withSubcategory += entry.subcategory ? 1 : 0;
    }
    EXPECT_GT(withSizes, 100);
    EXPECT_GT(withSubcategory, 300);
}

} // namespace
} // namespace tivora
