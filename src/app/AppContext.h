#pragma once

#include "search/TivoraViewModel.h"

#include <functional>
#include <memory>

class QWidget;

namespace tivora {

class AppUpdater;
class AuthManager;
class CatalogSessionTarget;
class CatalogStore;
class ConfigurationService;
class FinancingCache;
class FinancingService;
class HotKeyControl;
class LoginItemService;
class NotificationCenter;
class PanelMenu;
class PopularAccessoriesCache;
class PreferencesView;
class ProductService;
class TivoraView;
class UserDefaults;
class UserSettings;
class UserSettingsStore;

// The composition root: creates the application's long-lived objects once and hands them to the
// screens and services through their constructors. Nothing below the application reaches for a
// process-wide instance; the few the program keeps (the notification centre, the user defaults, the
// catalogue store, the financing caches) are looked up here and nowhere else.
//
// Created on the main thread after the application object, destroyed before it. The sign-in manager is
// created lazily because it needs the secret store, which offscreen tests may not have.
class AppContext {
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    NotificationCenter& notifications() const { return m_notifications; }
    UserDefaults& defaults() const { return m_defaults; }
    CatalogStore& catalogStore() const { return m_catalogStore; }
    ProductService& productService() const { return *m_productService; }
    ConfigurationService& configurationService() const { return *m_configurationService; }
    FinancingCache& financingCache() const { return m_financingCache; }
    FinancingService& financingService() const { return m_financingService; }
    PopularAccessoriesCache& accessoriesCache() const { return m_accessoriesCache; }
    // Loads, saves and migrates the settings records in the user defaults; the records it loads save
    // through it and post on the context's notification centre.
    UserSettingsStore& settingsStore() const { return *m_settingsStore; }
    // The sign-in manager, which starts and stops the catalogue store with the session.
    AuthManager& authManager();

    // The search screen's queries and surroundings, and the screen itself over `settings`. The screen
    // shows purchase prices exactly while the signed-in session carries the cost right, and follows the
    // session as it changes.
    TivoraViewModel::Services searchServices() const;
    TivoraViewModel::Environment searchEnvironment() const;
    // The one drop-down menu of the search screen's controls (the filter bar's fields, the footer's
    // gear): at most one is open at a time.
    PanelMenu& panelMenu() const { return *m_panelMenu; }
    TivoraView* makeSearchView(UserSettings* settings, QWidget* parent = nullptr);

    // The notify-only updater over the release feed (TIVORA_UPDATE_FEED_URL when set, which the entry
    // point checks before anything starts; the production feed otherwise). Made on first use.
    AppUpdater& updater();
    // Open at login: the XDG autostart entry of the running program.
    LoginItemService& loginItems() const { return *m_loginItems; }
    // The hot key the preferences try a recorded shortcut on and release while recording; none until
    // the application has a hot-key manager (and then the shortcut is only saved).
    void setHotKeyControl(HotKeyControl* control) { m_hotKeyControl = control; }
    // The preferences screen over `settings`; `dismiss` is called for every way out of it.
    PreferencesView* makePreferencesView(UserSettings& settings, std::function<void()> dismiss,
                                         QWidget* parent = nullptr);

private:
    NotificationCenter& m_notifications;
    UserDefaults& m_defaults;
    CatalogStore& m_catalogStore;
    FinancingCache& m_financingCache;
    FinancingService& m_financingService;
    PopularAccessoriesCache& m_accessoriesCache;
    std::unique_ptr<UserSettingsStore> m_settingsStore;
    std::unique_ptr<ProductService> m_productService;
    std::unique_ptr<ConfigurationService> m_configurationService;
    std::unique_ptr<CatalogSessionTarget> m_catalogSession;
    std::unique_ptr<AuthManager> m_authManager;
    std::unique_ptr<PanelMenu> m_panelMenu;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<LoginItemService> m_loginItems;
    HotKeyControl* m_hotKeyControl = nullptr;
};

} // namespace tivora
