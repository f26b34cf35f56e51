#pragma once

#include "models/Warehouse.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tivora {

class AuthManager;
class ConfigurationService;
class HotKeyControl;
class SessionSignOut;
class UserSettings;

// The state behind the preferences screen. It edits working copies of the default warehouse, the VAT
// display, the content size and the global shortcut; nothing reaches the shared settings object before
// `saveSettings`, so closing the screen without saving leaves the settings as they were. It also loads
// the catalogue's warehouses for the picker and runs the sign-out.
//
// Main thread only. Every change of the state below emits `changed`.
class PreferencesViewModel : public QObject {
    Q_OBJECT

public:
    // `settings`, `authManager`, `signOut`, `configuration` and `hotKey` (may be null) must outlive the
    // view model, except that a sign-out under way finishes without it. Starts the warehouse load.
    PreferencesViewModel(UserSettings& settings, AuthManager& authManager, SessionSignOut& signOut,
                         ConfigurationService& configuration, HotKeyControl* hotKey,
                         QObject* parent = nullptr);
    ~PreferencesViewModel() override;

    static inline const QStringList availableTenants = {QStringLiteral("se"), QStringLiteral("it"),
                                                        QStringLiteral("fr")};
    // The content sizes the screen offers.
    static inline const std::vector<double> contentScales = {0.7, 0.85, 1.0};

    // The catalogue's warehouses as last loaded, in catalogue order.
    const std::vector<Warehouse>& warehouses() const { return m_warehouses; }
    bool isLoading() const { return m_isLoading; }
    // "Failed to load warehouses: " and the reason, after a failed load.
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString selectedTenant() const { return m_selectedTenant; }
    // Empty for all warehouses.
    QString selectedWarehouseId() const { return m_selectedWarehouseId; }
    QString selectedWarehouseName() const { return m_selectedWarehouseName; }
    bool showPriceWithVAT() const { return m_showPriceWithVAT; }
    double contentScale() const { return m_contentScale; }
    QString globalShortcut() const { return m_globalShortcut; }
    // Why the recorded shortcut could not become the hot key, or why the saved one is not working.
    std::optional<QString> shortcutError() const { return m_shortcutError; }
    bool isRecording() const { return m_isRecording; }
    bool isSigningOut() const { return m_isSigningOut; }
    std::optional<QString> signOutError() const { return m_signOutError; }

    UserSettings& userSettings() const { return m_settings; }
    AuthManager& authManager() const { return m_authManager; }

    void setShowPriceWithVAT(bool value);
    void setContentScale(double value);

    // The picker's choice: the first loaded warehouse with this id gives the name; "" is all warehouses
    // (name ""); an id that is not loaded keeps the current name.
    void selectWarehouse(const QString& id);

    // Starts a load of the warehouse list; returns at once. Only the newest load's answer is applied.
    void loadWarehouses();

    // Starts or ends the recording; the hot key lets go of its grab meanwhile.
    void setRecording(bool recording);
    // The recorder's result: becomes the working shortcut and ends the recording.
    void recordShortcut(const QString& shortcut);

    // Makes a changed shortcut the hot key first; when that fails the reason shows in `shortcutError`,
    // nothing is saved and false is returned. Otherwise writes tenant, warehouse id and name, VAT
    // display, content size and shortcut into the settings, in that order, and saves them (which posts
    // "UserSettingsChanged").
    bool saveSettings();

    // The default working values: tenant "", all warehouses (id and name ""), VAT shown, large content,
    // shortcut "⌃⌥S"; then loads the warehouses again. Saves nothing.
    void resetToDefaults();

    // Ends the session locally at once and at the backend in the background (the application's one
    // sign-out), then emits `signOutFinished` as soon as the local sign-out is done. The work belongs to
    // the sign-out object, so it completes when the screen closes meanwhile; the view model only hears
    // of the end while it exists.
    void signOut();

Q_SIGNALS:
    void changed();
    void signOutFinished();

private:
    void handleWarehouses(std::uint64_t load, const std::vector<Warehouse>* list, const QString& error);

    UserSettings& m_settings;
    AuthManager& m_authManager;
    SessionSignOut& m_signOut;
    ConfigurationService& m_configuration;
    HotKeyControl* m_hotKey;

    std::vector<Warehouse> m_warehouses;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QString m_selectedTenant;
    QString m_selectedWarehouseId;
    QString m_selectedWarehouseName;
    bool m_showPriceWithVAT = true;
    double m_contentScale = 1.0;
    QString m_globalShortcut;
    std::optional<QString> m_shortcutError;
    bool m_isRecording = false;
    bool m_isSigningOut = false;
    std::optional<QString> m_signOutError;
    std::uint64_t m_latestLoad = 0;
};

} // namespace tivora
