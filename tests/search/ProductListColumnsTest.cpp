/*
 * Checks the horizontal geometry that ProductListColumns works out from a scale, the shown
 * columns, content widths and a list width. The columns run from left to right with one spacing
 * between them, and the name column takes whatever room the others leave. Since the last column
 * ends at the right edge, a change in any fixed width shows up in the name.
 */
#include "search/ProductListColumns.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tivora;
using Column = ProductListColumns::Column;

namespace {

// Turns on the purchase price and all five financing periods, so that no column is hidden and the
// widths and gaps of the full set can be checked.
ProductListColumns::Options allColumns(qreal scale) {
    ProductListColumns::Options options;
    options.scale = scale;
    options.showPriceIn = true;
    options.financing = {true, true, true, true, true};
    return options;
}

} // namespace

// Widths and spacing are multiplied by the scale: at 0.85 the 60 of the purchase price becomes 51
// and the spacing of 8 becomes 6.8. The mpn column stays at left 1 and width 100.
TEST(ProductListColumnsTest, WidthsFollowTheScaleExceptTheMpnColumn) {
    struct Case {
        qreal scale;
        qreal purchasePrice, period, price, icon, stockAtLeast, spacing;
    };
    const Case cases[] = {
        {1.0, 60, 70, 70, 20, 30, 8},
        {0.85, 51, 59.5, 59.5, 17, 25.5, 6.8},
        {0.7, 42, 49, 49, 14, 21, 5.6},
    };
    for (const Case& c : cases) {
        const ProductListColumns columns(allColumns(c.scale), 900);
        EXPECT_DOUBLE_EQ(columns.span(Column::mpn).width, 100) << c.scale;
        EXPECT_DOUBLE_EQ(columns.span(Column::mpn).left, 1) << c.scale;
        EXPECT_NEAR(columns.span(Column::purchasePrice).width, c.purchasePrice, 1e-9) << c.scale;
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(columns.span(ProductListColumns::financingColumn(i)).width, c.period, 1e-9)
                << c.scale;
        }
        EXPECT_NEAR(columns.span(Column::price).width, c.price, 1e-9) << c.scale;
        EXPECT_NEAR(columns.span(Column::accessories).width, c.icon, 1e-9) << c.scale;
        EXPECT_NEAR(columns.span(Column::distributor).width, c.icon, 1e-9) << c.scale;
        // Only a lower bound for stock, because wider content can enlarge that column.
        EXPECT_GE(columns.span(Column::stock).width, c.stockAtLeast - 1e-9) << c.scale;
        EXPECT_NEAR(columns.spacing(), c.spacing, 1e-9);
        // Columns follow each other with one spacing between them and end at the right edge.
        qreal expectedLeft = columns.span(Column::mpn).right() + c.spacing;
        // Starts after the mpn column and carries the expected left edge along, so a wrong width
        // or a doubled gap fails at the column where it first occurs.
        for (int i = 1; i < ProductListColumns::columnCount; ++i) {
            const auto span = columns.span(static_cast<Column>(i));
            EXPECT_NEAR(span.left, expectedLeft, 1e-9) << c.scale << " column " << i;
            expectedLeft = span.right() + c.spacing;
        }
        EXPECT_NEAR(columns.span(Column::stock).right(), 900, 1e-9);
    }
}

TEST(ProductListColumnsTest, HiddenColumnsGiveTheirRoomToTheName) {
    ProductListColumns::Options options;
    options.scale = 1.0;
    options.stockContentWidth = 44; // wider content than the 30-point minimum
    const ProductListColumns columns(options, 600);
    EXPECT_FALSE(columns.isShown(Column::purchasePrice));
    // A hidden column has width 0 and must not leave its spacing behind either, as the name's
    // width below shows.
    EXPECT_EQ(columns.span(Column::purchasePrice).width, 0);
    EXPECT_EQ(columns.span(Column::financing36).width, 0);
    EXPECT_DOUBLE_EQ(columns.span(Column::stock).width, 44);
    // name | price | accessories | distributor | stock, with four spacings after the name.
    EXPECT_DOUBLE_EQ(columns.span(Column::name).left, 109);
    // The name starts at 109, which is 1 + 100 + 8, and gets 305 of the 600.
    EXPECT_DOUBLE_EQ(columns.span(Column::name).width, 600 - 109 - 44 - 70 - 20 - 20 - 4 * 8);
    EXPECT_EQ(ProductListColumns::periodOf(Column::financing48), 48);
    // Columns that are not financing periods answer 0.
    EXPECT_EQ(ProductListColumns::periodOf(Column::price), 0);
}

TEST(ProductListColumnsTest, TooNarrowAListClipsOnTheRightInsteadOfOverlapping) {
    const ProductListColumns columns(allColumns(1.0), 200);
    // The fixed columns alone need more than 200, so the remainder would be negative; the name
    // stops at 0 and the columns after it keep their order.
    EXPECT_EQ(columns.span(Column::name).width, 0);
    EXPECT_GE(columns.span(Column::purchasePrice).left, columns.span(Column::mpn).right());
}

// A price text wider than the nominal column widens it; the name gives the room and the header and
// rows, sharing the columns, stay together. A narrower one leaves the nominal width.
TEST(ProductListColumnsTest, PriceColumnWidensForItsContentOnly) {
    for (const qreal content : {40.0, 72.5}) {
        ProductListColumns::Options options;
        options.scale = 1.0;
        options.showPriceIn = true;
        options.priceContentWidth = content;
        const ProductListColumns columns(options, 600);
        // Content of 40 leaves the nominal 70 and a name of 251. Content of 72.5 widens the price
        // by 2.5, and the name shrinks to 248.5.
        const qreal price = std::max<qreal>(70, content);
        EXPECT_DOUBLE_EQ(columns.span(Column::price).width, price) << content;
        EXPECT_DOUBLE_EQ(columns.span(Column::purchasePrice).width, 60) << content;
        EXPECT_DOUBLE_EQ(columns.span(Column::stock).right(), 600) << content;
        EXPECT_DOUBLE_EQ(columns.span(Column::purchasePrice).right() + 8, columns.span(Column::price).left)
            << content;
        EXPECT_DOUBLE_EQ(columns.span(Column::name).width, 600 - 109 - 30 - 20 - 20 - price - 60 - 5 * 8)
            << content;
    }
}
