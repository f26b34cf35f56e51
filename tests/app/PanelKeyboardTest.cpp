#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/PopoverWindow.h"
#include "backend/AuthManager.h"
#include "backend/Backend.h"
#include "backend/KeychainSession.h"
#include "backend/SessionInfo.h"
#include "platform/ClickMonitor.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "preferences/ui/PreferencesView.h"
#include "search/ui/MainContentView.h"
#include "search/ui/SearchBarView.h"
#include "search/ui/TivoraView.h"
#include "support/AsyncWait.h"
#include "support/DevBackend.h"
#include "support/ManualScheduler.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using namespace std::chrono_literals;

// The program as it is put together: the delegate over the real composition root, signed in with a
// stored session of the development backend, its panel holding the signed-in content that the
// application's factory builds. Keys go to the panel's window the way the window system hands them in.
class PanelKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([](const QString&) {});
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        const Backend::SessionInfo stored{
            m_backend.token(), test::DevBackend::email(),
            Backend::formatCheckedDate(QDateTime::currentDateTimeUtc().addSecs(3600)), true};
        const auto saved = test::waitForResult<Expected<void, Backend::KeychainError>>(
            [&](QObject* context, auto done) { Backend::saveSession(stored, context, done); });
        ASSERT_TRUE(saved && saved->has_value()) << "the secret store is not available";

        m_delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor([this] { return content() != nullptr; }, 20000));
        m_scheduler.advanceBy(500ms);
        ASSERT_TRUE(panel()->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    }

    void TearDown() override { Log::setSink({}); }

    PopoverWindow* panel() const { return m_delegate.panel(); }
    MainContentView* content() const {
        return panel() != nullptr ? qobject_cast<MainContentView*>(panel()->content()) : nullptr;
    }
    TivoraView& search() const { return *qobject_cast<TivoraView*>(content()->searchView()); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(panel()->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }

    test::DevBackend m_backend;
    AppContext m_context;
    NullClickMonitor m_monitor;
    test::ManualScheduler m_scheduler;
    AppDelegate m_delegate{m_context, m_monitor, m_scheduler};
};

// Ctrl+, opens the preferences over the search; nothing in them has been clicked, and still Escape
// closes them without saving and Return saves and closes.
TEST_F(PanelKeyboardTest, PreferencesOpenedByTheirShortcutTakeReturnAndEscape) {
    int saves = 0;
    QObject observer;
    m_context.notifications().addObserver(NotificationNames::userSettingsChanged, &observer,
                                          [&saves](const Notification&) { ++saves; });
    MainContentView* view = content();

    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(view->state().showPreferences());
    ASSERT_TRUE(qobject_cast<PreferencesView*>(view->preferencesOverlay()));
    press(Qt::Key_Escape);
    EXPECT_FALSE(view->state().showPreferences());
    EXPECT_EQ(saves, 0);

    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(view->state().showPreferences());
    press(Qt::Key_Return);
    EXPECT_FALSE(view->state().showPreferences());
    EXPECT_EQ(saves, 1);
}

// Return under the stock overview reaches neither the search field nor the search screen beneath: no
// search starts.
TEST_F(PanelKeyboardTest, ReturnUnderTheStockOverviewStartsNoSearch) {
    TivoraViewModel& model = search().model();
    QLineEdit* field = search().searchBarView()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("mac"));
    ASSERT_TRUE(QTest::qWaitFor([&model] { return !model.isLoading(); }, 20000));

    Product product;
    product.name = QStringLiteral("MacBook Air 13");
    product.mpn = QStringLiteral("MLY33");
    m_context.notifications().post(NotificationNames::showStockDetails, QVariant::fromValue(product));
    ASSERT_TRUE(content()->stockOverlay());
    // The search screen settles first (a search typed letter by letter may still be finishing on a
    // loaded machine): only what the keys cause is counted.
    QSignalSpy settling(&model, &TivoraViewModel::stateChanged);
    for (int quiet = 0, rounds = 0; quiet < 3 && rounds < 50; ++rounds) {
        settling.clear();
        QTest::qWait(100);
        quiet = settling.isEmpty() ? quiet + 1 : 0;
    }

    QSignalSpy changes(&model, &TivoraViewModel::stateChanged);
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(changes.size(), 0);
}

} // namespace
} // namespace tivora
