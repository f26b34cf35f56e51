/*
 * Sets the classification and sales fields on a made-up product and compares the resulting tags.
 * Class and sales figures feed one ordered tag list, while the recent-sale check is asked
 * separately. The sales limits are probed to the day from a fixed time.
 */
#include "search/ProductTags.h"

#include "search/ProductFixtures.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

TEST(ProductTagsTest, EndOfLifeNeedsAnExactClassPart) {
    // Parts are split at commas without trimming: "APL, SLUTL" yields " SLUTL" with its blank,
    // which does not match.
    const std::pair<std::optional<QString>, bool> cases[] = {
        {QString("SLUTL"), true},       {QString("APL,SLUTL"), true}, {QString(",,SLUTL,"), true},
        {QString("APL, SLUTL"), false}, {QString("slutl"), false},    {QString("SLUTLX"), false},
        {QString(""), false},           {std::nullopt, false},
    };
    for (const auto& [classification, endOfLife] : cases) {
        Product product = test::makeProduct({"X", "1", std::nullopt});
        product.classification = classification;
        EXPECT_EQ(ProductTags::isEndOfLife(product), endOfLife)
            << classification.value_or("none").toStdString();
        EXPECT_EQ(ProductTags::tagsFor(product, QDateTime::currentDateTime()),
                  endOfLife ? QStringList{"EOL"} : QStringList{});
    }
}

TEST(ProductTagsTest, SalesFiguresGiveTagsInOrder) {
    const QDateTime now = QDateTime(QDate(2026, 6, 1), QTime(12, 0));
    Product product = test::makeProduct({"X", "1", std::nullopt});
    product.classification = "SLUTL";
    product.averageSoldMonth = 4.5;
    product.lastSold = now.date().addDays(-183);
    EXPECT_EQ(ProductTags::tagsFor(product, now), (QStringList{"EOL", "Popular", "Shelf Warmer"}));

    // One step below both limits: 4.0 is not yet Popular and 182 days not yet a Shelf Warmer,
    // where 4.5 and 183 were.
    product.averageSoldMonth = 4.0;
    product.lastSold = now.date().addDays(-182);
    EXPECT_TRUE(ProductTags::tagsFor(product, now) == QStringList{"EOL"});
    EXPECT_FALSE(ProductTags::isRecentlySold(product, now));

    product.lastSold = now.date().addDays(-30);
    EXPECT_TRUE(ProductTags::isRecentlySold(product, now));
    product.lastSold = now.date().addDays(-31);
    EXPECT_FALSE(ProductTags::isRecentlySold(product, now));
    // A sale date in the future counts as recent.
    product.lastSold = now.date().addDays(3);
    EXPECT_TRUE(ProductTags::isRecentlySold(product, now));
}

} // namespace
} // namespace tivora
