#include "catalog/CatalogStoreBackend.h"

#include "catalog/CatalogCacheFile.h"
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"
#include "platform/MainQueue.h"

#include <QCoreApplication>

namespace tivora {

void CatalogStoreBackend::fetch(const QString& /*token*/, const std::optional<QString>& /*etag*/,
                                QObject* context, std::function<void(CatalogFetchOutcome)> done) {
    MainQueue::post(context, [done = std::move(done)] {
        done(CatalogFetchOutcome{CatalogFetchOutcome::Kind::failed,
                                 {},
                                 {},
                                 {},
                                 true,
                                 QStringLiteral("The backend client is not built in yet.")});
    });
}

Expected<CatalogStore::IndexPointer, QString> CatalogStoreBackend::buildIndex(const QByteArray& bytes,
                                                                              bool seesCost) {
    auto catalog = CatalogDecoder::decode(bytes);
    if (!catalog) {
        return makeUnexpected(QCoreApplication::translate("CatalogStore",
                                                          "The catalogue could not be read (%1).",
                                                          "Undecodable catalogue")
                                  .arg(catalog.error().message));
    }
    CatalogIndex::Options options;
    options.keepPurchasePrices = seesCost;
    return std::make_shared<const CatalogIndex>(std::move(*catalog), options);
}

QString CatalogStoreBackend::cacheFilePath() {
    return CatalogCacheFile::path();
}

} // namespace tivora
