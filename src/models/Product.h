#pragma once

#include "models/Decimal.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace tivora {

// One found catalogue item as every screen shows it: prices as decimals, stock figures already summed
// over the chosen warehouse or over all of them.
struct Product {
    QString name;
    QString mpn; // the item code
    std::optional<QString> category;
    std::optional<QString> subcategory;
    std::optional<Decimal> price;    // net; absent when the item's price is 0
    std::optional<Decimal> priceVAT; // price x 1.25 rounded to cents, halves away from zero
    std::optional<Decimal> priceIn;  // purchase price; absent when unknown, 0 or not to be shown
    QString specifications;          // storage sizes from the name, "/"-joined; "" when none
    std::int64_t stock = 0;
    std::int64_t order = 0;
    std::int64_t coming = 0;
    std::int64_t available = 0;            // stock - order, negative when more is ordered than on hand
    std::optional<QString> classification; // class codes joined with ","; "" when none
    std::optional<QDate> lastSold;
    std::optional<double> averageSoldMonth;
    std::int64_t distributorStock = 0;
    bool hasDistributorData = false;
};

} // namespace tivora
