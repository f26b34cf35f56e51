#pragma once

#include "backend/CatalogSessionTarget.h"

namespace tivora {

class CatalogStore;

// The sign-in manager's hold on the real catalogue store. It lives in the catalogue folder so that the
// backend folder never includes the catalogue: the store uses the backend client, not the other way.
class CatalogStoreSession : public CatalogSessionTarget {
public:
    explicit CatalogStoreSession(CatalogStore& store)
        : m_store(store) {}

    void start(const QString& token, bool seesCost) override;
    void stop() override;

private:
    CatalogStore& m_store;
};

} // namespace tivora
