#include "services/ProductService.h"

#include "catalog/CatalogIndex.h"

#include <QUuid>

namespace tivora {

ProductService& ProductService::shared() {
    static ProductService service(CatalogStore::shared());
    return service;
}

ProductService::ProductService(CatalogStore& store)
    : m_store(store) {}

std::vector<Product> ProductService::searchProducts(const CatalogIndex& index,
                                                    const ProductSearchParameters& parameters) {
    return index.search(parameters);
}

std::vector<StockAvailability> ProductService::stockAvailability(const CatalogIndex& index,
                                                                 const QString& itemCode) {
    std::vector<StockAvailability> rows;
    const CatalogIndex::Entry* entry = index.entryByCode(itemCode);
    if (!entry) {
        return rows;
    }
    for (const CatalogIndex::StockRow& row : index.warehouseStock(itemCode)) {
        rows.push_back(StockAvailability{entry->item->name, entry->item->code, row.location, row.stock,
                                         row.order, row.coming, entry->category,
                                         entry->subcategory.value_or(QString()), 0, false});
    }
    return rows;
}

std::vector<WarehouseStockInfo> ProductService::warehouseStock(const CatalogIndex& index,
                                                               const QString& itemCode) {
    std::vector<WarehouseStockInfo> rows;
    for (const CatalogIndex::StockRow& row : index.warehouseStock(itemCode)) {
        rows.push_back(WarehouseStockInfo{QUuid::createUuid(), row.location, static_cast<double>(row.stock),
                                          static_cast<double>(row.order)});
    }
    return rows;
}

void ProductService::searchProducts(const ProductSearchParameters& parameters,
                                    Completion<std::vector<Product>> completion) {
    m_store.withIndex([parameters](const CatalogIndex& index) { return searchProducts(index, parameters); },
                      std::move(completion));
}

void ProductService::stockAvailability(const QString& itemCode,
                                       Completion<std::vector<StockAvailability>> completion) {
    m_store.withIndex([itemCode](const CatalogIndex& index) { return stockAvailability(index, itemCode); },
                      std::move(completion));
}

void ProductService::warehouseStock(const QString& itemCode,
                                    Completion<std::vector<WarehouseStockInfo>> completion) {
    m_store.withIndex([itemCode](const CatalogIndex& index) { return warehouseStock(index, itemCode); },
                      std::move(completion));
}

void ProductService::serialNumbers(
    const QString& /*itemCode*/, const QString& /*warehouse*/,
    const std::function<void(Expected<std::vector<SerialNumber>, Features::Unavailable>)>& completion) const {
    completion(makeUnexpected(Features::Unavailable{}));
}

} // namespace tivora
