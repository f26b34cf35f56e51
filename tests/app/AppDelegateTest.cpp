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
#include "settings/UserSettings.h"
#include "support/ManualScheduler.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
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

// Quit right after Sign Out: the program ends only once the secret-store item is gone, so the session
// is never left stored.
TEST_F(AppDelegateTest, QuitRightAfterSignOutWaitsForTheSecretStore) {
    bool saved = false;
    Backend::saveSession(Backend::SessionInfo{QStringLiteral("token-1"),
                                              QStringLiteral("anna.berg@example.com"),
                                              QStringLiteral("2999-01-01T00:00:00.000Z"), false},
                         &m_delegate, [&](Expected<void, Backend::KeychainError> result) {
                             ASSERT_TRUE(result.has_value());
                             saved = true;
                         });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, 10000));
    launch();
    ASSERT_TRUE(m_auth.isAuthenticated());

    bool signedOutAtExit = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        m_delegate.signOut();
        m_delegate.quit();
    });
    // Only as a guard against a hang; the wait at quit is bounded well below it.
    QTimer::singleShot(20000, &loop, [&] { loop.exit(2); });
    const int code = loop.exec();
    signedOutAtExit = !m_auth.isAuthenticated();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(signedOutAtExit);

    std::optional<bool> stored;
    Backend::loadSession(&m_delegate,
                         [&](Expected<std::optional<Backend::SessionInfo>, Backend::KeychainError> loaded) {
                             ASSERT_TRUE(loaded.has_value());
                             stored = loaded->has_value();
                         });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, 10000));
    EXPECT_FALSE(*stored);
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
