/*
 * Compares the byte keys built by CollationKeys with Qt's collator. For each locale, one key is
 * made per text, and strcmp on two keys must give the same sign as the collator gives for the two
 * texts. Further tests cover appending to a buffer that already holds data and a locale that
 * offers no keys.
 */
#include "platform/CollationKeys.h"

#include <QCollator>
#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace tivora {
namespace {

// Comparison functions promise only the sign of their result, not its size, so both sides are
// reduced to -1, 0 or 1 before they are compared. For 7 this is 1 - 0 = 1, for -3 it is 0 - 1 =
// -1.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// Keys must order every pair as Qt's own case-insensitive collator does, or the name order of
// searches would disagree with the sorted drop-down lists and with what users expect.
TEST(CollationKeys, OrderEveryPairAsTheCaseInsensitiveCollatorDoes) {
    // The list mixes letters that these languages sort differently, ligatures, pairs differing
    // only in case, digits, punctuation and other scripts.
    const QStringList texts = {"",           "a",         "A",     "aa",        "Aa",         "å",
                               "Å",          "ä",         "æ",     "ø",         "ö",          "o",
                               "z",          "Z",         "ß",     "ss",        "straße",     "Strasse",
                               "ÿ",          "v",         "w",     "iPhone 15", "IPHONE 15",  "iPhone 15 Pro",
                               "iPhone 2",   "iPhone 10", "café",  "cafe",      "Café Stand", "cafe-stand",
                               "cafe stand", "Äpple",     "apple", "Aalborg",   "Ålesund",    "Œuvre",
                               "oeuvre",     "Ǆ",         "ǆ",     "ﬁle",       "file",       "Ǻngström",
                               "1TB",        "512GB",     "-",     "_x",        " x",         "x\u00a0y",
                               "Ω",          "ω",         "日本",  "中文",      "Ⅻ",          "xii"};
    const std::vector<QLocale> locales = {
        QLocale(QLocale::Swedish, QLocale::Sweden),         QLocale(QLocale::Danish, QLocale::Denmark),
        QLocale(QLocale::NorwegianBokmal, QLocale::Norway), QLocale(QLocale::Finnish, QLocale::Finland),
        QLocale(QLocale::German, QLocale::Germany),         QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale& locale : locales) {
        const CollationKeys keys(locale);
        ASSERT_TRUE(keys.isAvailable()) << qPrintable(locale.name());
        QCollator collator(locale);
        // Without this, pairs such as iPhone 15 and IPHONE 15 would differ in the collator while
        // their keys compare equal.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::string> made(static_cast<std::size_t>(texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            keys.append(texts[i], made[static_cast<std::size_t>(i)]);
            // The closing zero byte is part of the string itself, so keys placed one after another
            // in a single buffer can still be compared with strcmp.
            EXPECT_EQ(made[static_cast<std::size_t>(i)].back(), '\0');
        }
        for (qsizetype a = 0; a < texts.size(); ++a) {
            // Both orders of a pair and each text against itself are covered, so a wrong tie is
            // found as well as a wrong direction.
            for (qsizetype b = 0; b < texts.size(); ++b) {
                if (texts[a].isEmpty() || texts[b].isEmpty()) {
                    continue; // QCollator puts the empty text first without asking ICU
                }
                const int byKeys = sign(std::strcmp(made[static_cast<std::size_t>(a)].c_str(),
                                                    made[static_cast<std::size_t>(b)].c_str()));
                EXPECT_EQ(byKeys, sign(collator.compare(texts[a], texts[b])))
                    << qPrintable(locale.name()) << ": " << qPrintable(texts[a]) << " vs "
                    << qPrintable(texts[b]);
            }
        }
    }
}

TEST(CollationKeys, AppendAfterWhatTheBufferHolds) {
    const CollationKeys keys(QLocale(QLocale::Swedish, QLocale::Sweden));
    std::string alone, together = "prefix";
    keys.append(QString(200, QChar(u'ö')), alone); // longer than the first guess of its size
    keys.append(QString(200, QChar(u'ö')), together);
    // Existing bytes must stay untouched, and the key must not depend on them, even when the
    // buffer has to grow.
    EXPECT_EQ(together, "prefix" + alone);
}

TEST(CollationKeys, TheCLocaleIsLeftToQt) {
    // Callers need to check isAvailable before they rely on keys, since a locale can have none.
    EXPECT_FALSE(CollationKeys(QLocale::c()).isAvailable());
}

} // namespace
} // namespace tivora
