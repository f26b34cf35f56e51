#pragma once

#include "models/Expected.h"
#include "settings/SavedSearch.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace tivora {

class UserSettingsStore;

// Everything a user can change, stored as one JSON record in the user defaults: "userSettings" while
// nobody is signed in, "userSettings_" followed by the user id for a signed-in user (UserSettingsStore
// loads and saves it, UserSettingsCodec gives its JSON shape). One object is
// shared by the views; every published field announces `objectWillChange` before it changes (the
// getters still answer the old values then) and its own change signal after. `userId` and
// `contentScale` are plain fields that announce nothing. Main thread only.
class UserSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString defaultTenant READ defaultTenant WRITE setDefaultTenant NOTIFY defaultTenantChanged)
    Q_PROPERTY(QString defaultWarehouseId READ defaultWarehouseId WRITE setDefaultWarehouseId NOTIFY
                   defaultWarehouseIdChanged)
    Q_PROPERTY(QString defaultWarehouseName READ defaultWarehouseName WRITE setDefaultWarehouseName NOTIFY
                   defaultWarehouseNameChanged)
    Q_PROPERTY(
        QString globalShortcut READ globalShortcut WRITE setGlobalShortcut NOTIFY globalShortcutChanged)
    Q_PROPERTY(
        bool showPriceWithVAT READ showPriceWithVAT WRITE setShowPriceWithVAT NOTIFY showPriceWithVATChanged)
    Q_PROPERTY(QList<tivora::SavedSearch> savedSearches READ savedSearches WRITE setSavedSearches NOTIFY
                   savedSearchesChanged)
    Q_PROPERTY(
        bool showFinancing12 READ showFinancing12 WRITE setShowFinancing12 NOTIFY showFinancing12Changed)
    Q_PROPERTY(
        bool showFinancing24 READ showFinancing24 WRITE setShowFinancing24 NOTIFY showFinancing24Changed)
    Q_PROPERTY(
        bool showFinancing36 READ showFinancing36 WRITE setShowFinancing36 NOTIFY showFinancing36Changed)
    Q_PROPERTY(
        bool showFinancing48 READ showFinancing48 WRITE setShowFinancing48 NOTIFY showFinancing48Changed)
    Q_PROPERTY(
        bool showFinancing60 READ showFinancing60 WRITE setShowFinancing60 NOTIFY showFinancing60Changed)
    Q_PROPERTY(std::optional<QString> selectedFinancingPartner READ selectedFinancingPartner WRITE
                   setSelectedFinancingPartner NOTIFY selectedFinancingPartnerChanged)
    Q_PROPERTY(std::optional<QString> selectedFinancingOffer READ selectedFinancingOffer WRITE
                   setSelectedFinancingOffer NOTIFY selectedFinancingOfferChanged)
    Q_PROPERTY(bool forwardTradeIn READ forwardTradeIn WRITE setForwardTradeIn NOTIFY forwardTradeInChanged)
    Q_PROPERTY(bool includeProtexa READ includeProtexa WRITE setIncludeProtexa NOTIFY includeProtexaChanged)
    Q_PROPERTY(bool protexaRebate READ protexaRebate WRITE setProtexaRebate NOTIFY protexaRebateChanged)
    Q_PROPERTY(std::optional<QString> financingSelectionChanged READ financingSelectionChanged WRITE
                   setFinancingSelectionChanged NOTIFY financingSelectionChangedChanged)

public:
    static inline const QString generalKey = QStringLiteral("userSettings");
    static inline const QString userKeyPrefix = QStringLiteral("userSettings_");

    // The financing fields start at their initial values (all off, no partner or offer, Protexa
    // included) and `financingSelectionChanged` at none. Stores nothing.
    UserSettings(QString defaultTenant, QString defaultWarehouseId, QString defaultWarehouseName,
                 QString globalShortcut, bool showPriceWithVAT, QList<SavedSearch> savedSearches,
                 std::optional<QString> userId, double contentScale, QObject* parent = nullptr);

    // The general settings when there is no usable general record: no warehouse name and the
    // shortcut "⌘⌃⌥I".
    static std::unique_ptr<UserSettings> makeFreshGeneralDefaults();
    // What the preferences screen's reset starts from (the same values a decoded empty record has):
    // warehouse "Lund" and the shortcut "⌃⌥S".
    static std::unique_ptr<UserSettings> makeResetDefaults();

    // The JSON shape, as UserSettingsCodec reads and writes it.
    static Expected<std::unique_ptr<UserSettings>, QString> decode(const QByteArray& json);
    Expected<QByteArray, QString> encode() const;

    // "userSettings_" followed by the user id when there is one, "userSettings" otherwise.
    static QString storageKey(const std::optional<QString>& userId);
    QString storageKey() const { return storageKey(m_userId); }

    // The store this record saves through; records a store loads carry it. Null for a record made
    // on its own, which `save` only logs as an error.
    UserSettingsStore* store() const { return m_store; }
    void setStore(UserSettingsStore* store) { m_store = store; }

    // Saves through the store: stores the record under its key, logs, and posts "UserSettingsChanged"
    // with this object on the store's notification centre (see UserSettingsStore::save).
    void save();

    // Appends `search` and saves.
    void addSavedSearch(const SavedSearch& search);
    // Removes every saved search with this id and saves, also when none had it.
    void removeSavedSearch(const QUuid& id);
    // Replaces the first saved search with `search`'s id and saves; does nothing when none has it.
    void updateSavedSearch(const SavedSearch& search);

    QString defaultTenant() const { return m_defaultTenant; }
    QString defaultWarehouseId() const { return m_defaultWarehouseId; }
    QString defaultWarehouseName() const { return m_defaultWarehouseName; }
    QString globalShortcut() const { return m_globalShortcut; }
    bool showPriceWithVAT() const { return m_showPriceWithVAT; }
    QList<SavedSearch> savedSearches() const { return m_savedSearches; }
    std::optional<QString> userId() const { return m_userId; }
    double contentScale() const { return m_contentScale; }
    bool showFinancing12() const { return m_showFinancing12; }
    bool showFinancing24() const { return m_showFinancing24; }
    bool showFinancing36() const { return m_showFinancing36; }
    bool showFinancing48() const { return m_showFinancing48; }
    bool showFinancing60() const { return m_showFinancing60; }
    std::optional<QString> selectedFinancingPartner() const { return m_selectedFinancingPartner; }
    std::optional<QString> selectedFinancingOffer() const { return m_selectedFinancingOffer; }
    bool forwardTradeIn() const { return m_forwardTradeIn; }
    bool includeProtexa() const { return m_includeProtexa; }
    bool protexaRebate() const { return m_protexaRebate; }
    std::optional<QString> financingSelectionChanged() const { return m_financingSelectionChanged; }

    void setDefaultTenant(const QString& value);
    void setDefaultWarehouseId(const QString& value);
    void setDefaultWarehouseName(const QString& value);
    void setGlobalShortcut(const QString& value);
    void setShowPriceWithVAT(bool value);
    // Always announced: saved searches compare equal by id alone, so a comparison would miss edits.
    void setSavedSearches(const QList<SavedSearch>& value);
    void setUserId(const std::optional<QString>& value) { m_userId = value; }
    void setContentScale(double value) { m_contentScale = value; }
    void setShowFinancing12(bool value);
    void setShowFinancing24(bool value);
    void setShowFinancing36(bool value);
    void setShowFinancing48(bool value);
    void setShowFinancing60(bool value);
    void setSelectedFinancingPartner(const std::optional<QString>& value);
    void setSelectedFinancingOffer(const std::optional<QString>& value);
    void setForwardTradeIn(bool value);
    void setIncludeProtexa(bool value);
    void setProtexaRebate(bool value);
    void setFinancingSelectionChanged(const std::optional<QString>& value);

Q_SIGNALS:
    // Before any published field changes; the getters still answer the old values.
    void objectWillChange();

    void defaultTenantChanged();
    void defaultWarehouseIdChanged();
    void defaultWarehouseNameChanged();
    void globalShortcutChanged();
    void showPriceWithVATChanged();
    void savedSearchesChanged();
    void showFinancing12Changed();
    void showFinancing24Changed();
    void showFinancing36Changed();
    void showFinancing48Changed();
    void showFinancing60Changed();
    void selectedFinancingPartnerChanged();
    void selectedFinancingOfferChanged();
    void forwardTradeInChanged();
    void includeProtexaChanged();
    void protexaRebateChanged();
    void financingSelectionChangedChanged();

private:
    template <typename T>
    void publish(T& field, const T& value, void (UserSettings::*changed)());

    QString m_defaultTenant;
    QString m_defaultWarehouseId;
    QString m_defaultWarehouseName;
    QString m_globalShortcut;
    bool m_showPriceWithVAT = true;
    QList<SavedSearch> m_savedSearches;
    std::optional<QString> m_userId;
    double m_contentScale = 1.0;
    bool m_showFinancing12 = false;
    bool m_showFinancing24 = false;
    bool m_showFinancing36 = false;
    bool m_showFinancing48 = false;
    bool m_showFinancing60 = false;
    std::optional<QString> m_selectedFinancingPartner;
    std::optional<QString> m_selectedFinancingOffer;
    bool m_forwardTradeIn = false;
    bool m_includeProtexa = true;
    bool m_protexaRebate = false;
    std::optional<QString> m_financingSelectionChanged;
    UserSettingsStore* m_store = nullptr;
};

} // namespace tivora
