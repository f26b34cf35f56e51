/*
 * Calls the row's static functions directly, with no row widget. The price text and the
 * placeholder decision are checked by their return values. Painting is checked by rendering a row
 * into an in-memory image and looking for dark pixels in the name column.
 */
#include "search/ui/ProductRowView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tivora;

TEST(ProductRowViewTest, PurchasePriceIsCutTowardZeroAsPlainDigits) {
    // Cutting toward zero turns -3.7 into -3, where rounding down would give -4. 1e30 expects an
    // empty text rather than digits.
    const std::pair<const char*, const char*> cases[] = {
        {"1234.99", "1234"}, {"0.5", "0"}, {"12345678", "12345678"}, {"-3.7", "-3"}, {"1e30", ""},
    };
    for (const auto& [price, text] : cases) {
        Product product;
        product.priceIn = Decimal::parse(std::string_view(price));
        EXPECT_EQ(ProductRowView::purchasePriceText(product), QString::fromLatin1(text)) << price;
    }
    // A product with no price set gives an empty text, not "0".
    EXPECT_EQ(ProductRowView::purchasePriceText(Product{}), QString());
}

TEST(ProductRowViewTest, PlaceholderUnlessTheResultHasTheTerm) {
    FinancingCalculationResult result;
    FinancingOption option;
    option.period_months = 24;
    result.options.append(option);
    EXPECT_TRUE(ProductRowView::showsPlaceholder(nullptr, 24));
    EXPECT_FALSE(ProductRowView::showsPlaceholder(&result, 24));
    // A result that exists but lacks the 36-month term counts the same as no result.
    EXPECT_TRUE(ProductRowView::showsPlaceholder(&result, 36));
}

TEST(ProductRowViewTest, RowHeightFollowsTheScaleOnlyAndMarkupIsDrawnAsText) {
    const ProductRowView::Style large(1.0, QApplication::font(), QApplication::palette());
    const ProductRowView::Style small(0.7, QApplication::font(), QApplication::palette());
    EXPECT_LT(small.rowHeight, large.rowHeight);
    EXPECT_GT(small.rowHeight, 0);

    // A name that looks like markup paints as its characters: the row with "<b>x</b>" is wider in ink
    // than the row with "x".
    const auto inkWidth = [&](const QString& name) {
        Product product;
        product.name = name;
        product.mpn = QStringLiteral("M1");
        ProductRowTexts texts = ProductRowTexts::make(product, nullptr, nullptr, nullptr);
        ProductListColumns columns({}, 600);
        QImage image(600, static_cast<int>(large.rowHeight), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ProductRowView::paint(&painter, QRectF(0, 0, 600, large.rowHeight), {&product, &texts}, columns,
                              large);
        painter.end();
        const auto span = columns.span(ProductListColumns::Column::name);
        int right = 0;
        for (int x = static_cast<int>(span.left); x < static_cast<int>(span.right()); ++x) {
            // The bottom two pixel rows are left out, so ink there does not count.
            for (int y = 0; y < image.height() - 2; ++y) {
                if (qGray(image.pixel(x, y)) < 128) {
                    // x only grows, so the last value kept is the rightmost dark column, or 0
                    // without ink. It is an image coordinate, not a width; both names start in the
                    // same column, so the offset cancels in the comparison.
                    right = x;
                }
            }
        }
        return right;
    };
    // Interpreted as markup, both names would paint a single x and end at about the same column,
    // so the 20 pixels demand the extra characters.
    EXPECT_GT(inkWidth(QStringLiteral("<b>x</b>")), inkWidth(QStringLiteral("x")) + 20);
}
