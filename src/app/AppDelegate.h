#pragma once

#include "app/ClickRaceGuard.h"
#include "app/PanelSurface.h"
#include "search/PanelHost.h"
#include "settings/UserSettings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace tivora {

class AppContext;
class AuthManager;
class NotificationCenter;
class ClickMonitor;
class EventMonitor;
class PanelPresenter;
class PopoverWindow;
class PopoverWindowController;
class Scheduler;
class SignInSheetProcess;
class TrayIcon;
class UserDefaults;
class UserSettings;

// The hub of the running program: the tray icon and its menu, the panel and its controller, the
// outside-click monitor, the current user's settings, and the reaction to the session manager. It runs
// the launch sequence, keeps the panel's content in step with who is signed in, and quits cleanly.
//
// Main thread only.
class AppDelegate : public QObject, private PanelSurface, private PanelHost {
    Q_OBJECT
public:
    using ContentFactory = std::function<QWidget*(UserSettings&)>;

    // Everything passed in must outlive the delegate. The signed-in content comes from
    // `makeMainContent` (MainContentFactory.h).
    AppDelegate(AppContext& context, ClickMonitor& clickMonitor, Scheduler& scheduler,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence: settings migration, tray icon, click monitor, session observation, then the
    // local session check, after which the panel is created and shown.
    void applicationDidFinishLaunching();

    // Entry points for the hot key, the URL hand-off and the menu.
    void showWindow();
    void showWindowWithoutActivation();
    void hideWindow();
    void togglePopover();
    // Shows the panel and asks the signed-in content for its preferences.
    void showPreferences();
    // A message from a later launch: "reopen" shows the panel; anything else is a URL for the URL
    // handler, as the text it arrived as (or, without a handler, only shows the panel).
    void handleInstanceMessage(const QByteArray& message);
    // Signs out at once; the backend hears of it in the background.
    void signOut();
    // Quits the normal way: settings and panel size saved, pending secret-store work awaited for a
    // bounded time. Also the signed-in content's Quit.
    void quit() override;
    // Hides the panel and shows the About window (the menu's and the signed-in content's About).
    void showAbout() override;
    // Starts an update check when an updater is plugged in.
    void checkForUpdates() override;

    // Hooks for the parts of the program that plug in here.
    // `handler` gets each URL as text: QUrl would lower-case its scheme and host, which are matched
    // with their case.
    void setUrlHandler(std::function<void(const QString&)> handler) { m_urlHandler = std::move(handler); }
    void setHotKeyRegistrar(std::function<void(const QString& shortcut)> registrar) {
        m_hotKeyRegistrar = std::move(registrar);
    }
    void setPendingSearchCheck(std::function<void()> check);
    void setAboutAction(std::function<void()> action) { m_aboutAction = std::move(action); }
    // Replaces the signed-in content (tests).
    void setMainContentFactory(ContentFactory factory) { m_mainContent = std::move(factory); }
    void setCheckForUpdatesAction(std::function<void()> action);
    // "Check for Updates…" is enabled only while the updater may start a check.
    void setCanCheckForUpdates(bool canCheck);

    Scheduler& scheduler() const { return m_scheduler; }
    PanelPresenter& presenter() const { return *m_presenter; }
    PopoverWindow* panel() const;
    bool isWindowVisible() const { return isPanelVisible(); }
    // True while the panel hosts the signed-in content.
    bool hostsMainContent() const;
    UserSettings* userSettings() const { return m_userSettings.data(); }
    TrayIcon* trayIcon() const { return m_trayIcon; }

Q_SIGNALS:
    // The content is up after the launch-time session check.
    void launched();

private:
    // PanelHost: the signed-in content's overlays switch the panel's form.
    void setShowingMainContent(bool showing) override;

    // PanelSurface
    bool hasStatusButton() const override;
    bool hasPanel() const override;
    bool isPanelVisible() const override;
    bool hasContent() const override;
    bool isSignedIn() const override;
    bool hasSettings() const override;
    void installMainContent() override;
    void installLoginContent() override;
    void orderFront(bool activate) override;
    void orderOut() override;
    void closePanel() override;
    bool isPointerHeld() const override;
    void focusSearchField() override;
    void setStatusHighlighted(bool highlighted) override;

    void setupStatusItem();
    QMenu* buildMenu();
    void observeAuthChanges();
    void setupNotificationObservers();
    void loadSettingsAndSetUpUI();
    void handleAuthStateChange();
    void handleUserSignedOut();
    // Makes `settings` the current settings object; the one it replaces goes once nothing holds it.
    void adoptSettings(UserSettings* settings);
    void setCurrentSettings(UserSettings* settings);
    // `holder` (an installed content) uses `settings` until it is destroyed.
    void holdSettings(UserSettings* settings, QObject* holder);
    // Frees a settings object this delegate loaded, unless it is the current one or a content still
    // holds it.
    void releaseSettings(UserSettings* settings);
    void setupPopoverWindowController();
    void hangUnderIconIfShown();
    // Registers the hot key of `settings`, which become the hot key's owner.
    void registerHotKeyOf(const UserSettings& settings);
    void applicationWillTerminate();
    QRect panelAnchor();
    void handleTrayClick(QPoint pointer);
    void handleOutsidePress();
    // The tray icon lives in the tray host's window: a press on it is ours, not a click elsewhere.
    bool isOverTrayIcon(QPoint position) const;

    AppContext& m_context;
    AuthManager& m_authManager;
    ClickMonitor& m_clickMonitor;
    UserDefaults& m_defaults;
    NotificationCenter& m_notifications;
    Scheduler& m_scheduler;
    ContentFactory m_mainContent;

    TrayIcon* m_trayIcon = nullptr;
    QMenu* m_menu = nullptr;
    std::unique_ptr<PopoverWindowController> m_controller;
    // Opens the sign-in sheets over the panel, for every sign-in view.
    std::unique_ptr<SignInSheetProcess> m_signInSheets;
    std::unique_ptr<EventMonitor> m_eventMonitor;
    std::unique_ptr<PanelPresenter> m_presenter;
    QPointer<UserSettings> m_userSettings;
    // How many contents (installed, or replaced but not yet deleted) hold each settings object.
    QHash<const UserSettings*, int> m_settingsHolders;
    ClickRaceGuard m_clickGuard;
    bool m_wasAuthenticated = false;
    std::optional<QPoint> m_pointerAtClick;
    std::optional<QRect> m_lastAnchor;
    // The panel last hung from something other than the tray icon's place (none was known yet).
    bool m_anchoredByStandIn = false;
    bool m_quitting = false;

    std::function<void(const QString&)> m_urlHandler;
    std::function<void(const QString&)> m_hotKeyRegistrar;
    // Whose settings gave the registered hot key: their storage key (the general settings' or a user's),
    // empty before the first registration.
    QString m_hotKeyOwner;
    std::function<void()> m_aboutAction;
    bool m_canCheckForUpdates = true;
    std::function<void()> m_checkForUpdatesAction;
    QAction* m_checkForUpdatesItem = nullptr;
};

} // namespace tivora
