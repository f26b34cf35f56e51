/*
 * Rewrites stored settings records that the current codec cannot decode. For the general key and
 * each per-user key, the record is first tried with UserSettingsCodec and left alone if it
 * decodes; otherwise its members are picked out leniently, put into a new UserSettings and encoded
 * again. The original value is copied to a backup key before the new record replaces it. When
 * parsing or encoding fails, the error is logged and the stored record stays as it was. A migrated
 * record decodes on the next run and is then skipped.
 */
#include "settings/UserSettingsMigration.h"

#include "models/JsonObjectReader.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsCodec.h"
#include "settings/UserSettingsStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <algorithm>

namespace tivora {

namespace {

// The lookup is in lower case, so "MacBook" finds "macbook" and gives "laptopcomputer"; new keys
// in the table must be lower case too. An unknown or empty category gets "desktopcomputer".
QString iconForOldCategory(const QString& category) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("iphone"), QStringLiteral("iphone")},
        {QStringLiteral("ipad"), QStringLiteral("ipad")},
        {QStringLiteral("macbook"), QStringLiteral("laptopcomputer")},
        {QStringLiteral("imac"), QStringLiteral("desktopcomputer")},
        {QStringLiteral("mac studio"), QStringLiteral("macstudio")},
        {QStringLiteral("mac mini"), QStringLiteral("macmini")},
        {QStringLiteral("apple watch"), QStringLiteral("applewatch")},
        {QStringLiteral("apple tv"), QStringLiteral("appletv")},
        {QStringLiteral("airpods"), QStringLiteral("airpods")},
    };
    return icons.value(category.toLower(), QStringLiteral("desktopcomputer"));
}

// A member of the wrong type counts as absent: a number under "name" gives nothing rather than an
// error. This leniency lets the rest of a damaged record be recovered.
std::optional<QString> stringMember(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// One flat saved search of the earlier shape; nothing when it lacks its name, tenant or search text.
std::optional<SavedSearch> convertOldSavedSearch(const QJsonObject& entry) {
    const std::optional<QString> name = stringMember(entry, QStringLiteral("name"));
    const std::optional<QString> tenant = stringMember(entry, QStringLiteral("tenant"));
    const std::optional<QString> searchText = stringMember(entry, QStringLiteral("searchText"));
    // Only presence counts, so an empty string passes for any of the three.
    if (!name || !tenant || !searchText) {
        return std::nullopt;
    }
    // Kept in its original spelling for the search parameters; only the icon lookup lowers the
    // case.
    const QString category = stringMember(entry, QStringLiteral("category")).value_or(QString());
    SavedSearch search;
    // An id in the old entry is not read. Each converted search gets a new one, which keeps
    // entries distinct, since saved searches are compared by id.
    search.id = QUuid::createUuid();
    search.name = *name;
    // The flat entry's colour is not read either; this must be a name from
    // SavedSearch::availableColors().
    search.colorName = QStringLiteral("blue");
    search.iconName = iconForOldCategory(category);
    search.searchParameters.tenant = *tenant;
    search.searchParameters.warehouse = stringMember(entry, QStringLiteral("warehouse")).value_or(QString());
    search.searchParameters.category = category;
    search.searchParameters.subcategory =
        stringMember(entry, QStringLiteral("subcategory")).value_or(QString());
    search.searchParameters.searchText = *searchText;
    search.searchParameters.excludeText = QString();
    return search;
}

} // namespace

UserSettingsMigration::UserSettingsMigration(UserDefaults& defaults)
    : m_defaults(defaults) {}

// There are three outcomes: an error when the text does not parse, an empty optional when it
// parses to something other than an object, such as an array, and otherwise the values found.
// Callers have to test both layers.
Expected<std::optional<UserSettingsMigration::OldSettings>, QString>
UserSettingsMigration::parseOldSettings(const QByteArray& json) {
    auto document = JsonObjectReader::parseDocument(json);
    if (!document) {
        return makeUnexpected(document.error());
    }
    if (!document->isObject()) {
        return std::optional<OldSettings>();
    }
    const QJsonObject object = document->object();
    OldSettings old;
    old.defaultTenant = stringMember(object, QStringLiteral("defaultTenant"));
    old.defaultWarehouseId = stringMember(object, QStringLiteral("defaultWarehouseId"));
    old.defaultWarehouseName = stringMember(object, QStringLiteral("defaultWarehouseName"));
    old.globalShortcut = stringMember(object, QStringLiteral("globalShortcut"));
    old.userId = stringMember(object, QStringLiteral("userId"));
    const QJsonValue vat = object.value(QStringLiteral("showPriceWithVAT"));
    // The type is tested first because toBool() answers false for anything that is not a boolean,
    // and the default of true would then be lost.
    if (vat.isBool()) {
        old.showPriceWithVAT = vat.toBool();
    }
    const QJsonValue searches = object.value(QStringLiteral("savedSearches"));
    if (searches.isArray()) {
        const QJsonArray array = searches.toArray();
        // A single entry that is not an object discards the whole list, leaving savedSearches
        // without a value. An empty array passes and gives an empty list.
        const bool allObjects =
            std::all_of(array.begin(), array.end(), [](const QJsonValue& entry) { return entry.isObject(); });
        if (allObjects) {
            QList<SavedSearch> converted;
            for (const QJsonValue& entry : array) {
                // An object that lacks a required member is dropped alone: of three entries, one
                // without a tenant, two are kept.
                if (std::optional<SavedSearch> search = convertOldSavedSearch(entry.toObject())) {
                    converted.append(*search);
                }
            }
            old.savedSearches = converted;
        }
    }
    return std::optional<OldSettings>(old);
}

void UserSettingsMigration::migrateIfNeeded() {
    Log::line(QStringLiteral("Checking for settings migration..."));
    // The list is taken once, before anything is written; backups are written under keys that do not
    // match, so they are never visited.
    const QStringList keys = m_defaults.keys();
    for (const QString& key : keys) {
        // Both tests are needed: the general key lacks the underscore that ends the prefix, so
        // startsWith does not match it.
        if (key == UserSettings::generalKey || key.startsWith(UserSettings::userKeyPrefix)) {
            migrateRecord(key);
        }
    }
}

void UserSettingsMigration::migrateRecord(const QString& key) {
    const std::optional<QByteArray> json = UserSettingsStore::storedRecord(m_defaults, key);
    if (!json) {
        return;
    }
    // Decoding serves only as the format test, and its result is discarded. A flat saved search
    // fails it because SavedSearch::fromJson requires a searchParameters object. A record without
    // saved searches can pass even if it is old, since the other members are optional.
    if (UserSettingsCodec::decode(*json)) {
        Log::write(QStringLiteral("Settings for key '%1' are already in the current format."), key);
        return;
    }
    Log::write(QStringLiteral("Migrating settings for key '%1'"), key);
    const auto old = parseOldSettings(*json);
    if (!old) {
        Log::write(QStringLiteral("Error during migration of key '%1': %2"), key, old.error());
        return;
    }
    // Valid JSON that is not an object holds nothing to recover, so the record is left in place.
    if (!*old) {
        return;
    }
    const OldSettings& values = **old;
    // The general record belongs to nobody: a user id there would send a signed-out save to that
    // user's own record.
    std::optional<QString> userId = key == UserSettings::generalKey ? std::nullopt : values.userId;
    // A missing tenant becomes "se" here, whereas decode would leave it empty. Scale and financing
    // values are not carried over: the scale is 1.0 and the financing fields keep their initial
    // values. The object has no store and serves only to be encoded.
    const UserSettings migrated(values.defaultTenant.value_or(QStringLiteral("se")),
                                values.defaultWarehouseId.value_or(QString()),
                                values.defaultWarehouseName.value_or(UserSettingsCodec::decodedWarehouseName),
                                values.globalShortcut.value_or(UserSettingsCodec::decodedShortcut),
                                values.showPriceWithVAT.value_or(true),
                                values.savedSearches.value_or(QList<SavedSearch>()), userId, 1.0);
    const auto encoded = migrated.encode();
    if (!encoded) {
        Log::write(QStringLiteral("Error during migration of key '%1': %2"), key, encoded.error());
        return;
    }
    // The old reader recovers only part of a record (entries without a search text are dropped, and a
    // broken current record loses its saved searches), so the original bytes are kept.
    m_defaults.setValue(backupKeyPrefix + key, m_defaults.value(key));
    // Must stay after the backup, because it overwrites the value the backup is copied from.
    UserSettingsStore::storeRecord(m_defaults, key, *encoded);
    Log::write(QStringLiteral("Successfully migrated settings for key '%1'"), key);
}

} // namespace tivora
