#pragma once

#include "models/Expected.h"
#include "settings/SavedSearch.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tivora {

class UserDefaults;

// Rewrites every settings record in the user defaults given that does not decode in the current shape
// from what the earlier shape's reader recovers, keeping the original bytes under
// "userSettingsBackup_" followed by the record's key. Records that decode are left untouched. Never
// fails.
class UserSettingsMigration {
public:
    static inline const QString backupKeyPrefix = QStringLiteral("userSettingsBackup_");

    explicit UserSettingsMigration(UserDefaults& defaults);

    void migrateIfNeeded();

private:
    // What a record of the earlier shape holds; every field is nothing when the record lacks it or
    // holds another JSON type there.
    struct OldSettings {
        std::optional<QString> defaultTenant;
        std::optional<QString> defaultWarehouseId;
        std::optional<QString> defaultWarehouseName;
        std::optional<QString> globalShortcut;
        std::optional<bool> showPriceWithVAT;
        std::optional<QString> userId;
        // Already converted to the current saved-search shape.
        std::optional<QList<SavedSearch>> savedSearches;
    };

    // Nothing when the JSON's top level is not an object; an error when the bytes are not JSON.
    static Expected<std::optional<OldSettings>, QString> parseOldSettings(const QByteArray& json);
    void migrateRecord(const QString& key);

    UserDefaults& m_defaults;
};

} // namespace tivora
