/*
 * Drives the popover state with a lookup callback that answers at once, so the content can be read
 * right after the load without an event loop turn. The state starts out loading, and the load ends
 * in rows or in the empty content depending on the answer.
 */
#include "details/DistributorStockPopoverState.h"

#include <gtest/gtest.h>

using namespace tivora;
using Content = DistributorStockPopoverState::Content;

TEST(DistributorStockPopoverStateTest, SortsBySupplierAndTotalsWithTheProductsOwnFigure) {
    Product product;
    product.mpn = QStringLiteral("MTP03");
    // Differs from the sum of the rows, 3 + 0 = 3, so the check of the total can tell the two
    // figures apart.
    product.distributorStock = 10;
    DistributorStockPopoverState state(product, QStringLiteral("se"), [](const QString& mpn) {
        EXPECT_EQ(mpn, QStringLiteral("MTP03"));
        // Given in reverse order, so the expected order appears only if the state sorts.
        return QList<DistributorStockLevel>{{QStringLiteral("Beta"), 3}, {QStringLiteral("Alpha"), 0}};
    });
    EXPECT_EQ(state.content(), Content::loading);
    state.loadDistributorStock();
    ASSERT_EQ(state.content(), Content::rows);
    const auto rows = state.displayedRows();
    ASSERT_EQ(rows.size(), 2);
    // Unfiltered: a zero level is listed too (without a tint).
    EXPECT_EQ(DistributorStockPopoverState::supplierText(rows[0]), QStringLiteral("ALPHA"));
    EXPECT_EQ(rows[0].stockLevel, 0);
    EXPECT_EQ(DistributorStockPopoverState::supplierText(rows[1]), QStringLiteral("BETA"));
    EXPECT_EQ(state.total(), 10);
}

TEST(DistributorStockPopoverStateTest, AnEmptyAnswerEndsLoading) {
    DistributorStockService service; // staged: no rows for any product
    DistributorStockPopoverState state(Product{}, QStringLiteral("se"), [&service](const QString& mpn) {
        return service.distributorStock(mpn);
    });
    state.loadDistributorStock();
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.content(), Content::empty);
}
