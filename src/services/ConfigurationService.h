#pragma once

#include "catalog/CatalogStore.h"
#include "models/DropdownOptions.h"
#include "models/Expected.h"
#include "models/Warehouse.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace tivora {

class CatalogIndex;

// The warehouse list and the drop-down lists, from the catalogue. Like the product service, each list
// is a plain function over an index and an asynchronous call whose completion runs at most once, in
// the thread of the main-thread object `context`, always later from the event loop, and never once
// `context` is gone.
class ConfigurationService {
public:
    template <typename T>
    using Completion = std::function<void(Expected<T, CatalogStore::StoreError>)>;

    static ConfigurationService& shared();

    explicit ConfigurationService(CatalogStore& store);

    // One warehouse per catalogue location, in catalogue order (duplicate names included).
    static std::vector<Warehouse> warehouses(const CatalogIndex& index);
    static DropdownOptions dropdownOptions(const CatalogIndex& index);

    // The tenant is not used: the catalogue is the same for every tenant.
    void warehouses(const QString& tenant, QObject* context, Completion<std::vector<Warehouse>> completion);
    void dropdownOptions(const QString& tenant, QObject* context, Completion<DropdownOptions> completion);

private:
    CatalogStore& m_store;
};

} // namespace tivora
