#pragma once

#include "backend/CatalogAnswer.h"
#include "catalog/CatalogStore.h"
#include "models/Expected.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tivora {

// What one catalogue request brought, as the store acts on it.
struct CatalogFetchOutcome {
    enum class Kind { updated, unchanged, rejected, failed };

    Kind kind = Kind::failed;
    Backend::CatalogAnswer answer; // updated, unchanged: the backend's answer
    QString errorDescription;      // failed: the localized reason
};

// The store's ties to the backend client and the catalogue decoder, kept in one place.
class CatalogStoreBackend {
public:
    // Sends the catalogue request; `done` runs on `context`'s thread (the main thread).
    static void fetch(const QString& token, const std::optional<QString>& etag, QObject* context,
                      std::function<void(CatalogFetchOutcome)> done);

    // Decodes and indexes catalogue bytes; without `seesCost` the index carries no purchase prices.
    // The error is the localized reason.
    static Expected<CatalogStore::IndexPointer, QString> buildIndex(const QByteArray& bytes, bool seesCost);

    // The product's cache file, "catalog.json" in the application's cache folder.
    static QString cacheFilePath();
};

} // namespace tivora
