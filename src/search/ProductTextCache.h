#pragma once

#include "models/Product.h"
#include "search/PriceFormatter.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tivora {

// The tag, price and stock texts of a search result's rows, keyed by the product's position in the
// result (two products that share an MPN keep their own texts). Tags and stock depend only on the
// product and are made once per result; price texts are made again when the VAT display or the tenant
// they were made for changes.
class ProductTextCache {
public:
    // Forgets everything; `products` must outlive the next use; `now` dates the tags.
    void reset(const std::vector<Product>* products, const QDateTime& now);
    // Forgets all texts (a failed or empty search).
    void clear() { reset(nullptr, {}); }

    // Makes the texts of `positions` that are not made yet.
    void updateTags(const std::vector<int>& positions);
    void updateStock(const std::vector<int>& positions);
    // Price texts for the VAT display and the tenant given; all earlier price texts go when either
    // differs from what they were made with.
    void updatePrices(const std::vector<int>& positions, bool withVAT, const QString& tenant);
    // Drops the price texts, so that the next update makes them all again.
    void invalidatePrices();

    // Whether price texts exist and were made for this VAT display.
    bool pricesMadeWith(bool withVAT, const QString& tenant) const;

    // The texts of a position; empty when not made.
    const QStringList& tags(int position) const;
    const QString& stockText(int position) const;
    const QString& priceText(int position) const;

    // The text of `available`: decimal, with a minus sign when negative.
    static QString stockTextOf(const Product& product) { return QString::number(product.available); }
    // The stock texts of the result that may be the widest: those of its smallest and its largest
    // available count (digits are as wide as each other; the longest text wins). Empty without products.
    QStringList widestStockTexts() const;

private:
    const std::vector<Product>* m_products = nullptr;
    QDateTime m_now;
    std::vector<std::optional<QStringList>> m_tags;
    std::vector<std::optional<QString>> m_stock;
    std::vector<std::optional<QString>> m_price;
    std::optional<bool> m_priceVAT;
    QString m_priceTenant;
    std::optional<PriceFormatter> m_formatter;
    QString m_formatterTenant; // the tenant m_formatter was made for
    // The smallest and largest available count of the result.
    std::optional<std::pair<std::int64_t, std::int64_t>> m_availableRange;
};

} // namespace tivora
