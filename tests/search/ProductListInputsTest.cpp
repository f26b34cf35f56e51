/*
 * Checks the decisions that ProductListInputs and ProductRowTexts make before a list is drawn:
 * which content fills the view, and which values a row falls back to. The inputs are plain fields
 * set by the test, and the results are computed from them on request, so changing a field between
 * two checks is enough to see its effect.
 */
#include "search/ProductListInputs.h"

#include <gtest/gtest.h>

using namespace tivora;
using Content = ProductListInputs::Content;

TEST(ProductListInputsTest, ContentChoiceFirstMatchWins) {
    struct Case {
        bool loading;
        std::optional<QString> error;
        bool hasLines;
        bool searched;
        Content expected;
    };
    // The order of precedence is loading, error, lines, and last whether a search was made. With
    // no lines and no error, that last flag decides between the welcome view and the "no products"
    // view.
    const Case cases[] = {
        {false, std::nullopt, false, false, Content::welcome},
        {false, std::nullopt, false, true, Content::noProducts},
        {false, QStringLiteral("No products found"), false, true, Content::error},
        {false, std::nullopt, true, true, Content::table},
        {true, std::nullopt, true, true, Content::loading},             // a visible search hides old rows
        {true, QStringLiteral("failed"), true, true, Content::loading}, // loading before the error
        {false, QStringLiteral("failed"), true, true, Content::error},  // an error beats old rows
    };
    for (const Case& c : cases) {
        ProductListInputs inputs;
        inputs.isLoading = c.loading;
        inputs.errorMessage = c.error;
        inputs.hasPerformedSearch = c.searched;
        EXPECT_EQ(inputs.content(c.hasLines), c.expected)
            << c.loading << " " << c.error.has_value() << " " << c.hasLines << " " << c.searched;
    }
}

TEST(ProductListInputsTest, RowInputsAndTheirFallbacks) {
    ProductListInputs inputs;
    inputs.defaultWarehouseName = QStringLiteral("Lund");
    inputs.showFinancing = {true, false, true, false, false};
    EXPECT_EQ(inputs.rowWarehouse(), QStringLiteral("Lund"));
    inputs.selectedWarehouse = QStringLiteral("Malmö");
    EXPECT_EQ(inputs.rowWarehouse(), QStringLiteral("Malmö"));
    // Financing switched on in the settings shows nothing while it is not available.
    EXPECT_EQ(inputs.financingFlags(), (std::array<bool, 5>{}));
    // The column options must agree with the flags, or the list would reserve room for financing
    // columns whose use is switched off.
    EXPECT_EQ(inputs.columnOptions(0).financing, (std::array<bool, 5>{}));
    inputs.financingAvailable = true;
    EXPECT_EQ(inputs.financingFlags(), (std::array<bool, 5>{true, false, true, false, false}));

    Product bare;
    bare.available = -4;
    // The key joins category and subcategory with a hyphen, and missing parts count as empty, so a
    // product with neither gives just the hyphen.
    EXPECT_EQ(ProductListInputs::accessoriesKey(bare), QStringLiteral("-"));
    inputs.accessoriesAvailabilityCache = {QStringLiteral("-"), QStringLiteral("Phones-iPhone 15")};
    EXPECT_TRUE(inputs.hasAccessories(bare));
    Product phone;
    phone.category = QStringLiteral("Phones");
    phone.subcategory = QStringLiteral("iPhone 15");
    EXPECT_TRUE(inputs.hasAccessories(phone));
    phone.subcategory.reset();
    // Without its subcategory the phone's key matches neither cached entry; the category alone is
    // not enough.
    EXPECT_FALSE(inputs.hasAccessories(phone));

    // With no cached texts the stock comes from the product's own number, negative values
    // included, while the price stays empty instead of being formatted here.
    const ProductRowTexts fallback = ProductRowTexts::make(bare, nullptr, nullptr, nullptr);
    EXPECT_EQ(fallback.priceString, QString());
    EXPECT_EQ(fallback.stockString, QStringLiteral("-4"));
    EXPECT_TRUE(fallback.tags.isEmpty());
    const QString price = QStringLiteral("1 299 kr");
    const QString stock = QStringLiteral("7");
    const QStringList tags{"Available", "EOL", "Popular", "Shelf Warmer"};
    const ProductRowTexts cached = ProductRowTexts::make(bare, &price, &stock, &tags);
    EXPECT_EQ(cached.stockString, stock);
    // Four tags go in and the first three come out, in the same order; the cached list itself
    // still holds all four.
    EXPECT_EQ(ProductRowTexts::shownTags(cached.tags), (QStringList{"Available", "EOL", "Popular"}));
}
