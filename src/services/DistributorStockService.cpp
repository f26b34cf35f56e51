/*
 * Answers each stock lookup with an empty list, through one instance created when shared() is
 * first called.
 */
#include "services/DistributorStockService.h"

namespace tivora {

DistributorStockService& DistributorStockService::shared() {
    static DistributorStockService service;
    return service;
}

QList<DistributorStockLevel> DistributorStockService::distributorStock(const QString& /*itemCode*/) const {
    return {};
}

} // namespace tivora
