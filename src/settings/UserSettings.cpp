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
    auto object = JsonObjectReader::parseObject(json);
    if (!object) {
        return makeUnexpected(object.error());
    }
    const JsonObjectReader reader(*object);

    auto tenant = reader.optionalString(QStringLiteral("defaultTenant"));
    if (!tenant) {
        return makeUnexpected(tenant.error());
    }
    auto warehouseId = reader.optionalString(QStringLiteral("defaultWarehouseId"));
    if (!warehouseId) {
        return makeUnexpected(warehouseId.error());
    }
    auto warehouseName = reader.optionalString(QStringLiteral("defaultWarehouseName"));
    if (!warehouseName) {
        return makeUnexpected(warehouseName.error());
    }
    auto shortcut = reader.optionalString(QStringLiteral("globalShortcut"));
    if (!shortcut) {
        return makeUnexpected(shortcut.error());
    }
    auto vat = reader.optionalBool(QStringLiteral("showPriceWithVAT"));
    if (!vat) {
        return makeUnexpected(vat.error());
    }
    auto userId = reader.optionalString(QStringLiteral("userId"));
    if (!userId) {
        return makeUnexpected(userId.error());
    }

    const QString savedSearchesKey = QStringLiteral("savedSearches");
    auto savedSearchArray = reader.optionalArray(savedSearchesKey);
    if (!savedSearchArray) {
        return makeUnexpected(savedSearchArray.error());
    }
    QList<SavedSearch> savedSearches;
    if (*savedSearchArray) {
        const QJsonArray& array = **savedSearchArray;
        for (qsizetype i = 0; i < array.size(); ++i) {
            auto search =
                SavedSearch::fromJson(array[i], QStringLiteral("%1[%2]").arg(savedSearchesKey).arg(i));
            if (!search) {
                return makeUnexpected(search.error());
            }
            savedSearches.append(*search);
        }
    }

    auto scale = reader.optionalNumber(QStringLiteral("contentScale"));
    if (!scale) {
        return makeUnexpected(scale.error());
    }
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
        auto value = reader.optionalBool(QString::fromLatin1(key));
        if (!value) {
            return makeUnexpected(value.error());
        }
        (*settings).*field = value->value_or(false);
    }
    auto partner = reader.optionalString(QStringLiteral("selectedFinancingPartner"));
    if (!partner) {
        return makeUnexpected(partner.error());
    }
    settings->m_selectedFinancingPartner = *partner;
    auto offer = reader.optionalString(QStringLiteral("selectedFinancingOffer"));
    if (!offer) {
        return makeUnexpected(offer.error());
    }
    settings->m_selectedFinancingOffer = *offer;
    auto tradeIn = reader.optionalBool(QStringLiteral("forwardTradeIn"));
    if (!tradeIn) {
        return makeUnexpected(tradeIn.error());
    }
    settings->m_forwardTradeIn = tradeIn->value_or(false);
    auto protexa = reader.optionalBool(QStringLiteral("includeProtexa"));
    if (!protexa) {
        return makeUnexpected(protexa.error());
    }
    settings->m_includeProtexa = protexa->value_or(true);
    auto rebate = reader.optionalBool(QStringLiteral("protexaRebate"));
    if (!rebate) {
        return makeUnexpected(rebate.error());
    }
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
    return storedRecord(UserDefaults::standard(), key);
}

std::optional<QByteArray> UserSettings::storedRecord(UserDefaults& defaults, const QString& key) {
    const QVariant value = defaults.value(key);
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
    storeRecord(UserDefaults::standard(), key, json);
}

void UserSettings::storeRecord(UserDefaults& defaults, const QString& key, const QByteArray& json) {
    // Records are kept as text so that the settings file stays readable; they are always UTF-8 JSON.
    defaults.setValue(key, QString::fromUtf8(json));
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
