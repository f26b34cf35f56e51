#include "app/AppDelegate.h"

#include "app/AppContext.h"
#include "app/LoginView.h"
#include "app/PanelPresenter.h"
#include "app/PopoverWindow.h"
#include "backend/AuthManager.h"
#include "backend/KeychainSession.h"
#include "backend/SessionInfo.h"
#include "platform/ClickMonitor.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "preferences/ui/PreferencesView.h"
#include "settings/UserSettings.h"
#include "support/AsyncWait.h"
#include "support/DevBackend.h"
#include "support/ManualScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using namespace std::chrono_literals;

// The delegate over the real composition root and session manager (with a secret-store item of its
// own), on the offscreen platform, with the panel's delays under the test's control and a plain label
// as the signed-in content.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([](const QString&) {});
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        m_delegate.setMainContentFactory([this](UserSettings& settings) {
            ++m_mainContentBuilt;
            m_contentSettings = &settings;
            return new QLabel(QStringLiteral("signed in"));
        });
        m_observer = m_context.notifications().addObserver(
            NotificationNames::loginStateChanged, nullptr,
            [this](const Notification& notification) { m_loginStates << notification.userInfo; });
    }

    void TearDown() override {
        m_context.notifications().removeObserver(m_observer);
        Log::setSink({});
    }

    void launch() {
        m_delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return panel() != nullptr && panel()->content() != nullptr; }, 10000));
        m_scheduler.advanceBy(500ms);
    }

    PopoverWindow* panel() const { return m_delegate.panel(); }
    bool showsLogin() const { return qobject_cast<LoginView*>(panel()->content()) != nullptr; }

    AppContext m_context;
    AuthManager& m_auth = m_context.authManager();
    NullClickMonitor m_monitor;
    test::ManualScheduler m_scheduler;
    AppDelegate m_delegate{m_context, m_monitor, m_scheduler};
    int m_mainContentBuilt = 0;
    UserSettings* m_contentSettings = nullptr;
    QList<QVariantMap> m_loginStates;
    NotificationCenter::ObserverId m_observer = 0;
};

TEST_F(AppDelegateTest, LaunchWithoutSessionShowsTheSignInPanelAndAnnouncesNothing) {
    QSignalSpy launched(&m_delegate, &AppDelegate::launched);
    launch();
    EXPECT_EQ(launched.size(), 1);
    EXPECT_TRUE(showsLogin());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->size(), QSize(500, 550));
    EXPECT_TRUE(m_loginStates.isEmpty());
    ASSERT_NE(m_delegate.userSettings(), nullptr);
    EXPECT_FALSE(m_delegate.userSettings()->userId().has_value());
}

TEST_F(AppDelegateTest, SessionChangesRebuildTheContentOnceAndAnnounceIt) {
    launch();
    const QString email = QStringLiteral("anna.berg@example.com");
    m_auth.setCurrentUser(AppUser{email, true});
    m_auth.setIsAuthenticated(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loginStates.size() == 1; }, 5000));
    EXPECT_EQ(m_loginStates.at(0).value(QStringLiteral("state")), QStringLiteral("loggedIn"));
    EXPECT_EQ(m_loginStates.at(0).value(QStringLiteral("userId")), email);
    EXPECT_EQ(m_mainContentBuilt, 1);
    EXPECT_FALSE(showsLogin());
    ASSERT_NE(m_contentSettings, nullptr);
    EXPECT_EQ(m_contentSettings->userId(), email);
    // The main form: the default size, resizable, fitted to the screen's room under the anchor.
    EXPECT_EQ(panel()->form().size, QSize(600, 850));
    EXPECT_TRUE(panel()->form().resizable);
    EXPECT_EQ(panel()->width(), 600);
    EXPECT_LE(panel()->geometry().bottom(), QGuiApplication::primaryScreen()->availableGeometry().bottom());

    // Another change with the same state reloads the settings but leaves the content alone.
    m_auth.setAuthError(QStringLiteral("stale"));
    QTest::qWait(50);
    EXPECT_EQ(m_mainContentBuilt, 1);
    EXPECT_EQ(m_loginStates.size(), 1);
    EXPECT_EQ(m_delegate.userSettings()->userId(), email);

    // The session manager's sign-out notice switches back to the sign-in content.
    m_context.notifications().post(NotificationNames::userSignedOut);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loginStates.size() == 2; }, 5000));
    EXPECT_EQ(m_loginStates.at(1), (QVariantMap{{QStringLiteral("state"), QStringLiteral("loggedOut")}}));
    EXPECT_FALSE(m_auth.isAuthenticated());
    EXPECT_TRUE(showsLogin());
    EXPECT_FALSE(m_delegate.userSettings()->userId().has_value());
}

TEST_F(AppDelegateTest, AdoptsSavedSettingsAndRegistersTheirHotKey) {
    QStringList registered;
    m_delegate.setHotKeyRegistrar([&](const QString& shortcut) { registered << shortcut; });
    launch();
    ASSERT_EQ(registered.size(), 1); // from the settings loaded at launch

    UserSettings saved(QStringLiteral("se"), QString(), QStringLiteral("Lund"), QStringLiteral("⌃⌥K"), true,
                       {}, std::nullopt, 1.0);
    m_context.notifications().post(NotificationNames::userSettingsChanged, QVariant::fromValue(&saved));
    EXPECT_EQ(m_delegate.userSettings(), &saved);
    EXPECT_EQ(registered.last(), QStringLiteral("⌃⌥K"));

    m_context.notifications().post(NotificationNames::userSettingsChanged, QStringLiteral("not settings"));
    EXPECT_EQ(m_delegate.userSettings(), &saved);
    EXPECT_EQ(registered.size(), 2);
}

// The hot key is the one of whoever is signed in, as the preferences show it: a user switch (sign-out,
// sign-in of another user) registers the new user's shortcut, and nobody's registers the general one.
TEST_F(AppDelegateTest, TheHotKeyFollowsTheSignedInUser) {
    const QString anna = QStringLiteral("hotkey.anna.%1@example.com").arg(QUuid::createUuid().toString());
    const QString olof = QStringLiteral("hotkey.olof.%1@example.com").arg(QUuid::createUuid().toString());
    const auto store = [this](const std::optional<QString>& userId, const QString& shortcut) {
        UserSettings settings(QStringLiteral("se"), QString(), QStringLiteral("Lund"), shortcut, true, {},
                              std::nullopt, 1.0);
        m_context.defaults().setValue(UserSettings::storageKey(userId),
                                      QString::fromUtf8(*settings.encode()));
    };
    store(std::nullopt, QStringLiteral("⌃⌥S"));
    store(anna, QStringLiteral("⌃⇧Space"));
    store(olof, QStringLiteral("⌃⌥K"));
    QStringList registered;
    m_delegate.setHotKeyRegistrar([&](const QString& shortcut) { registered << shortcut; });
    launch();
    EXPECT_EQ(registered, QStringList{QStringLiteral("⌃⌥S")});

    const auto signIn = [this](const QString& email) {
        const qsizetype before = m_loginStates.size();
        m_auth.setCurrentUser(AppUser{email, true});
        m_auth.setIsAuthenticated(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_loginStates.size() == before + 1; }, 5000));
    };
    const auto signOut = [this] {
        const qsizetype before = m_loginStates.size();
        m_context.notifications().post(NotificationNames::userSignedOut);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_loginStates.size() == before + 1; }, 5000));
    };
    ASSERT_NO_FATAL_FAILURE(signIn(anna));
    EXPECT_EQ(registered.last(), QStringLiteral("⌃⇧Space"));
    // Changes that leave the user as they are reload the settings, and keep the hot key.
    m_auth.setAuthError(QStringLiteral("stale"));
    QTest::qWait(50);
    EXPECT_EQ(registered.size(), 2);

    ASSERT_NO_FATAL_FAILURE(signOut());
    EXPECT_EQ(registered.last(), QStringLiteral("⌃⌥S"));
    ASSERT_NO_FATAL_FAILURE(signIn(olof));
    EXPECT_EQ(registered.last(), QStringLiteral("⌃⌥K"));
    EXPECT_EQ(m_delegate.userSettings()->globalShortcut(), QStringLiteral("⌃⌥K"));
    EXPECT_EQ(registered.size(), 4);
}

TEST_F(AppDelegateTest, LaterLaunchesReopenThePanelOrHandTheirUrlOver) {
    QStringList urls;
    m_delegate.setUrlHandler([&](const QString& url) { urls << url; });
    launch();
    m_delegate.hideWindow();
    ASSERT_FALSE(panel()->isVisible());

    m_delegate.handleInstanceMessage("reopen");
    EXPECT_TRUE(panel()->isVisible());
    // Handed over as it came: the command's letter case counts.
    m_delegate.handleInstanceMessage("tivoraapp://searchTrigger?searchTerm=AirPods%20Pro");
    EXPECT_EQ(urls, QStringList{"tivoraapp://searchTrigger?searchTerm=AirPods%20Pro"});
}

// The signed-in form is wider and taller than the sign-in form: shown again after the sign-in, it
// hangs with its right edge 10 pixels inside the screen and fits above the screen's bottom.
TEST_F(AppDelegateTest, SignedInPanelStaysOnTheScreen) {
    launch();
    ASSERT_EQ(panel()->width(), 500);
    m_auth.setCurrentUser(AppUser{QStringLiteral("anna.berg@example.com"), true});
    m_auth.setIsAuthenticated(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loginStates.size() == 1; }, 5000));
    m_scheduler.advanceBy(2s);
    ASSERT_TRUE(panel()->isVisible());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = panel()->geometry();
    EXPECT_EQ(frame.width(), 600);
    EXPECT_EQ(frame.right(), available.right() - 10);
    EXPECT_LE(frame.bottom(), available.bottom());
    EXPECT_GE(frame.height(), 550);
}

// Signing out while the signed-in panel is on the screen (the tray menu, the preferences, a rejected
// session): the sign-in form hangs under the icon again, where the launch showed it, not from the left
// edge of the wider signed-in form.
TEST_F(AppDelegateTest, SignInFormHangsUnderTheIconAgainAfterASignOut) {
    launch();
    const QRect signInForm = panel()->geometry();
    ASSERT_EQ(signInForm.size(), QSize(500, 550));
    m_auth.setCurrentUser(AppUser{QStringLiteral("anna.berg@example.com"), true});
    m_auth.setIsAuthenticated(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loginStates.size() == 1; }, 5000));
    m_scheduler.advanceBy(2s);
    ASSERT_TRUE(panel()->isVisible());
    ASSERT_EQ(panel()->width(), 600);

    m_context.notifications().post(NotificationNames::userSignedOut);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loginStates.size() == 2; }, 5000));
    ASSERT_TRUE(showsLogin());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->geometry(), signInForm);
}

// The user moved the sign-in panel, another window had the keyboard, and a press on the panel gives it
// back (the panel gets the keyboard, the program becomes active): the content is rebuilt for each, and
// the panel stays where the user put it.
TEST_F(AppDelegateTest, SignInPanelStaysWhereItWasMovedWhenItBecomesActive) {
    launch();
    ASSERT_TRUE(showsLogin());
    QWidget other;
    other.setGeometry(20, 20, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    const QRect moved = panel()->geometry().translated(-300, 150);
    panel()->move(moved.topLeft());
    const QPointer<QWidget> before = panel()->content();

    panel()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    m_delegate.presenter().handleApplicationActivated(true);
    m_scheduler.advanceBy(100ms);
    QTest::qWait(50);
    ASSERT_TRUE(showsLogin());
    EXPECT_TRUE(before.isNull());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->geometry(), moved);
}

// Quit right after Sign Out, from the tray menu or from the preferences, with a backend that takes 10 s
// to answer the logout: the session is removed locally at once, and the program ends within its bounded
// wait, never with the session still stored.
class QuitAfterSignOutTest : public AppDelegateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuitAfterSignOutTest, WaitsForTheSecretStoreNotForTheBackend) {
    const bool fromPreferences = GetParam();
    test::DevBackend backend;
    dev::Fault slowLogout;
    slowLogout.delayMs = 10000;
    backend.server().addFault(QStringLiteral("api/logout"), slowLogout);
    ASSERT_TRUE(backend.storeSession());
    launch();
    ASSERT_TRUE(m_auth.isAuthenticated());

    UserSettings settings("se", "", "Lund", "⌃⌥S", true, {}, std::nullopt, 1.0);
    std::unique_ptr<PreferencesView> preferences(m_context.makePreferencesView(settings, [] {}));
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        if (fromPreferences) {
            preferences->signOutButton()->click();
        } else {
            m_delegate.signOut();
        }
        m_delegate.quit();
    });
    // Only as a guard against a hang; the wait at quit is bounded well below it.
    QTimer::singleShot(20000, &loop, [&] { loop.exit(2); });
    QElapsedTimer clock;
    clock.start();
    const int code = loop.exec();
    EXPECT_EQ(code, 0);
    EXPECT_LT(clock.elapsed(), 8000); // the bounded wait, not the backend's 10 s
    EXPECT_FALSE(m_auth.isAuthenticated());

    // Read without an event loop of its own: the application's exit ends every loop started now.
    std::optional<bool> stored;
    Backend::loadSession(&m_delegate,
                         [&](Expected<std::optional<Backend::SessionInfo>, Backend::KeychainError> loaded) {
                             ASSERT_TRUE(loaded.has_value());
                             stored = loaded->has_value();
                         });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, 10000));
    EXPECT_FALSE(*stored);
}

INSTANTIATE_TEST_SUITE_P(TrayMenuAndPreferences, QuitAfterSignOutTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FromPreferences" : "FromTheTrayMenu";
                         });

// About from the tray menu while signed out: the panel hides and stays hidden, although the window
// system hands the panel the focus again as the menu closes (a focus event queued before the hide).
TEST_F(AppDelegateTest, AboutFromTheTrayMenuWhileSignedOutLeavesThePanelHidden) {
    int abouts = 0;
    m_delegate.setAboutAction([&abouts] { ++abouts; });
    launch();
    ASSERT_TRUE(showsLogin());
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    QMenu* menu = nullptr;
    QAction* about = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* candidate = qobject_cast<QMenu*>(widget)) {
            for (QAction* action : candidate->actions()) {
                if (action->text() == QStringLiteral("About Tivora")) {
                    menu = candidate;
                    about = action;
                }
            }
        }
    }
    ASSERT_TRUE(menu && about);
    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(
        QTest::qWaitFor([menu] { return QGuiApplication::focusWindow() == menu->windowHandle(); }, 5000));

    // In one turn, as on the desktop: the focus goes back to the panel, About is chosen, the menu closes.
    panel()->windowHandle()->requestActivate();
    about->trigger();
    menu->hide();
    EXPECT_EQ(abouts, 1);
    EXPECT_FALSE(panel()->isVisible());
    QTest::qWait(50);
    m_scheduler.advanceBy(1s);
    QTest::qWait(50);
    m_scheduler.advanceBy(1s);
    EXPECT_FALSE(panel()->isVisible());

    // Shown again, the sign-in panel still refreshes its content when it gets the keyboard.
    m_delegate.showWindow();
    EXPECT_TRUE(panel()->isVisible());
}

// "Check for Updates…" is offered only with an updater, and only while it may start a check.
TEST_F(AppDelegateTest, UpdateCommandFollowsTheUpdater) {
    launch();
    QAction* command = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("Check for Updates…")) {
                    command = action;
                }
            }
        }
    }
    ASSERT_TRUE(command);
    EXPECT_FALSE(command->isEnabled());
    int checks = 0;
    m_delegate.setCheckForUpdatesAction([&checks] { ++checks; });
    EXPECT_TRUE(command->isEnabled());
    m_delegate.setCanCheckForUpdates(false);
    EXPECT_FALSE(command->isEnabled());
    m_delegate.setCanCheckForUpdates(true);
    command->trigger();
    EXPECT_EQ(checks, 1);
}

} // namespace
} // namespace tivora
