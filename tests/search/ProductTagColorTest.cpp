/*
 * Runs a table of tag texts through productTagColor and compares the colours; texts outside the
 * known set fall back to gray.
 */
#include "search/ProductTagColor.h"

#include <gtest/gtest.h>

using namespace tivora;

TEST(ProductTagColorTest, KnownTagsHaveTheirColourAndAnythingElseIsGray) {
    // Matching is exact and case-sensitive: "EOL" is red, but "eol" is gray.
    const std::pair<const char*, ProductTagColor> cases[] = {
        {"Available", ProductTagColor::green},
        {"EOL", ProductTagColor::red},
        {"Shelf Warmer", ProductTagColor::orange},
        {"Popular", ProductTagColor::blue},
        {"Distributor", ProductTagColor::teal},
        {"eol", ProductTagColor::gray},
        {"", ProductTagColor::gray},
        {"New", ProductTagColor::gray},
    };
    for (const auto& [tag, color] : cases) {
        EXPECT_EQ(productTagColor(QString::fromLatin1(tag)), color) << tag;
    }
}
