/*
 * Turns the catalogue index into warehouse and drop-down lists. The static functions do the work
 * on an index already at hand; the asynchronous overloads pass that same work to the store's
 * withIndex and get back either the list or a store error through the completion. The service
 * itself holds nothing but a reference to the store, which must outlive it.
 */
#include "services/ConfigurationService.h"

#include "catalog/CatalogIndex.h"
#include "platform/MainQueue.h"

namespace tivora {

// Created at the first call; C++ makes the initialisation of a local static happen once, even with
// several threads.
ConfigurationService& ConfigurationService::shared() {
    static ConfigurationService service(CatalogStore::shared());
    return service;
}

ConfigurationService::ConfigurationService(CatalogStore& store)
    : m_store(store) {}

std::vector<Warehouse> ConfigurationService::warehouses(const CatalogIndex& index) {
    std::vector<Warehouse> list;
    list.reserve(index.catalog().locations.size());
    for (const Catalog::Location& location : index.catalog().locations) {
        Warehouse warehouse;
        warehouse.name = location.name;
        warehouse._id = location.code;
        list.push_back(std::move(warehouse));
    }
    return list;
}

DropdownOptions ConfigurationService::dropdownOptions(const CatalogIndex& index) {
    return DropdownOptions{index.parentCategories(), index.subCategories(), index.warehouses()};
}

void ConfigurationService::warehouses(const QString& /*tenant*/, QObject* context,
                                      Completion<std::vector<Warehouse>> completion) {
    // The call inside the lambda picks the static overload by its argument, so nothing of the
    // service is captured.
    m_store.withIndex([](const CatalogIndex& index) { return warehouses(index); },
                      MainQueue::deliveringTo<Expected<std::vector<Warehouse>, CatalogStore::StoreError>>(
                          context, std::move(completion)));
}

void ConfigurationService::dropdownOptions(const QString& /*tenant*/, QObject* context,
                                           Completion<DropdownOptions> completion) {
    m_store.withIndex([](const CatalogIndex& index) { return dropdownOptions(index); },
                      MainQueue::deliveringTo<Expected<DropdownOptions, CatalogStore::StoreError>>(
                          context, std::move(completion)));
}

} // namespace tivora
