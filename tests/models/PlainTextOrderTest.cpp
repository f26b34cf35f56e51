#include "models/PlainTextOrder.h"

#include <gtest/gtest.h>

using namespace tivora;

namespace {

QString fromUcs4(std::initializer_list<char32_t> codePoints) {
    const std::u32string text(codePoints);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TEST(PlainTextOrderTest, ComparesCodePointsNotUtf16Units) {
    const QString emoji = fromUcs4({0x1F600});     // a surrogate pair in UTF-16
    const QString fullwidthA = fromUcs4({0xFF21}); // one unit above the surrogates
    ASSERT_TRUE(emoji < fullwidthA) << "QString compares UTF-16 units; the order below must differ";
    EXPECT_TRUE(plainTextLess(fullwidthA, emoji));
    EXPECT_FALSE(plainTextLess(emoji, fullwidthA));
    // Below the surrogates nothing moves.
    EXPECT_TRUE(plainTextLess(fromUcs4({0xD7FF}), emoji));
}

TEST(PlainTextOrderTest, IsCaseSensitiveLocaleFreeAndNormalizesFirst) {
    struct Case {
        QString a;
        QString b;
        bool less;
    };
    const QString eAcuteComposed = fromUcs4({0xE9});
    const QString eAcuteDecomposed = fromUcs4({'e', 0x301});
    const Case cases[] = {
        {QStringLiteral("Zebra"), QStringLiteral("apple"), true}, // upper case before lower case
        {QStringLiteral("apple"), QStringLiteral("Zebra"), false},
        {QStringLiteral("ab"), QStringLiteral("abc"), true},   // a prefix first
        {QStringLiteral("abc"), QStringLiteral("abc"), false}, // irreflexive
        {QStringLiteral("z"), eAcuteComposed, true},           // U+00E9 is above 'z', unlike a collator
        {eAcuteComposed, eAcuteDecomposed, false},             // one text once normalized
        {eAcuteDecomposed, eAcuteComposed, false},
        {eAcuteDecomposed, QStringLiteral("f"), false}, // decomposed 'e'+accent is U+00E9 > 'f'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plainTextLess(c.a, c.b), c.less) << c.a.toStdString() << " < " << c.b.toStdString();
    }
}

TEST(PlainTextOrderTest, SortIsStableAndNormalizesEachText) {
    struct Row {
        QString name;
        int position;
    };
    const QString cafeDecomposed = QStringLiteral("Cafe") + QChar(0x301);
    const QString cafeComposed = QStringLiteral("Caf") + QChar(0xE9);
    std::vector<Row> rows{{QStringLiteral("beta"), 0},
                          {cafeDecomposed, 1},
                          {QStringLiteral("Alpha"), 2},
                          {cafeComposed, 3},
                          {QStringLiteral("beta"), 4}};
    sortByPlainText(rows, [](const Row& row) { return row.name; });
    std::vector<int> order;
    for (const Row& row : rows) {
        order.push_back(row.position);
    }
    // Both spellings of "Café" are equal keys and keep their input order; "beta" twice likewise.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 0, 4}));
}
