/*
 * Checks how product positions become the lines of the search list, either grouped under headers
 * or in flat price order. Grouping and sorting both work on indexes into a product vector given
 * through reset, and flattening turns their result into lines with numbered ids. The expected
 * lists therefore fix three things at once: the order, the headers and the running counter. The
 * price tests feed the sorted positions into the flat form, which has no headers.
 */
#include "search/ProductGrouping.h"

#include "search/PriceOrder.h"
#include "search/ProductFixtures.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

using test::makeProduct;

// "type:id:title" per line, so a whole list compares in one assertion.
QStringList describe(const std::vector<ListItem>& lines, const std::vector<Product>& products) {
    // The id is built with the product list at hand because a product line's id contains the
    // product's mpn, as in prod_I_2. Product lines have an empty title here, hence the trailing
    // colon in the expected texts.
    QStringList described;
    for (const ListItem& line : lines) {
        const char* type = line.type == ListItem::ItemType::subcategoryHeader     ? "S"
                           : line.type == ListItem::ItemType::specificationHeader ? "H"
                           : line.type == ListItem::ItemType::product             ? "P"
                                                                                  : "D";
        described.append(QString::fromLatin1(type) + ":" + line.id(products) + ":" + line.title);
    }
    return described;
}

// The positions 0 to n-1 in list order, meaning that no product is filtered out. Tests that
// compare ties depend on this starting order.
std::vector<int> allPositions(const std::vector<Product>& products) {
    std::vector<int> positions(products.size());
    for (int at = 0; at < int(products.size()); ++at) {
        positions[at] = at;
    }
    return positions;
}

// Covers both kinds of missing subcategory: no value at all goes under the fallback title "Other",
// while an empty string forms a group of its own. Headers and products draw from one counter, so
// an extra or missing header shifts the number in every later id.
TEST(ProductGroupingTest, GroupsBySubcategoryThenSpecificationWithOneCounter) {
    const std::vector<Product> products = {
        makeProduct({"iPhone 16 256GB", "A", "iPhone"}),  makeProduct({"Lightning cable", "B", std::nullopt}),
        makeProduct({"iPhone 16 128GB", "C", "iPhone"}),  makeProduct({"iPhone charger", "D", "iPhone"}),
        makeProduct({"Zebra case", "E", "Zebra"}),        makeProduct({"apple thing", "F", "apple"}),
        makeProduct({"iPhone 16e 128GB", "G", "iPhone"}), makeProduct({"iPhone adapter", "H", "iPhone"}),
        makeProduct({"Bare stand", "I", QString()}),      makeProduct({"iPad 1TB", "J", "iPad"}),
        makeProduct({"iPad 128GB", "K", "iPad"}),
    };
    ProductGrouping grouping;
    grouping.reset(&products, "Other");
    const auto lines = ProductGrouping::flatten(grouping.group(allPositions(products)));
    EXPECT_EQ(describe(lines, products),
              (QStringList{// The unnamed subcategory sorts first; it has a header with no title.
                           "S:subcat_1:", "P:prod_I_2:",
                           // Code points: capitals before small letters.
                           "S:subcat_3:Other", "P:prod_B_4:", "S:subcat_5:Zebra",
                           "P:prod_E_6:", "S:subcat_7:apple", "P:prod_F_8:", "S:subcat_9:iPad",
                           "H:spec_10:128GB", "P:prod_K_11:", "H:spec_12:1TB", "P:prod_J_13:",
                           // Products without a specification come first, with no header.
                           "S:subcat_14:iPhone", "P:prod_D_15:", "P:prod_H_16:", "H:spec_17:128GB",
                           "P:prod_C_18:", "P:prod_G_19:", "H:spec_20:256GB", "P:prod_A_21:"}));
    EXPECT_EQ(lines[1].productIndex, 8);
}

// The two spellings of "Café" differ in their code units but are canonically equal, so products 1
// and 3 must land under one header, in input order. A plain string comparison would make two
// groups.
TEST(ProductGroupingTest, CanonicallyEqualSpellingsShareAGroupAndSortByCodePoints) {
    const QString composed = QStringLiteral("Caf\u00e9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    const std::vector<Product> products = {
        makeProduct({"one", "1", composed}),
        makeProduct({"two", "2", QStringLiteral("\U0001F600")}),
        makeProduct({"three", "3", decomposed}),
        makeProduct({"four", "4", QStringLiteral("\uFF21")}),
    };
    ProductGrouping grouping;
    grouping.reset(&products, "Other");
    const auto lines = ProductGrouping::flatten(grouping.group(allPositions(products)));
    // U+FF21 sorts before U+1F600 by code point, although its UTF-16 unit is larger than a surrogate.
    EXPECT_EQ(describe(lines, products),
              (QStringList{"S:subcat_1:" + composed, "P:prod_1_2:", "P:prod_3_3:", "S:subcat_4:\uFF21",
                           "P:prod_4_5:", "S:subcat_6:\U0001F600", "P:prod_2_7:"}));
}

TEST(ProductGroupingTest, EmptyListHasNoLines) {
    const std::vector<Product> products = {makeProduct({"x", "1", std::nullopt})};
    ProductGrouping grouping;
    grouping.reset(&products, "Other");
    // Headers come from the positions passed in, not from the product list, so a list with one
    // product and no positions gives no lines.
    EXPECT_TRUE(ProductGrouping::flatten(grouping.group({})).empty());
}

// The prices are A 10, B none, C 9.99, D 0, E 10.00 and F -1. That gives two ties, A with E and B
// with D, by which stability can be seen.
TEST(PriceOrderTest, SortCyclesAreStableAndMissingPriceCountsAsZero) {
    const std::vector<Product> products = {
        makeProduct({"a", "A", std::nullopt, "10"}),    makeProduct({"b", "B", std::nullopt, std::nullopt}),
        makeProduct({"c", "C", std::nullopt, "9.99"}),  makeProduct({"d", "D", std::nullopt, "0"}),
        makeProduct({"e", "E", std::nullopt, "10.00"}), makeProduct({"f", "F", std::nullopt, "-1"}),
    };
    PriceOrder order;
    order.reset(&products);
    const std::vector<int> all = allPositions(products);
    auto mpns = [&](const std::vector<int>& positions) {
        QString text;
        for (int position : positions) {
            text += products[position].mpn;
        }
        return text;
    };
    EXPECT_EQ(mpns(order.sorted(all, false, SortDirection::ascending)), "FBDCAE");
    // Not the ascending result reversed, which would be EACDBF: tied products keep their input
    // order in this direction too, so A stays before E and B before D.
    EXPECT_EQ(mpns(order.sorted(all, false, SortDirection::descending)), "AECBDF");
    EXPECT_EQ(mpns(order.sorted(all, true, SortDirection::ascending)), "FBDCAE");
    EXPECT_EQ(mpns(order.sorted(all, false, SortDirection::none)), "ABCDEF");
    // Ties follow the order of the positions passed in, not the product index: E comes before A
    // because 4 precedes 0 in the argument.
    EXPECT_EQ(mpns(order.sorted({4, 0, 1}, false, SortDirection::ascending)), "BEA");

    const auto lines = ProductGrouping::flattenSorted(order.sorted(all, false, SortDirection::descending));
    EXPECT_EQ(describe(lines, products), (QStringList{"P:prod_A_1:", "P:prod_E_2:", "P:prod_C_3:",
                                                      "P:prod_B_4:", "P:prod_D_5:", "P:prod_F_6:"}));

    // A missing price and 0 are equal, so neither may come before the other in either direction.
    // Sorting needs such a strict comparison; returning true for equal elements would break it.
    EXPECT_FALSE(PriceOrder::priceIsOrdered(products[1], products[3], false, true));
    EXPECT_FALSE(PriceOrder::priceIsOrdered(products[3], products[1], false, false));
    EXPECT_TRUE(PriceOrder::priceIsOrdered(products[2], products[0], true, true));
}

} // namespace
} // namespace tivora
