#include "app/AppDelegate.h"

#include "app/AppContext.h"
#include "app/EventMonitor.h"
#include "app/LoginView.h"
#include "app/MainContentFactory.h"
#include "app/PanelAnchor.h"
#include "app/PanelDialogs.h"
#include "app/PanelPresenter.h"
#include "app/PopoverWindow.h"
#include "app/PopoverWindowController.h"
#include "app/SignInSheetProcess.h"
#include "app/TrayIcon.h"
#include "backend/AuthManager.h"
#include "backend/SessionSignOut.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "search/ui/MainContentView.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace tivora {

namespace {

constexpr QRect panelContentRect(0, 0, 600, 850);
constexpr std::chrono::milliseconds launchShowDelay{500};
// How long quitting waits for a sign-out's secret-store work (so that the session never stays stored)
// and for its logout request.
constexpr std::chrono::milliseconds quitWaitLimit{3000};
const QByteArray reopenMessage = QByteArrayLiteral("reopen");

} // namespace

AppDelegate::AppDelegate(AppContext& context, ClickMonitor& clickMonitor, Scheduler& scheduler,
                         QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_authManager(context.authManager())
    , m_clickMonitor(clickMonitor)
    , m_defaults(context.defaults())
    , m_notifications(context.notifications())
    , m_scheduler(scheduler)
    , m_mainContent([this](UserSettings& settings) {
        return makeMainContent(m_context, settings, static_cast<PanelHost&>(*this));
    })
    , m_presenter(
          new PanelPresenter(static_cast<PanelSurface&>(*this), scheduler, m_defaults, m_notifications)) {}

AppDelegate::~AppDelegate() {
    m_notifications.removeObservers(this);
    m_eventMonitor.reset();
    m_controller.reset();
    m_signInSheets.reset();
    delete m_menu;
}

void AppDelegate::applicationDidFinishLaunching() {
    m_context.settingsStore().migrateSettingsIfNeeded();
    setupStatusItem();
    m_eventMonitor = std::make_unique<EventMonitor>(
        m_clickMonitor, [this](QPoint) { handleOutsidePress(); },
        [this](QPoint position) { return isOverTrayIcon(position); });
    m_eventMonitor->start();
    observeAuthChanges();
    setupNotificationObservers();
    m_authManager.checkAuthStatus([this] { MainQueue::post(this, [this] { loadSettingsAndSetUpUI(); }); });
}

void AppDelegate::setupStatusItem() {
    m_trayIcon = new TrayIcon(this);
    m_menu = buildMenu();
    m_trayIcon->setContextMenu(m_menu);
    connect(m_trayIcon, &TrayIcon::clicked, this, &AppDelegate::handleTrayClick);
    // A panel that showed before the tray host had taken the icon in hung from a stand-in: it hangs under
    // the icon once the icon has its place.
    connect(m_trayIcon, &TrayIcon::geometryChanged, this, [this] {
        if (m_anchoredByStandIn && isPanelVisible() && !m_trayIcon->geometry().isEmpty()) {
            m_controller->positionWindow(panelAnchor());
        }
    });
    m_trayIcon->show();
}

QMenu* AppDelegate::buildMenu() {
    auto* menu = new QMenu;
    menu->addAction(tr("About Tivora", "Application menu item"), this, &AppDelegate::showAbout);
    menu->addSeparator();
    m_checkForUpdatesItem = menu->addAction(tr("Check for Updates…", "Application menu item"), this,
                                            &AppDelegate::checkForUpdates);
    m_checkForUpdatesItem->setEnabled(m_checkForUpdatesAction && m_canCheckForUpdates);
    menu->addSeparator();
    menu->addAction(tr("Sign Out", "Application menu item"), this, &AppDelegate::signOut);
    menu->addAction(tr("Preferences...", "Preferences menu item"), this, &AppDelegate::showPreferences);
    menu->addSeparator();
    menu->addAction(tr("Quit Tivora", "Application menu item"), this, &AppDelegate::quit);
    return menu;
}

void AppDelegate::showAbout() {
    hideWindow();
    if (m_aboutAction) {
        m_aboutAction();
    } else {
        QMessageBox::about(nullptr, tr("About Tivora", "Application menu item"),
                           tr("Tivora %1 (%2)", "About text: version and build number")
                               .arg(QStringLiteral(TIVORA_VERSION), QStringLiteral(TIVORA_BUILD_NUMBER)));
    }
}

void AppDelegate::checkForUpdates() {
    if (m_checkForUpdatesAction) {
        m_checkForUpdatesAction();
    }
}

void AppDelegate::setShowingMainContent(bool showing) {
    if (PopoverWindow* window = panel()) {
        window->setShowingMainContent(showing);
        // The form's width and height change: hang the panel under the icon again, or a wider form
        // would reach past the screen's right edge.
        if (window->isVisible()) {
            m_controller->positionWindow(panelAnchor());
        }
    }
}

void AppDelegate::setCheckForUpdatesAction(std::function<void()> action) {
    m_checkForUpdatesAction = std::move(action);
    if (m_checkForUpdatesItem != nullptr) {
        m_checkForUpdatesItem->setEnabled(m_checkForUpdatesAction && m_canCheckForUpdates);
    }
}

void AppDelegate::setCanCheckForUpdates(bool canCheck) {
    m_canCheckForUpdates = canCheck;
    if (m_checkForUpdatesItem != nullptr) {
        m_checkForUpdatesItem->setEnabled(m_checkForUpdatesAction && m_canCheckForUpdates);
    }
}

void AppDelegate::setPendingSearchCheck(std::function<void()> check) {
    m_presenter->setPendingSearchCheck(std::move(check));
}

void AppDelegate::observeAuthChanges() {
    // The launch-time check must cause no reaction, so the filter is applied where the change is
    // announced; the handler runs a turn later and sees the values after the change.
    connect(&m_authManager, &AuthManager::willChange, this, [this] {
        if (m_authManager.isInitialAuthCheck()) {
            return;
        }
        MainQueue::post(this, [this] { handleAuthStateChange(); });
    });
}

void AppDelegate::setupNotificationObservers() {
    NotificationCenter& center = m_notifications;
    center.addObserver(
        NotificationNames::userSettingsChanged, this, [this](const Notification& notification) {
            auto* settings = qobject_cast<UserSettings*>(notification.object.value<QObject*>());
            if (settings == nullptr) {
                return;
            }
            setCurrentSettings(settings);
            registerHotKeyOf(*settings);
        });
    center.addObserver(NotificationNames::togglePopover, this,
                       [this](const Notification&) { togglePopover(); });
    center.addObserver(NotificationNames::showWindowWithoutActivation, this,
                       [this](const Notification&) { showWindowWithoutActivation(); });
    center.addObserver(NotificationNames::userSignedOut, this,
                       [this](const Notification&) { handleUserSignedOut(); });
    center.addObserver(NotificationNames::showLoginSuccessPopover, this,
                       [this](const Notification&) { m_presenter->handleShowLoginSuccessPopover(); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window != nullptr && panel() != nullptr && window == panel()->windowHandle()) {
            m_presenter->handlePanelBecameKey();
        }
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive || panel() == nullptr) {
            return;
        }
        // A hidden panel that still holds the focus (an activation queued before it was hidden) does
        // not count: About and dialogs of ours must not bring it back over themselves.
        const QWindow* focus = QGuiApplication::focusWindow();
        m_presenter->handleApplicationActivated(focus != nullptr && focus == panel()->windowHandle() &&
                                                panel()->isVisible());
    });
}

void AppDelegate::loadSettingsAndSetUpUI() {
    if (const std::optional<AppUser> user = m_authManager.currentUser()) {
        adoptSettings(m_context.settingsStore().loadForUser(user->email).release());
        Log::write(QStringLiteral("✅ Loaded user-specific settings for user ID: %1"), user->email);
    } else {
        adoptSettings(m_context.settingsStore().loadGeneral().release());
        Log::line(QStringLiteral("✅ Loaded default settings (no authenticated user)"));
    }
    m_wasAuthenticated = m_authManager.isAuthenticated();
    Log::line(QStringLiteral("🎨 Setting up UI with correct settings"));
    setupPopoverWindowController();
    registerHotKeyOf(*m_userSettings);
    m_scheduler.schedule(launchShowDelay, this, [this] {
        Log::line(QStringLiteral("🚀 Launch complete - showing window"));
        showWindow();
        Q_EMIT launched();
    });
}

void AppDelegate::registerHotKeyOf(const UserSettings& settings) {
    m_hotKeyOwner = settings.storageKey();
    // As a save in the preferences does: the new combination is grabbed before the old one is let go,
    // and a refusal is kept for the preferences' shortcut row.
    if (m_hotKeyRegistrar) {
        m_hotKeyRegistrar(settings.globalShortcut());
    }
}

void AppDelegate::adoptSettings(UserSettings* settings) {
    // Every reload makes a new object (each auth-state change reloads): the delegate owns the objects it
    // loads and frees each once it is neither current nor held by a content.
    settings->setParent(this);
    setCurrentSettings(settings);
}

void AppDelegate::setCurrentSettings(UserSettings* settings) {
    UserSettings* previous = m_userSettings;
    m_userSettings = settings;
    if (previous != settings) {
        releaseSettings(previous);
    }
}

void AppDelegate::holdSettings(UserSettings* settings, QObject* holder) {
    ++m_settingsHolders[settings];
    QPointer<UserSettings> guard(settings);
    connect(holder, &QObject::destroyed, this,
            [this, guard, key = static_cast<const UserSettings*>(settings)] {
                if (--m_settingsHolders[key] <= 0) {
                    m_settingsHolders.remove(key);
                }
                releaseSettings(guard);
            });
}

void AppDelegate::releaseSettings(UserSettings* settings) {
    // Objects posted by others (the saved object of a screen the delegate did not load) are not ours.
    if (settings == nullptr || settings->parent() != this || settings == m_userSettings ||
        m_settingsHolders.contains(settings)) {
        return;
    }
    // Later, not now: the release may come from inside the settings object's own notification.
    settings->deleteLater();
}

void AppDelegate::setupPopoverWindowController() {
    m_controller = std::make_unique<PopoverWindowController>(
        panelContentRect, m_clickMonitor, &m_clickGuard, m_defaults,
        [this](QPoint position) { return isOverTrayIcon(position); });
    m_controller->setShouldPreserveContent(m_presenter->shouldPreserveWindowContent());
    PopoverWindow* window = m_controller->window();
    m_signInSheets =
        std::make_unique<SignInSheetProcess>(window, SignInSheetProcess::Helper{}, &m_clickMonitor);
    connect(window, &PopoverWindow::closeRequested, this, &AppDelegate::hideWindow);
    new PanelDialogs(window);
    // Ctrl+, opens the preferences from any window of ours.
    auto* preferences = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), window);
    preferences->setContext(Qt::ApplicationShortcut);
    connect(preferences, &QShortcut::activated, this, &AppDelegate::showPreferences);
    MainQueue::post(this, [this] { m_presenter->updateContentView(); });
}

void AppDelegate::handleAuthStateChange() {
    const bool isAuthenticated = m_authManager.isAuthenticated();
    const std::optional<AppUser> user = m_authManager.currentUser();
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    if (isAuthenticated && !user) {
        return;
    }
    if (isAuthenticated) {
        UserSettings* settings = m_context.settingsStore().loadForUser(user->email).release();
        settings->setUserId(user->email);
        adoptSettings(settings);
        Log::write(QStringLiteral("Auth state changed: Loaded settings for user ID: %1"), user->email);
    } else {
        adoptSettings(m_context.settingsStore().loadGeneral().release());
        Log::line(QStringLiteral("Auth state changed: Loaded default settings (user logged out)"));
    }
    // The hot key is the signed-in user's own (the general one while nobody is): a user switch must not
    // leave the previous user's combination grabbed while the preferences show another.
    if (m_userSettings->storageKey() != m_hotKeyOwner) {
        registerHotKeyOf(*m_userSettings);
    }
    if (isAuthenticated == m_wasAuthenticated) {
        Log::line(QStringLiteral("🔐 Auth state unchanged (%1) - skipping view recreation")
                      .arg(flag(isAuthenticated)));
        return;
    }
    Log::line(QStringLiteral("🔐 Auth state changed from %1 to %2 - updating view")
                  .arg(flag(m_wasAuthenticated), flag(isAuthenticated)));
    m_wasAuthenticated = isAuthenticated;
    const QString email = user ? user->email : QString();
    MainQueue::post(this, [this, isAuthenticated, email] {
        m_presenter->updateContentView();
        QVariantMap info;
        if (isAuthenticated) {
            info.insert(QStringLiteral("state"), QStringLiteral("loggedIn"));
            info.insert(QStringLiteral("userId"), email);
        } else {
            info.insert(QStringLiteral("state"), QStringLiteral("loggedOut"));
        }
        m_notifications.post(NotificationNames::loginStateChanged, {}, info);
        if (isAuthenticated) {
            m_presenter->forceActivateAndShowWindow();
        }
    });
}

void AppDelegate::handleUserSignedOut() {
    Log::line(QStringLiteral("User signed out notification received"));
    MainQueue::post(this, [this] {
        m_authManager.setIsAuthenticated(false);
        m_authManager.setCurrentUser(std::nullopt);
        adoptSettings(m_context.settingsStore().loadGeneral().release());
        Log::line(QStringLiteral("Loaded default settings after sign out"));
    });
}

void AppDelegate::showWindow() {
    m_presenter->showWindow();
}

void AppDelegate::showWindowWithoutActivation() {
    m_presenter->showWindowWithoutActivation();
}

void AppDelegate::hideWindow() {
    m_presenter->hideWindow();
}

void AppDelegate::togglePopover() {
    m_presenter->togglePopover();
}

void AppDelegate::showPreferences() {
    showWindow();
    m_notifications.post(NotificationNames::showPreferences);
}

void AppDelegate::handleInstanceMessage(const QByteArray& message) {
    if (message == reopenMessage) {
        showWindow();
        return;
    }
    if (m_urlHandler) {
        m_urlHandler(QString::fromUtf8(message));
    } else {
        showWindow();
    }
}

void AppDelegate::signOut() {
    // The local sign-out must not wait for the network: the token is read, the backend told in the
    // background, and the session removed at once.
    m_context.sessionSignOut().signOut();
}

void AppDelegate::quit() {
    // exit, not quit: quitting asks every window to close first, and the panel refuses (a close only
    // hides it), which would cancel the quit.
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    applicationWillTerminate();
    SessionSignOut& signOut = m_context.sessionSignOut();
    if (signOut.isIdle()) {
        QCoreApplication::exit(0);
        return;
    }
    Log::line(QStringLiteral("Waiting for the sign-out to finish before quitting"));
    connect(&signOut, &SessionSignOut::becameIdle, qApp, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(quitWaitLimit, qApp, [] { QCoreApplication::exit(0); });
}

void AppDelegate::applicationWillTerminate() {
    m_presenter->setShouldPreserveWindowContent(false);
    if (m_controller) {
        m_controller->setShouldPreserveContent(false);
    }
    if (m_eventMonitor) {
        m_eventMonitor->stop();
    }
    if (PopoverWindow* window = panel()) {
        window->saveSize();
    }
    if (m_userSettings) {
        m_userSettings->save();
    }
    m_notifications.removeObservers(this);
}

bool AppDelegate::hostsMainContent() const {
    return hasContent() && !m_presenter->isLoginViewShowing();
}

PopoverWindow* AppDelegate::panel() const {
    return m_controller ? m_controller->window() : nullptr;
}

QRect AppDelegate::panelAnchor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QRect icon = m_trayIcon != nullptr ? m_trayIcon->geometry() : QRect();
    const QRect anchor = PanelAnchor::choose(icon, m_pointerAtClick, m_lastAnchor, available);
    m_anchoredByStandIn = anchor != icon;
    m_lastAnchor = anchor;
    return anchor;
}

bool AppDelegate::isOverTrayIcon(QPoint position) const {
    return m_trayIcon != nullptr && m_trayIcon->geometry().contains(position);
}

void AppDelegate::handleTrayClick(QPoint pointer) {
    if (m_clickGuard.shouldIgnoreTrayClick()) {
        return;
    }
    m_clickGuard.trayClicked();
    m_pointerAtClick = pointer;
    togglePopover();
    // The monitor's press of this same click waits in the queue behind the work of showing the panel
    // (building its content takes long on a busy machine), so the window also counts from here.
    m_clickGuard.trayClicked();
}

void AppDelegate::handleOutsidePress() {
    if (m_clickGuard.shouldIgnoreMonitorPress() || !isPanelVisible()) {
        return;
    }
    hideWindow();
    m_clickGuard.monitorHidPanel();
}

// PanelSurface

bool AppDelegate::hasStatusButton() const {
    return m_trayIcon != nullptr;
}

bool AppDelegate::hasPanel() const {
    return panel() != nullptr;
}

bool AppDelegate::isPanelVisible() const {
    return panel() != nullptr && panel()->isVisible();
}

bool AppDelegate::hasContent() const {
    return panel() != nullptr && panel()->content() != nullptr;
}

bool AppDelegate::isSignedIn() const {
    return m_authManager.isAuthenticated();
}

bool AppDelegate::hasSettings() const {
    return !m_userSettings.isNull();
}

void AppDelegate::installMainContent() {
    PopoverWindow* window = panel();
    QWidget* content = m_mainContent(*m_userSettings);
    holdSettings(m_userSettings, content);
    window->setContent(content);
    window->setShowingMainContent(true);
    hangUnderIconIfShown();
}

void AppDelegate::installLoginContent() {
    PopoverWindow* window = panel();
    // A fresh sign-in form in place of the last one (every activation rebuilds it) keeps the panel where
    // it is (the user may have moved it) and the keyboard on the button that had it.
    const auto* previous = qobject_cast<LoginView*>(window->content());
    const bool formChanges = previous == nullptr;
    const bool keyboardOnButton = previous != nullptr && previous->buttonHoldsKeyboard();
    auto* view = new LoginView(m_authManager, m_notifications, *m_signInSheets);
    window->setContent(view);
    if (keyboardOnButton) {
        view->giveButtonTheKeyboard();
    }
    window->setShowingMainContent(false);
    window->setFixedForm(LoginView::minimumContentSize);
    if (formChanges) {
        hangUnderIconIfShown();
    }
}

void AppDelegate::hangUnderIconIfShown() {
    // A form of another size installed in the panel on the screen (the sign-in form after a sign-out
    // from the menu, the preferences or a rejected session) hangs under the icon like a newly shown
    // panel, not from the corner where the previous form had its top left.
    if (isPanelVisible()) {
        m_controller->positionWindow(panelAnchor());
    }
}

void AppDelegate::orderFront(bool activate) {
    PopoverWindow* window = panel();
    // Already in front with the keyboard (a second attempt of a show burst, the activation that follows
    // a dialog's closing): the keyboard stays where the user has put it.
    const bool inFront =
        window->isVisible() &&
        (window->isActiveWindow() ||
         (window->windowHandle() != nullptr && QGuiApplication::focusWindow() == window->windowHandle()));
    // Coming onto the screen or forward, the panel hangs under the icon; the activation that a press on
    // the panel itself makes leaves it where the user may have moved it.
    // Workaround: the place is set before the panel is mapped, never after. A window manager places a
    // newly mapped window itself unless its hints carry a position, and a move sent right after the map
    // races that placement: when the manager takes the window on before the move reaches it, its reply
    // about its own placement arrives after the move, Qt takes it as the panel's place, and the next
    // resize sends the panel back there (openbox: the middle of the screen, about one launch in two).
    // Placed while unmapped, the window maps with its position in its hints and the manager keeps it.
    if (!inFront) {
        m_controller->positionWindow(panelAnchor());
    }
    window->show();
    // X11 has no separate "activate the program": raising and focusing the panel is what both forms
    // can do. Without activation the panel is not raised over the active window's stack.
    if (activate) {
        window->raise();
    }
    window->activateWindow();
    if (!inFront) {
        if (auto* content = qobject_cast<MainContentView*>(window->content())) {
            content->state().panelPresented();
        }
    }
}

void AppDelegate::orderOut() {
    panel()->hide();
}

void AppDelegate::closePanel() {
    m_controller->close();
}

bool AppDelegate::isPointerHeld() const {
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void AppDelegate::focusSearchField() {
    // The signed-in content's keyboard goes back to where the content starts (the search field), never
    // nowhere: typed text would be lost.
    if (panel() == nullptr) {
        return;
    }
    if (auto* content = qobject_cast<MainContentView*>(panel()->content())) {
        content->state().panelPresented();
        return;
    }
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus->window() == panel()) {
        focus->clearFocus();
    }
}

void AppDelegate::setStatusHighlighted(bool highlighted) {
    if (m_trayIcon != nullptr) {
        m_trayIcon->setHighlighted(highlighted);
    }
}

} // namespace tivora
