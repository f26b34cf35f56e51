#pragma once

#include "backend/CatalogAnswer.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogStore.h"
#include "models/Expected.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <exception>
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

    // Why a catalogue gave no index: the localized reason, and whether the memory ran out (the decoder
    // keeps its records in proportion to the document, but a large one can still meet a full memory or
    // an address-space limit; that fails the catalogue, never the program).
    struct Failure {
        QString description;
        bool outOfMemory = false;
    };

    // Running out of memory: "There is not enough memory to read the catalogue.", also the answer to
    // work that no thread could take.
    static Failure outOfMemory();

    // The failure of reading a catalogue that threw `error`: a failed allocation, or a thread that could
    // not start for want of memory or resources, is running out of memory; anything else a read that
    // failed.
    static Failure failureOf(const std::exception_ptr& error);

    // Decodes catalogue bytes. Throws nothing.
    static Expected<Catalog, Failure> decode(QByteArrayView bytes);
    // Indexes a decoded catalogue; without `seesCost` the index carries no purchase prices. Fails only
    // when the memory runs out (or its threads cannot start). Throws nothing.
    static Expected<CatalogStore::IndexPointer, Failure> makeIndex(Catalog catalog, bool seesCost);
    // Both, letting go of `bytes` before the index is built (when nothing else shares them), so the
    // document and the whole index are never held at once. Throws nothing.
    static Expected<CatalogStore::IndexPointer, Failure> buildIndex(QByteArray bytes, bool seesCost);

    // The product's cache file, "catalog.json" in the application's cache folder.
    static QString cacheFilePath();
};

} // namespace tivora
