#include "catalog/TextFolding.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

TEST(TextFolding, DropsCaseAndDiacriticsWithoutALocale) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"iPhone 15 PRO", "iphone 15 pro"},
        {"Café", "cafe"},
        {"CAFÉ", "cafe"},
        {"Cafe\u0301", "cafe"},                             // decomposed input
        {"Göteborg Ärlig Ørsted", "goteborg arlig ørsted"}, // ø has no mark to drop
        {"İstanbul", "istanbul"},                           // dotted capital I: no Turkish rules
        {"ΣΊΣΥΦΟΣ", "σισυφοσ"},                             // simple case folding, no final sigma
        {"Ǆ", "ǆ"},
        {"", ""},
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(TextFolding::fold(QString::fromUtf8(text)), QString::fromUtf8(folded)) << text;
        EXPECT_EQ(TextFolding::foldToUtf8(QString::fromUtf8(text)), std::string(folded)) << text;
    }
}

TEST(TextFolding, SplitsAtEveryUnicodeWhiteSpaceCharacter) {
    const QString text = QString::fromUtf8(" a\tb\nc\u00a0d\u2003e\u3000f\u2028g\u202f\u205fh  \u0085i\r");
    EXPECT_EQ(TextFolding::splitWords(text), QStringList({"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    EXPECT_TRUE(TextFolding::splitWords(QString::fromUtf8(" \u00a0\t")).isEmpty());
    EXPECT_TRUE(TextFolding::splitWords(QString()).isEmpty());
    // Zero-width and other format characters are no white space.
    EXPECT_EQ(TextFolding::splitWords(QString::fromUtf8("a\u200bb\u180ec")).size(), 1);
}

} // namespace
} // namespace tivora
