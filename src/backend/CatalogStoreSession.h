#pragma once

#include "backend/CatalogSessionTarget.h"

namespace tivora {

class CatalogStore;

// The session manager's hold on the real catalogue store.
class CatalogStoreSession : public CatalogSessionTarget {
public:
    // The process-wide store.
    static CatalogStoreSession& shared();

    explicit CatalogStoreSession(CatalogStore& store)
        : m_store(store) {}

    void start(const QString& token, bool seesCost) override;
    void stop() override;

private:
    CatalogStore& m_store;
};

} // namespace tivora
