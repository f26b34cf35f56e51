#pragma once

#include "models/Product.h"
#include "search/ProductListColumns.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tivora {

// What the search view hands the result list each time it changes, apart from the lines themselves
// and their texts (those come through the list model): the settings the list reads, the switches and
// the search's state. The rules that follow from these inputs alone live here, without painting.
struct ProductListInputs {
    // What the list shows instead of, or as, its table; the first case that applies wins.
    enum class Content { loading, error, table, noProducts, welcome };

    qreal contentScale = 1.0;
    QString defaultTenant;
    QString defaultWarehouseName;
    // The tenant of the search's prices; its currency also writes the financing amounts.
    QString priceTenant;
    // The settings' five financing switches, 12 to 60 months.
    std::array<bool, 5> showFinancing{};
    bool showPriceIn = false;
    bool financingAvailable = false;
    QString selectedWarehouse;
    QSet<QString> accessoriesAvailabilityCache;
    std::optional<QString> financingPartner;
    std::optional<QString> financingOffer;
    std::optional<QString> offerDescription;
    bool isLoading = false;
    std::optional<QString> errorMessage;
    bool hasPerformedSearch = false;
    // The result's stock texts that may be the widest; the stock column fits them whole.
    QStringList widestStockTexts;

    Content content(bool hasLines) const;
    // The month columns and cells: the settings' switches while financing is available, else none.
    std::array<bool, 5> financingFlags() const;
    // The warehouse the rows hand on: the search's, else the user's default.
    QString rowWarehouse() const {
        return selectedWarehouse.isEmpty() ? defaultWarehouseName : selectedWarehouse;
    }
    // Category "-" subcategory, each "" when missing.
    static QString accessoriesKey(const Product& product);
    bool hasAccessories(const Product& product) const {
        return accessoriesAvailabilityCache.contains(accessoriesKey(product));
    }
    ProductListColumns::Options columnOptions(qreal stockContentWidth, qreal priceContentWidth = 0) const;

    bool operator==(const ProductListInputs&) const = default;
};

// One product row's texts with the list's fallbacks applied.
struct ProductRowTexts {
    QString priceString; // the cached price text, else ""
    QString stockString; // the cached stock text, else the product's available count
    QStringList tags;    // the cached tags, else none

    static ProductRowTexts make(const Product& product, const QString* price, const QString* stock,
                                const QStringList* tags);
    // The tags a row shows: the first three.
    static QStringList shownTags(const QStringList& tags) { return tags.mid(0, 3); }
};

} // namespace tivora
