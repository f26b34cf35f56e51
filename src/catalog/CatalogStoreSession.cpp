/*
 * Forwards session start and stop to the referenced store, which must outlive this object.
 */
#include "catalog/CatalogStoreSession.h"

#include "catalog/CatalogStore.h"

namespace tivora {

void CatalogStoreSession::start(const QString& token, bool seesCost) {
    m_store.start(token, seesCost);
}

void CatalogStoreSession::stop() {
    m_store.stop();
}

} // namespace tivora
