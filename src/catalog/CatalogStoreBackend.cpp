#include "catalog/CatalogStoreBackend.h"

#include "platform/MainQueue.h"

#include <QStandardPaths>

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

Expected<CatalogStore::IndexPointer, QString> CatalogStoreBackend::buildIndex(const QByteArray& /*bytes*/,
                                                                              bool /*seesCost*/) {
    return makeUnexpected(QStringLiteral("The catalogue decoder is not built in yet."));
}

QString CatalogStoreBackend::cacheFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/com.kelmo.Tivora/catalog.json");
}

} // namespace tivora
