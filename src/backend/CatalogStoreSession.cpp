/*
 * Passes the session manager's start and stop calls straight on to a catalogue store that it
 * references but does not own.
 */
#include "backend/CatalogStoreSession.h"

#include "catalog/CatalogStore.h"

namespace tivora {

CatalogStoreSession& CatalogStoreSession::shared() {
    static CatalogStoreSession session(CatalogStore::shared());
    return session;
}

void CatalogStoreSession::start(const QString& token, bool seesCost) {
    m_store.start(token, seesCost);
}

void CatalogStoreSession::stop() {
    m_store.stop();
}

} // namespace tivora
