/*
 * Builds the path of the cached catalogue under the user's generic cache location, creating its
 * folder when missing.
 */
#include "catalog/CatalogCacheFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tivora {

namespace {
const QLatin1String applicationId("com.kelmo.Tivora");
const QLatin1String fileName("catalog.json");
} // namespace

QString CatalogCacheFile::folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') +
           applicationId;
}

QString CatalogCacheFile::path() {
    const QString dir = folder();
    // `mkpath` also creates missing parents; only the last folder gets these permissions, and only
    // when this call created it.
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir)) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return dir + QLatin1Char('/') + fileName;
}

} // namespace tivora
