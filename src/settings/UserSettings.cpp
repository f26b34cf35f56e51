/*
 * Holds the settings in memory and announces their changes, while the JSON shape is left to
 * UserSettingsCodec and storage to UserSettingsStore. Nearly all announcing setters go through
 * publish, which ignores equal values and otherwise signals before and after the assignment. A
 * setter alone stores nothing: the new value reaches storage with the next save(). The methods
 * that add, remove or update one saved search call save() themselves, after handing an edited copy
 * of the list to setSavedSearches.
 */
#include "settings/UserSettings.h"

#include "platform/Log.h"
#include "settings/UserSettingsCodec.h"
#include "settings/UserSettingsStore.h"

namespace tivora {

namespace {

// The shortcut of a first launch, before any record was saved.
const QString freshGeneralShortcut = QStringLiteral("⌘⌃⌥I");

} // namespace

// Fills the fields directly, so no signal is emitted. The financing fields and the store pointer
// keep their in-class initial values, which means setStore must be called before save() can store
// anything.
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
    return std::make_unique<UserSettings>(QString(), QString(), QString(), freshGeneralShortcut, true,
                                          QList<SavedSearch>(), std::nullopt, 1.0);
}

// The result carries no user id, so its storageKey() is the general key; for a signed-in user,
// setUserId has to come before saving.
std::unique_ptr<UserSettings> UserSettings::makeResetDefaults() {
    return std::make_unique<UserSettings>(QString(), QString(), UserSettingsCodec::decodedWarehouseName,
                                          UserSettingsCodec::decodedShortcut, true, QList<SavedSearch>(),
                                          std::nullopt, 1.0);
}

Expected<std::unique_ptr<UserSettings>, QString> UserSettings::decode(const QByteArray& json) {
    return UserSettingsCodec::decode(json);
}

Expected<QByteArray, QString> UserSettings::encode() const {
    return UserSettingsCodec::encode(*this);
}

// The id "42" gives "userSettings_42". An id that is present but empty gives "userSettings_", not
// the general key.
QString UserSettings::storageKey(const std::optional<QString>& userId) {
    return userId ? userKeyPrefix + *userId : generalKey;
}

void UserSettings::save() {
    // Records from the constructor, the factories and decode start without a store. Changes made
    // to such a record stay in memory.
    if (!m_store) {
        Log::line(QStringLiteral("Error saving settings: no settings store"));
        return;
    }
    m_store->save(*this);
}

// Ids are not checked for duplicates. If the id is already in the list both entries stay:
// updateSavedSearch then replaces the first, and removeSavedSearch removes both.
void UserSettings::addSavedSearch(const SavedSearch& search) {
    // The edit is made on a copy so that savedSearches() still answers the old list while
    // objectWillChange is emitted.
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
    // indexOf compares by id alone, so an edited search finds its earlier copy even though the
    // other members differ.
    const qsizetype index = m_savedSearches.indexOf(search);
    if (index < 0) {
        return;
    }
    QList<SavedSearch> searches = m_savedSearches;
    searches[index] = search;
    setSavedSearches(searches);
    save();
}

// ---- Published fields

template <typename T>
void UserSettings::publish(T& field, const T& value, void (UserSettings::*changed)()) {
    // Setting the value a field already has emits nothing, so a view that writes back what it has
    // just read does not start another round of signals.
    if (field == value) {
        return;
    }
    Q_EMIT objectWillChange();
    field = value;
    // The signal comes in as a member pointer, which lets one template serve fields of different
    // types.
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
    // Bypasses publish: a list in which one search was renamed under the same id equals the old
    // list, and publish would return without storing it.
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
// No value and an empty string are different here, so going from one to the other is announced.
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
// The field's own name ends in "Changed", so its signal is financingSelectionChangedChanged;
// financingSelectionChanged is the getter. UserSettingsCodec neither reads nor writes this field.
void UserSettings::setFinancingSelectionChanged(const std::optional<QString>& value) {
    publish(m_financingSelectionChanged, value, &UserSettings::financingSelectionChangedChanged);
}

} // namespace tivora
