#pragma once

#include <QString>
#include <cstdint>

namespace tivora {

// One product's stock line at one location.
struct StockAvailability {
    QString name;
    QString mpn;
    QString warehouse; // location name
    std::int64_t stock = 0;
    std::int64_t order = 0;
    std::int64_t coming = 0;
    QString category;
    QString subcategory; // "" when the product has none
    std::int64_t distributorStock = 0;
    bool hasDistributorData = false;
};

} // namespace tivora
