#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace tivora {

// A product's stock at one outside distributor.
struct DistributorStockLevel {
    QString supplier;
    std::int64_t stockLevel = 0;

    bool operator==(const DistributorStockLevel&) const = default;
};

// Stock of products at outside distributors. Staged: there is no source yet, so every lookup is empty
// (not an error) and sends nothing.
class DistributorStockService {
public:
    static DistributorStockService& shared();

    QList<DistributorStockLevel> distributorStock(const QString& itemCode) const;
};

} // namespace tivora
