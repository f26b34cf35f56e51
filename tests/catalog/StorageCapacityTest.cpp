/*
 * Checks the size extraction twice: against a fixed table of names, and against a Unicode-aware
 * regular expression on 20000 generated strings. Both expect the matches in text order, joined by
 * a slash with duplicates kept, and an empty string when nothing matches.
 */
#include "catalog/StorageCapacity.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tivora {
namespace {

TEST(StorageCapacity, FindsWholeWordSizesInOrder) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"iPhone 15 256GB Black", "256GB"},
        {"MacBook Pro 16GB 512GB", "16GB/512GB"},
        {"Samsung T7 1To", "1To"},
        {"SSD 2TB (4Go cache)", "2TB/4Go"},
        {"256 GB", ""},
        {"256gb", ""},
        {"12GBps", ""},
        {"A1234GB", ""},
        {"_256GB", ""},
        {"256GB_", ""},
        {"256GB/256GB", "256GB/256GB"},
        {"256GB 256GB", "256GB/256GB"},
        {"Ägg256GB", ""}, // a letter outside ASCII is a word character
        {"é 64GB", "64GB"},
        {"(128GB)", "128GB"},
        {"٢٥٦GB", "٢٥٦GB"}, // Arabic-Indic digits are digits
        {"64GBé", ""},
        {"𝟐𝟓𝟔GB", "𝟐𝟓𝟔GB"}, // digits outside the basic plane
        {"x𝟐GB", ""},
        {"", ""},
    };
    for (const auto& [name, sizes] : cases) {
        EXPECT_EQ(extractStorageCapacity(QString::fromUtf8(name)), QString::fromUtf8(sizes)) << name;
    }
}

// The scan must give what the pattern gives under Unicode rules, on any text.
TEST(StorageCapacity, AgreesWithTheUnicodeRegularExpression) {
    // Without the Unicode option, \d and \b would know only ASCII digits and letters, and pieces
    // such as "٣" or "é" would be judged by other rules.
    const QRegularExpression pattern(QStringLiteral("\\b\\d+(?:GB|TB|Go|To)\\b"),
                                     QRegularExpression::UseUnicodePropertiesOption);
    ASSERT_TRUE(pattern.isValid());
    const QStringList pieces = {"1", "25", "GB",     "TB", "Go", "To", "G",      "B", "o", " ", "-",
                                "_", "é",  "\u0301", "٣",  "x",  "/",  "\u00a0", "𝟐", "Ⅻ", "²", "𐐷"};
    // The fixed seed gives the same strings on every run, so a mismatch can be repeated.
    std::uint64_t state = 12345;
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = 1 + static_cast<int>(state % 8);
        for (int i = 0; i < length; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The shift drops the low bits, which repeat in short cycles in a generator that works
            // modulo a power of two.
            text += pieces[static_cast<qsizetype>((state >> 33) % static_cast<std::uint64_t>(pieces.size()))];
        }
        QStringList matches;
        auto it = pattern.globalMatch(text);
        while (it.hasNext()) {
            matches.append(it.next().captured());
        }
        ASSERT_EQ(extractStorageCapacity(text), matches.join(QLatin1Char('/'))) << text.toStdString();
    }
}

} // namespace
} // namespace tivora
