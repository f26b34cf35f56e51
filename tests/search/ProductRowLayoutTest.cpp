/*
 * Checks how a single row places its cells on the shared column geometry, and how a horizontal
 * position is mapped back to a cell. A row starts from the same columns as the header and then
 * leaves out cells for which its product has no content. An absent purchase price gives its room
 * to the name, while absent icons leave a hole, and the hit test has to follow both rules.
 */
#include "search/ProductRowLayout.h"

#include "search/ProductListColumns.h"

#include <gtest/gtest.h>

using namespace tivora;
using Column = ProductListColumns::Column;

namespace {

ProductListColumns::Options allColumns(qreal scale) {
    ProductListColumns::Options options;
    options.scale = scale;
    options.showPriceIn = true;
    options.financing = {true, true, true, true, true};
    return options;
}

} // namespace

TEST(ProductRowLayoutTest, RowCellsLineUpWithTheHeaderAndTheNameTakesAMissingPurchasePrice) {
    const ProductListColumns columns(allColumns(0.85), 1000);
    const ProductRowLayout full(columns,
                                {.hasPriceIn = true, .hasAccessories = true, .hasDistributorStock = true});
    // Empty flags mean a row with no purchase price, accessories or distributor stock, although
    // the columns themselves are shown.
    const ProductRowLayout bare(columns, {});
    for (int i = 0; i < ProductListColumns::columnCount; ++i) {
        const auto column = static_cast<Column>(i);
        // Exact equality on purpose: a row with every cell takes over the column spans unchanged
        // instead of computing them again.
        EXPECT_EQ(full.span(column), columns.span(column)) << i;
    }
    // Without a purchase price the name reaches to where that column ended; nothing right of it moves.
    EXPECT_FALSE(bare.hasCell(Column::purchasePrice));
    EXPECT_DOUBLE_EQ(bare.span(Column::name).left, columns.span(Column::name).left);
    EXPECT_DOUBLE_EQ(bare.span(Column::name).right(), columns.span(Column::purchasePrice).right());
    EXPECT_EQ(bare.span(Column::price), columns.span(Column::price));
    EXPECT_EQ(bare.span(Column::stock), columns.span(Column::stock));
    EXPECT_FALSE(bare.hasCell(Column::accessories));
    EXPECT_FALSE(bare.hasCell(Column::distributor));
}

TEST(ProductRowLayoutTest, HitTestFindsEveryCellAndNothingBetweenOrInMissingCells) {
    // At 1100 the name column keeps a width above 0, which the probes inside each cell need.
    const ProductListColumns columns(allColumns(1.0), 1100);
    const ProductRowLayout full(columns,
                                {.hasPriceIn = true, .hasAccessories = true, .hasDistributorStock = true});
    for (int i = 0; i < ProductListColumns::columnCount; ++i) {
        const auto column = static_cast<Column>(i);
        const auto span = columns.span(column);
        EXPECT_EQ(full.cellAt(span.left), column) << i;
        EXPECT_EQ(full.cellAt(span.left + span.width / 2), column) << i;
        // Probes just inside the right edge, so the test does not fix which side the edge itself
        // belongs to.
        EXPECT_EQ(full.cellAt(span.right() - 0.01), column) << i;
        if (i + 1 < ProductListColumns::columnCount) {
            // Half of the spacing of 8 lies 4 past the cell, clear of both neighbours.
            EXPECT_EQ(full.cellAt(span.right() + columns.spacing() / 2), std::nullopt) << "gap after " << i;
        }
    }
    // The first column starts at 1, so 0.5 is still outside it.
    EXPECT_EQ(full.cellAt(0.5), std::nullopt); // the leading padding

    const ProductRowLayout bare(columns, {});
    const auto accessories = columns.span(Column::accessories);
    const auto purchasePrice = columns.span(Column::purchasePrice);
    EXPECT_EQ(bare.cellAt(accessories.left + 1), std::nullopt);
    EXPECT_EQ(bare.cellAt(columns.span(Column::distributor).left + 1), std::nullopt);
    // The same position gave the purchase price in the full row; here the widened name covers it,
    // so the hit test must use the row's own spans and not those of the columns.
    EXPECT_EQ(bare.cellAt(purchasePrice.left + 1), Column::name);
}
