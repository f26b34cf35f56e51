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

namespace tivora {
namespace {

// The character-by-character path for Latin text must agree with folding the whole text at once.
TEST(TextFolding, LatinFastPathAgreesWithTheFullFolding) {
    std::uint64_t state = 99;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::uint64_t pick = state >> 33;
            // Mostly Latin and punctuation, now and then a combining mark or another script.
            const char16_t c = pick % 10 == 0   ? char16_t(0x300 + pick % 0x70)
                               : pick % 10 == 1 ? char16_t(0x2000 + pick % 0x70)
                               : pick % 10 == 2 ? char16_t(0x370 + pick % 0x100)
                                                : char16_t(0x20 + pick % 0x230);
            text += QChar(c);
        }
        // Folding the text plus a Greek letter forces the full path for the whole text.
        const QString forced = TextFolding::fold(QString(text + QChar(0x3A3)));
        EXPECT_EQ(QString(TextFolding::fold(text) + QChar(0x3C3)), forced) << text.toStdString();
    }
}

} // namespace
} // namespace tivora
