#pragma once

#include "catalog/CatalogStore.h"
#include "models/Expected.h"
#include "models/FeaturesUnavailable.h"
#include "models/Product.h"
#include "models/ProductSearchParameters.h"
#include "models/SerialNumber.h"
#include "models/StockAvailability.h"
#include "models/WarehouseStockInfo.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace tivora {

class CatalogIndex;

// Searches and per-warehouse stock for the screens. Each query exists twice: as a plain function over
// an index (for callers that already hold one) and as an asynchronous service call that gets the index
// from the catalogue store. The service calls return at once; their completion runs at most once, in
// the thread of the main-thread object `context`, always later from the event loop, and never once
// `context` is gone.
class ProductService {
public:
    template <typename T>
    using Completion = std::function<void(Expected<T, CatalogStore::StoreError>)>;

    static ProductService& shared();

    explicit ProductService(CatalogStore& store);

    static std::vector<Product> searchProducts(const CatalogIndex& index,
                                               const ProductSearchParameters& parameters);
    // One row per location with a stock line for the item, in catalogue location order; empty for a
    // code that is not in the catalogue.
    static std::vector<StockAvailability> stockAvailability(const CatalogIndex& index,
                                                            const QString& itemCode);
    // The same rows for the stock popover, each with a new random id.
    static std::vector<WarehouseStockInfo> warehouseStock(const CatalogIndex& index, const QString& itemCode);

    void searchProducts(const ProductSearchParameters& parameters, QObject* context,
                        Completion<std::vector<Product>> completion);
    void stockAvailability(const QString& itemCode, QObject* context,
                           Completion<std::vector<StockAvailability>> completion);
    void warehouseStock(const QString& itemCode, QObject* context,
                        Completion<std::vector<WarehouseStockInfo>> completion);

    // Staged: calls `completion` at once, on the calling thread, with Features::Unavailable.
    void serialNumbers(const QString& itemCode, const QString& warehouse,
                       const std::function<void(Expected<std::vector<SerialNumber>, Features::Unavailable>)>&
                           completion) const;

private:
    CatalogStore& m_store;
};

} // namespace tivora
