#include "catalog/CatalogCacheFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tivora {

namespace {
const QLatin1String kApplicationId("com.kelmo.Tivora");
const QLatin1String kFileName("catalog.json");
} // namespace

QString CatalogCacheFile::folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') +
           kApplicationId;
}

QString CatalogCacheFile::path() {
    const QString dir = folder();
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir)) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return dir + QLatin1Char('/') + kFileName;
}

} // namespace tivora
