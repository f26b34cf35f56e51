/*
 * Derives from the current inputs what the list displays, which column options apply and which
 * texts a row falls back on. Nothing is cached, so each answer follows the fields as they are at
 * the call. The column options take their financing switches from financingFlags, so unavailable
 * financing removes those columns whatever the settings say.
 */
#include "search/ProductListInputs.h"

#include "models/NumberText.h"

namespace tivora {

ProductListInputs::Content ProductListInputs::content(bool hasLines) const {
    if (isLoading) {
        return Content::loading;
    }
    if (errorMessage) {
        return Content::error;
    }
    // Existing lines give a table even when no search is marked as performed; that flag only
    // chooses between the two empty states.
    if (hasLines) {
        return Content::table;
    }
    return hasPerformedSearch ? Content::noProducts : Content::welcome;
}

std::array<bool, 5> ProductListInputs::financingFlags() const {
    return financingAvailable ? showFinancing : std::array<bool, 5>{};
}

QString ProductListInputs::accessoriesKey(const Product& product) {
    return product.category.value_or(QString()) + QLatin1Char('-') + product.subcategory.value_or(QString());
}

ProductListColumns::Options ProductListInputs::columnOptions(qreal stockContentWidth,
                                                             qreal priceContentWidth) const {
    ProductListColumns::Options options;
    options.scale = contentScale;
    options.showPriceIn = showPriceIn;
    options.financing = financingFlags();
    options.stockContentWidth = stockContentWidth;
    options.priceContentWidth = priceContentWidth;
    return options;
}

ProductRowTexts ProductRowTexts::make(const Product& product, const QString* price, const QString* stock,
                                      const QStringList* tags) {
    // Only a null pointer brings in the fallback: a cached stock text that is empty stays empty.
    return {price ? *price : QString(), stock ? *stock : NumberText::integer(product.available),
            tags ? *tags : QStringList()};
}

} // namespace tivora
