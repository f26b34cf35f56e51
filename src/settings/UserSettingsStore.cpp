/*
 * Turns settings objects into JSON text in the user defaults and back, one record per key. A load
 * tries the user's own record, then the general one, then fresh defaults; a record that is missing
 * or does not decode is logged and passed over. Objects handed out have this store attached. A
 * save runs in a fixed order: encode, write, read back, notify.
 */
#include "settings/UserSettingsStore.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsMigration.h"

#include <QVariant>

namespace tivora {

UserSettingsStore::UserSettingsStore(UserDefaults& defaults, NotificationCenter& notifications)
    : m_defaults(defaults)
    , m_notifications(notifications) {}

std::optional<QByteArray> UserSettingsStore::storedRecord(UserDefaults& defaults, const QString& key) {
    const QVariant value = defaults.value(key);
    // The type is checked first because QVariant would also convert other values: a stored number
    // 5 would come back as the text "5" and pass for a record. An empty string still counts as a
    // record here, and decoding decides what becomes of it.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return std::nullopt;
    }
}

void UserSettingsStore::storeRecord(UserDefaults& defaults, const QString& key, const QByteArray& json) {
    // Records are kept as text so that the settings file stays readable; they are always UTF-8 JSON.
    defaults.setValue(key, QString::fromUtf8(json));
}

void UserSettingsStore::save(UserSettings& settings) {
    // Encoding comes before any write, so a failure leaves the record already under the key as it
    // was.
    const auto json = settings.encode();
    if (!json) {
        Log::write(QStringLiteral("Error saving settings: %1"), json.error());
        return;
    }
    Log::write(
        QStringLiteral("Saving UserSettings - tenant: %1, warehouseId: %2, warehouseName: %3, shortcut: %4"),
        settings.defaultTenant(), settings.defaultWarehouseId(), settings.defaultWarehouseName(),
        settings.globalShortcut());
    const QString key = settings.storageKey();
    // Only picks the wording of the log lines; the key itself comes from the settings.
    const bool forUser = settings.userId().has_value();
    if (forUser) {
        Log::write(QStringLiteral("Saving to user-specific key: %1"), key);
    } else {
        Log::line(QStringLiteral("Saving to general userSettings key"));
    }
    storeRecord(key, *json);
    // Tests that the key now holds a text or byte value, without comparing it with what was
    // written. The result is only logged: the notification below goes out either way.
    const bool verified = storedRecord(key).has_value();
    if (forUser) {
        Log::line(verified ? QStringLiteral("✅ Verified: Data was saved to user-specific key")
                           : QStringLiteral("❌ Error: Failed to verify data was saved to user-specific key"));
    } else {
        Log::line(verified ? QStringLiteral("✅ Verified: Data was saved to general key")
                           : QStringLiteral("❌ Error: Failed to verify data was saved to general key"));
    }
    // Observers get a pointer to the caller's object, not a copy, so one that keeps it must not
    // use it after the caller has destroyed the settings.
    m_notifications.post(NotificationNames::userSettingsChanged, QVariant::fromValue(&settings));
}

std::unique_ptr<UserSettings> UserSettingsStore::makeFreshGeneralDefaults() {
    std::unique_ptr<UserSettings> settings = UserSettings::makeFreshGeneralDefaults();
    settings->setStore(this);
    return settings;
}

std::unique_ptr<UserSettings> UserSettingsStore::loadGeneral() {
    Log::line(QStringLiteral("Loading general UserSettings without userId"));
    if (const std::optional<QByteArray> json = storedRecord(UserSettings::generalKey)) {
        auto decoded = UserSettings::decode(*json);
        if (decoded) {
            std::unique_ptr<UserSettings> settings = std::move(*decoded);
            // A user id in the general record would send a signed-out save to that user's own
            // record and overwrite it there.
            settings->setUserId(std::nullopt);
            settings->setStore(this);
            Log::write(QStringLiteral("✅ Successfully loaded general settings - tenant: %1, warehouseId: %2, "
                                      "warehouseName: %3"),
                       settings->defaultTenant(), settings->defaultWarehouseId(),
                       settings->defaultWarehouseName());
            return settings;
        }
        // The undecodable record stays in place, since loading writes nothing; a later save under
        // the general key replaces it.
        Log::write(QStringLiteral("❌ Error loading general settings: %1"), decoded.error());
    } else {
        Log::line(QStringLiteral("⚠️ No general UserSettings found in UserDefaults"));
    }
    Log::line(QStringLiteral("ℹ️ Creating default UserSettings"));
    return makeFreshGeneralDefaults();
}

std::unique_ptr<UserSettings> UserSettingsStore::loadForUser(const QString& userId) {
    const QString key = UserSettings::storageKey(userId);
    Log::write(QStringLiteral("Loading UserSettings for user: %1 with key: %2"), userId, key);
    if (const std::optional<QByteArray> json = storedRecord(key)) {
        auto decoded = UserSettings::decode(*json);
        if (decoded) {
            std::unique_ptr<UserSettings> settings = std::move(*decoded);
            // The id asked for wins over whatever the record's JSON holds, so that a later save
            // goes back to the key it was loaded from.
            settings->setUserId(userId);
            settings->setStore(this);
            Log::write(
                QStringLiteral("✅ Successfully loaded user-specific settings - tenant: %1, warehouseId: "
                               "%2, warehouseName: %3"),
                settings->defaultTenant(), settings->defaultWarehouseId(), settings->defaultWarehouseName());
            return settings;
        }
        Log::write(QStringLiteral("❌ Error loading settings for user %1: %2"), userId, decoded.error());
    } else {
        Log::write(QStringLiteral("⚠️ No user-specific settings found for user: %1"), userId);
    }
    Log::line(QStringLiteral("ℹ️ Falling back to general settings"));
    std::unique_ptr<UserSettings> settings = loadGeneral();
    // Has to follow loadGeneral(), which clears the id. A user without a record thus starts from
    // the general tenant and warehouse, but the first save creates the user's own record and
    // leaves the general one alone.
    settings->setUserId(userId);
    return settings;
}

// Call before the first load: a record still in the earlier shape that does not decode would be
// passed over there, and the next save under its key would overwrite it.
void UserSettingsStore::migrateSettingsIfNeeded() {
    UserSettingsMigration(m_defaults).migrateIfNeeded();
}

} // namespace tivora
