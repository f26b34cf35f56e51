#include "settings/UserSettings.h"

#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <algorithm>

namespace tivora {

namespace {

const QString kDecodedShortcut = QStringLiteral("⌃⌥S");
const QString kFreshGeneralShortcut = QStringLiteral("⌘⌃⌥I");
const QString kDecodedWarehouseName = QStringLiteral("Lund");

// Unwraps an Expected inside a function that returns an Expected with the same error type.
#define TIVORA_TRY(variable, expression)                                                                     \
    auto variable = (expression);                                                                            \
    if (!variable) {                                                                                         \
        return makeUnexpected(variable.error());                                                             \
    }

} // namespace

UserSettings::UserSettings(QString defaultTenant, QString defaultWarehouseId, QString defaultWarehouseName,
                           QString globalShortcut, bool showPriceWithVAT, QList<SavedSearch> savedSearches,
                           std::optional<QString> userId, double contentScale, QObject* parent)
    : QObject(parent)
    , m_defaultTenant(std::move(defaultTenant))
    , m_defaultWarehouseId(std::move(defaultWarehouseId))
    , m_defaultWarehouseName(std::move(defaultWarehouseName))
    , m_globalShortcut(std::move(globalShortcut))
    , m_showPriceWithVAT(showPriceWithVAT)
    , m_savedSearches(std::move(savedSearches))
    , m_userId(std::move(userId))
    , m_contentScale(contentScale) {}

std::unique_ptr<UserSettings> UserSettings::makeFreshGeneralDefaults() {
    return std::make_unique<UserSettings>(QString(), QString(), QString(), kFreshGeneralShortcut, true,
                                          QList<SavedSearch>(), std::nullopt, 1.0);
}

std::unique_ptr<UserSettings> UserSettings::makeResetDefaults() {
    return std::make_unique<UserSettings>(QString(), QString(), kDecodedWarehouseName, kDecodedShortcut, true,
                                          QList<SavedSearch>(), std::nullopt, 1.0);
}

// ---- JSON

Expected<std::unique_ptr<UserSettings>, QString> UserSettings::decode(const QByteArray& json) {
    TIVORA_TRY(object, JsonObjectReader::parseObject(json));
    const JsonObjectReader reader(*object);

    TIVORA_TRY(tenant, reader.optionalString(QStringLiteral("defaultTenant")));
    TIVORA_TRY(warehouseId, reader.optionalString(QStringLiteral("defaultWarehouseId")));
    TIVORA_TRY(warehouseName, reader.optionalString(QStringLiteral("defaultWarehouseName")));
    TIVORA_TRY(shortcut, reader.optionalString(QStringLiteral("globalShortcut")));
    TIVORA_TRY(vat, reader.optionalBool(QStringLiteral("showPriceWithVAT")));
    TIVORA_TRY(userId, reader.optionalString(QStringLiteral("userId")));

    const QString savedSearchesKey = QStringLiteral("savedSearches");
    TIVORA_TRY(savedSearchArray, reader.optionalArray(savedSearchesKey));
    QList<SavedSearch> savedSearches;
    if (*savedSearchArray) {
        const QJsonArray& array = **savedSearchArray;
        for (qsizetype i = 0; i < array.size(); ++i) {
            TIVORA_TRY(search, SavedSearch::fromJson(array[i],
                                                     QStringLiteral("%1[%2]").arg(savedSearchesKey).arg(i)));
            savedSearches.append(*search);
        }
    }

    TIVORA_TRY(scale, reader.optionalNumber(QStringLiteral("contentScale")));
    double contentScale = scale->value_or(1.0);
    // Only the three zoom steps the preferences offer are valid; anything else would size the list
    // oddly, so it returns to the normal size.
    if (contentScale != 0.7 && contentScale != 0.85 && contentScale != 1.0) {
        contentScale = 1.0;
    }

    auto settings = std::make_unique<UserSettings>(
        tenant->value_or(QString()), warehouseId->value_or(QString()),
        warehouseName->value_or(kDecodedWarehouseName), shortcut->value_or(kDecodedShortcut),
        vat->value_or(true), std::move(savedSearches), *userId, contentScale);

    const std::pair<const char*, bool UserSettings::*> switches[] = {
        {"showFinancing12", &UserSettings::m_showFinancing12},
        {"showFinancing24", &UserSettings::m_showFinancing24},
        {"showFinancing36", &UserSettings::m_showFinancing36},
        {"showFinancing48", &UserSettings::m_showFinancing48},
        {"showFinancing60", &UserSettings::m_showFinancing60},
    };
    for (const auto& [key, field] : switches) {
        TIVORA_TRY(value, reader.optionalBool(QString::fromLatin1(key)));
        (*settings).*field = value->value_or(false);
    }
    TIVORA_TRY(partner, reader.optionalString(QStringLiteral("selectedFinancingPartner")));
    settings->m_selectedFinancingPartner = *partner;
    TIVORA_TRY(offer, reader.optionalString(QStringLiteral("selectedFinancingOffer")));
    settings->m_selectedFinancingOffer = *offer;
    TIVORA_TRY(tradeIn, reader.optionalBool(QStringLiteral("forwardTradeIn")));
    settings->m_forwardTradeIn = tradeIn->value_or(false);
    TIVORA_TRY(protexa, reader.optionalBool(QStringLiteral("includeProtexa")));
    settings->m_includeProtexa = protexa->value_or(true);
    TIVORA_TRY(rebate, reader.optionalBool(QStringLiteral("protexaRebate")));
    settings->m_protexaRebate = rebate->value_or(false);
    return settings;
}

Expected<QByteArray, QString> UserSettings::encode() const {
    JsonObjectWriter writer;
    writer.addString(u"defaultTenant", m_defaultTenant);
    writer.addString(u"defaultWarehouseId", m_defaultWarehouseId);
    writer.addString(u"defaultWarehouseName", m_defaultWarehouseName);
    writer.addString(u"globalShortcut", m_globalShortcut);
    writer.addBool(u"showPriceWithVAT", m_showPriceWithVAT);
    if (m_userId) {
        writer.addString(u"userId", *m_userId);
    }
    QList<QByteArray> searches;
    searches.reserve(m_savedSearches.size());
    for (const SavedSearch& search : m_savedSearches) {
        searches.append(search.toJson());
    }
    writer.addEncoded(u"savedSearches", JsonObjectWriter::array(searches));
    if (!writer.addNumber(u"contentScale", m_contentScale)) {
        return makeUnexpected(QStringLiteral("The content scale %1 cannot be written as JSON.")
                                  .arg(QString::number(m_contentScale)));
    }
    writer.addBool(u"showFinancing12", m_showFinancing12);
    writer.addBool(u"showFinancing24", m_showFinancing24);
    writer.addBool(u"showFinancing36", m_showFinancing36);
    writer.addBool(u"showFinancing48", m_showFinancing48);
    writer.addBool(u"showFinancing60", m_showFinancing60);
    if (m_selectedFinancingPartner) {
        writer.addString(u"selectedFinancingPartner", *m_selectedFinancingPartner);
    }
    if (m_selectedFinancingOffer) {
        writer.addString(u"selectedFinancingOffer", *m_selectedFinancingOffer);
    }
    writer.addBool(u"forwardTradeIn", m_forwardTradeIn);
    writer.addBool(u"includeProtexa", m_includeProtexa);
    writer.addBool(u"protexaRebate", m_protexaRebate);
    return writer.toJson();
}

// ---- Storage

QString UserSettings::storageKey(const std::optional<QString>& userId) {
    return userId ? userKeyPrefix + *userId : generalKey;
}

std::optional<QByteArray> UserSettings::storedRecord(const QString& key) {
    const QVariant value = UserDefaults::standard().value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return std::nullopt;
    }
}

void UserSettings::storeRecord(const QString& key, const QByteArray& json) {
    // Records are kept as text so that the settings file stays readable; they are always UTF-8 JSON.
    UserDefaults::standard().setValue(key, QString::fromUtf8(json));
}

void UserSettings::save() {
    const auto json = encode();
    if (!json) {
        Log::write(QStringLiteral("Error saving settings: %1"), json.error());
        return;
    }
    Log::write(
        QStringLiteral("Saving UserSettings - tenant: %1, warehouseId: %2, warehouseName: %3, shortcut: %4"),
        m_defaultTenant, m_defaultWarehouseId, m_defaultWarehouseName, m_globalShortcut);
    const QString key = storageKey();
    if (m_userId) {
        Log::write(QStringLiteral("Saving to user-specific key: %1"), key);
    } else {
        Log::line(QStringLiteral("Saving to general userSettings key"));
    }
    storeRecord(key, *json);
    const bool verified = storedRecord(key).has_value();
    if (m_userId) {
        Log::line(verified ? QStringLiteral("✅ Verified: Data was saved to user-specific key")
                           : QStringLiteral("❌ Error: Failed to verify data was saved to user-specific key"));
    } else {
        Log::line(verified ? QStringLiteral("✅ Verified: Data was saved to general key")
                           : QStringLiteral("❌ Error: Failed to verify data was saved to general key"));
    }
    NotificationCenter::defaultCenter().post(NotificationNames::userSettingsChanged,
                                             QVariant::fromValue(this));
}

void UserSettings::addSavedSearch(const SavedSearch& search) {
    QList<SavedSearch> searches = m_savedSearches;
    searches.append(search);
    setSavedSearches(searches);
    save();
}

void UserSettings::removeSavedSearch(const QUuid& id) {
    QList<SavedSearch> searches = m_savedSearches;
    searches.removeIf([&id](const SavedSearch& search) { return search.id == id; });
    setSavedSearches(searches);
    save();
}

void UserSettings::updateSavedSearch(const SavedSearch& search) {
    const qsizetype index = m_savedSearches.indexOf(search);
    if (index < 0) {
        return;
    }
    QList<SavedSearch> searches = m_savedSearches;
    searches[index] = search;
    setSavedSearches(searches);
    save();
}

// ---- Loading

std::unique_ptr<UserSettings> UserSettings::loadGeneral() {
    Log::line(QStringLiteral("Loading general UserSettings without userId"));
    if (const std::optional<QByteArray> json = storedRecord(generalKey)) {
        auto decoded = decode(*json);
        if (decoded) {
            std::unique_ptr<UserSettings> settings = std::move(*decoded);
            // A user id in the general record would send a signed-out save to that user's own
            // record and overwrite it there.
            settings->m_userId.reset();
            Log::write(QStringLiteral("✅ Successfully loaded general settings - tenant: %1, warehouseId: %2, "
                                      "warehouseName: %3"),
                       settings->m_defaultTenant, settings->m_defaultWarehouseId,
                       settings->m_defaultWarehouseName);
            return settings;
        }
        Log::write(QStringLiteral("❌ Error loading general settings: %1"), decoded.error());
    } else {
        Log::line(QStringLiteral("⚠️ No general UserSettings found in UserDefaults"));
    }
    Log::line(QStringLiteral("ℹ️ Creating default UserSettings"));
    return makeFreshGeneralDefaults();
}

std::unique_ptr<UserSettings> UserSettings::loadForUser(const QString& userId) {
    const QString key = storageKey(userId);
    Log::write(QStringLiteral("Loading UserSettings for user: %1 with key: %2"), userId, key);
    if (const std::optional<QByteArray> json = storedRecord(key)) {
        auto decoded = decode(*json);
        if (decoded) {
            std::unique_ptr<UserSettings> settings = std::move(*decoded);
            settings->m_userId = userId;
            Log::write(
                QStringLiteral("✅ Successfully loaded user-specific settings - tenant: %1, warehouseId: "
                               "%2, warehouseName: %3"),
                settings->m_defaultTenant, settings->m_defaultWarehouseId, settings->m_defaultWarehouseName);
            return settings;
        }
        Log::write(QStringLiteral("❌ Error loading settings for user %1: %2"), userId, decoded.error());
    } else {
        Log::write(QStringLiteral("⚠️ No user-specific settings found for user: %1"), userId);
    }
    Log::line(QStringLiteral("ℹ️ Falling back to general settings"));
    std::unique_ptr<UserSettings> settings = loadGeneral();
    settings->m_userId = userId;
    return settings;
}

// ---- Migration of the earlier record shape

namespace {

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

std::optional<QString> stringMember(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// One flat saved search of the earlier shape; nothing when it lacks its name, tenant or search text.
std::optional<SavedSearch> convertOldSavedSearch(const QJsonObject& entry) {
    const std::optional<QString> name = stringMember(entry, QStringLiteral("name"));
    const std::optional<QString> tenant = stringMember(entry, QStringLiteral("tenant"));
    const std::optional<QString> searchText = stringMember(entry, QStringLiteral("searchText"));
    if (!name || !tenant || !searchText) {
        return std::nullopt;
    }
    const QString category = stringMember(entry, QStringLiteral("category")).value_or(QString());
    SavedSearch search;
    search.id = QUuid::createUuid();
    search.name = *name;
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

Expected<std::optional<UserSettings::OldSettings>, QString>
UserSettings::parseOldSettings(const QByteArray& json) {
    TIVORA_TRY(document, JsonObjectReader::parseDocument(json));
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
    if (vat.isBool()) {
        old.showPriceWithVAT = vat.toBool();
    }
    const QJsonValue searches = object.value(QStringLiteral("savedSearches"));
    if (searches.isArray()) {
        const QJsonArray array = searches.toArray();
        const bool allObjects =
            std::all_of(array.begin(), array.end(), [](const QJsonValue& entry) { return entry.isObject(); });
        if (allObjects) {
            QList<SavedSearch> converted;
            for (const QJsonValue& entry : array) {
                if (std::optional<SavedSearch> search = convertOldSavedSearch(entry.toObject())) {
                    converted.append(*search);
                }
            }
            old.savedSearches = converted;
        }
    }
    return std::optional<OldSettings>(old);
}

void UserSettings::migrateSettingsIfNeeded() {
    Log::line(QStringLiteral("Checking for settings migration..."));
    // The list is taken once, before anything is written; backups are written under keys that do not
    // match, so they are never visited.
    const QStringList keys = UserDefaults::standard().keys();
    for (const QString& key : keys) {
        if (key == generalKey || key.startsWith(userKeyPrefix)) {
            migrateRecord(key);
        }
    }
}

void UserSettings::migrateRecord(const QString& key) {
    const std::optional<QByteArray> json = storedRecord(key);
    if (!json) {
        return;
    }
    if (decode(*json)) {
        Log::write(QStringLiteral("Settings for key '%1' are already in the current format."), key);
        return;
    }
    Log::write(QStringLiteral("Migrating settings for key '%1'"), key);
    const auto old = parseOldSettings(*json);
    if (!old) {
        Log::write(QStringLiteral("Error during migration of key '%1': %2"), key, old.error());
        return;
    }
    if (!*old) {
        return;
    }
    const OldSettings& values = **old;
    // The general record belongs to nobody: a user id there would send a signed-out save to that
    // user's own record.
    std::optional<QString> userId = key == generalKey ? std::nullopt : values.userId;
    const UserSettings migrated(
        values.defaultTenant.value_or(QStringLiteral("se")), values.defaultWarehouseId.value_or(QString()),
        values.defaultWarehouseName.value_or(kDecodedWarehouseName),
        values.globalShortcut.value_or(kDecodedShortcut), values.showPriceWithVAT.value_or(true),
        values.savedSearches.value_or(QList<SavedSearch>()), userId, 1.0);
    const auto encoded = migrated.encode();
    if (!encoded) {
        Log::write(QStringLiteral("Error during migration of key '%1': %2"), key, encoded.error());
        return;
    }
    // The old reader recovers only part of a record (entries without a search text are dropped, and a
    // broken current record loses its saved searches), so the original bytes are kept.
    UserDefaults::standard().setValue(backupKeyPrefix + key, UserDefaults::standard().value(key));
    storeRecord(key, *encoded);
    Log::write(QStringLiteral("Successfully migrated settings for key '%1'"), key);
}

// ---- Published fields

template <typename T>
void UserSettings::publish(T& field, const T& value, void (UserSettings::*changed)()) {
    if (field == value) {
        return;
    }
    Q_EMIT objectWillChange();
    field = value;
    Q_EMIT(this->*changed)();
}

void UserSettings::setDefaultTenant(const QString& value) {
    publish(m_defaultTenant, value, &UserSettings::defaultTenantChanged);
}
void UserSettings::setDefaultWarehouseId(const QString& value) {
    publish(m_defaultWarehouseId, value, &UserSettings::defaultWarehouseIdChanged);
}
void UserSettings::setDefaultWarehouseName(const QString& value) {
    publish(m_defaultWarehouseName, value, &UserSettings::defaultWarehouseNameChanged);
}
void UserSettings::setGlobalShortcut(const QString& value) {
    publish(m_globalShortcut, value, &UserSettings::globalShortcutChanged);
}
void UserSettings::setShowPriceWithVAT(bool value) {
    publish(m_showPriceWithVAT, value, &UserSettings::showPriceWithVATChanged);
}
void UserSettings::setSavedSearches(const QList<SavedSearch>& value) {
    Q_EMIT objectWillChange();
    m_savedSearches = value;
    Q_EMIT savedSearchesChanged();
}
void UserSettings::setShowFinancing12(bool value) {
    publish(m_showFinancing12, value, &UserSettings::showFinancing12Changed);
}
void UserSettings::setShowFinancing24(bool value) {
    publish(m_showFinancing24, value, &UserSettings::showFinancing24Changed);
}
void UserSettings::setShowFinancing36(bool value) {
    publish(m_showFinancing36, value, &UserSettings::showFinancing36Changed);
}
void UserSettings::setShowFinancing48(bool value) {
    publish(m_showFinancing48, value, &UserSettings::showFinancing48Changed);
}
void UserSettings::setShowFinancing60(bool value) {
    publish(m_showFinancing60, value, &UserSettings::showFinancing60Changed);
}
void UserSettings::setSelectedFinancingPartner(const std::optional<QString>& value) {
    publish(m_selectedFinancingPartner, value, &UserSettings::selectedFinancingPartnerChanged);
}
void UserSettings::setSelectedFinancingOffer(const std::optional<QString>& value) {
    publish(m_selectedFinancingOffer, value, &UserSettings::selectedFinancingOfferChanged);
}
void UserSettings::setForwardTradeIn(bool value) {
    publish(m_forwardTradeIn, value, &UserSettings::forwardTradeInChanged);
}
void UserSettings::setIncludeProtexa(bool value) {
    publish(m_includeProtexa, value, &UserSettings::includeProtexaChanged);
}
void UserSettings::setProtexaRebate(bool value) {
    publish(m_protexaRebate, value, &UserSettings::protexaRebateChanged);
}
void UserSettings::setFinancingSelectionChanged(const std::optional<QString>& value) {
    publish(m_financingSelectionChanged, value, &UserSettings::financingSelectionChangedChanged);
}

} // namespace tivora

#undef TIVORA_TRY
