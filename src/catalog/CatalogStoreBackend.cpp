#include "catalog/CatalogStoreBackend.h"

#include "backend/Backend.h"
#include "catalog/CatalogCacheFile.h"
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"

#include <QCoreApplication>
#include <new>

namespace tivora {

void CatalogStoreBackend::fetch(const QString& token, const std::optional<QString>& etag, QObject* context,
                                std::function<void(CatalogFetchOutcome)> done) {
    Backend::fetchCatalog(
        token, etag, context,
        [done = std::move(done)](Expected<Backend::CatalogAnswer, Backend::BackendError> result) mutable {
            CatalogFetchOutcome outcome;
            if (result) {
                outcome.kind = result->isUpdated() ? CatalogFetchOutcome::Kind::updated
                                                   : CatalogFetchOutcome::Kind::unchanged;
                outcome.answer = std::move(*result);
            } else if (result.error().kind() == Backend::BackendError::Kind::notSignedIn) {
                outcome.kind = CatalogFetchOutcome::Kind::rejected;
            } else {
                outcome.kind = CatalogFetchOutcome::Kind::failed;
                outcome.errorDescription = result.error().description();
            }
            done(std::move(outcome));
        });
}

namespace {

CatalogStoreBackend::Failure outOfMemory() {
    return {QCoreApplication::translate("CatalogStore", "There is not enough memory to read the catalogue.",
                                        "Catalogue too large for the memory"),
            true};
}

} // namespace

Expected<Catalog, CatalogStoreBackend::Failure> CatalogStoreBackend::decode(QByteArrayView bytes) {
    try {
        auto catalog = CatalogDecoder::decode(bytes);
        if (!catalog) {
            return makeUnexpected(
                Failure{QCoreApplication::translate("CatalogStore", "The catalogue could not be read (%1).",
                                                    "Undecodable catalogue")
                            .arg(catalog.error().message)});
        }
        return std::move(*catalog);
    } catch (const std::bad_alloc&) {
        return makeUnexpected(outOfMemory());
    }
}

Expected<CatalogStore::IndexPointer, CatalogStoreBackend::Failure>
CatalogStoreBackend::makeIndex(Catalog catalog, bool seesCost) {
    try {
        CatalogIndex::Options options;
        options.keepPurchasePrices = seesCost;
        return std::make_shared<const CatalogIndex>(std::move(catalog), options);
    } catch (const std::bad_alloc&) {
        return makeUnexpected(outOfMemory());
    }
}

Expected<CatalogStore::IndexPointer, CatalogStoreBackend::Failure>
CatalogStoreBackend::buildIndex(QByteArray bytes, bool seesCost) {
    auto catalog = decode(bytes);
    bytes = QByteArray();
    if (!catalog) {
        return makeUnexpected(catalog.error());
    }
    return makeIndex(std::move(*catalog), seesCost);
}

QString CatalogStoreBackend::cacheFilePath() {
    return CatalogCacheFile::path();
}

} // namespace tivora
