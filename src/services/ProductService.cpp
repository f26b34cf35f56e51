/*
 * Catalogue queries run in two layers: static functions compute rows from an index, and the
 * overloads taking a context pass those same functions to the catalogue store. The store supplies
 * the index, and MainQueue::deliveringTo wraps the completion so that the result, or the store's
 * error, reaches the context's thread. The serial number call stands apart and answers directly.
 */
#include "services/ProductService.h"

#include "catalog/CatalogIndex.h"
#include "platform/MainQueue.h"

#include <QUuid>

namespace tivora {

ProductService& ProductService::shared() {
    static ProductService service(CatalogStore::shared());
    return service;
}

// Only a reference is kept, so the store must outlive the service.
ProductService::ProductService(CatalogStore& store)
    : m_store(store) {}

std::vector<Product> ProductService::searchProducts(const CatalogIndex& index,
                                                    const ProductSearchParameters& parameters) {
    return index.search(parameters);
}

// The entry supplies the name, code and category repeated on every row; the location and
// quantities come from the stock rows. A missing subcategory becomes an empty string.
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

// Needs no entry lookup, because these rows carry no product data. The ids are made anew on each
// call, so the same location gets a different id next time and rows from two calls cannot be
// matched by id.
std::vector<WarehouseStockInfo> ProductService::warehouseStock(const CatalogIndex& index,
                                                               const QString& itemCode) {
    std::vector<WarehouseStockInfo> rows;
    for (const CatalogIndex::StockRow& row : index.warehouseStock(itemCode)) {
        rows.push_back(WarehouseStockInfo{QUuid::createUuid(), row.location, static_cast<double>(row.stock),
                                          static_cast<double>(row.order)});
    }
    return rows;
}

void ProductService::searchProducts(const ProductSearchParameters& parameters, QObject* context,
                                    Completion<std::vector<Product>> completion) {
    // The query captures its parameters by value because this call returns without waiting for it.
    // It captures no `this`: the two-argument overload it calls is static.
    m_store.withIndex([parameters](const CatalogIndex& index) { return searchProducts(index, parameters); },
                      MainQueue::deliveringTo<Expected<std::vector<Product>, CatalogStore::StoreError>>(
                          context, std::move(completion)));
}

void ProductService::stockAvailability(const QString& itemCode, QObject* context,
                                       Completion<std::vector<StockAvailability>> completion) {
    m_store.withIndex(
        [itemCode](const CatalogIndex& index) { return stockAvailability(index, itemCode); },
        MainQueue::deliveringTo<Expected<std::vector<StockAvailability>, CatalogStore::StoreError>>(
            context, std::move(completion)));
}

void ProductService::warehouseStock(const QString& itemCode, QObject* context,
                                    Completion<std::vector<WarehouseStockInfo>> completion) {
    m_store.withIndex(
        [itemCode](const CatalogIndex& index) { return warehouseStock(index, itemCode); },
        MainQueue::deliveringTo<Expected<std::vector<WarehouseStockInfo>, CatalogStore::StoreError>>(
            context, std::move(completion)));
}

// There is no context and no queue here: the completion has already run when this returns. It must
// hold a callable, since calling an empty std::function throws.
void ProductService::serialNumbers(
    const QString& /*itemCode*/, const QString& /*warehouse*/,
    const std::function<void(Expected<std::vector<SerialNumber>, Features::Unavailable>)>& completion) const {
    completion(makeUnexpected(Features::Unavailable{}));
}

} // namespace tivora
