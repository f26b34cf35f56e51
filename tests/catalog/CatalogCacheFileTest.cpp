/*
 * Checks where the catalogue's cache file is kept and that asking for its path creates a folder
 * closed to other users.
 */
#include "catalog/CatalogCacheFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tivora {
namespace {

TEST(CatalogCacheFile, LivesInAnOwnerOnlyFolderOfTheCacheLocationMadeOnDemand) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/com.kelmo.Tivora");
    // Removed first, so the folder found below can only have been made by path().
    QDir(folder).removeRecursively();
    const QString path = CatalogCacheFile::path();
    EXPECT_EQ(path, folder + QStringLiteral("/catalog.json"));
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // Keeps just the six group and other bits and expects none of them set.
    EXPECT_EQ(info.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                   QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(CatalogCacheFile::path(), path); // an existing folder is fine
}

} // namespace
} // namespace tivora
