#include "app/AppContext.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "preferences/AppUpdater.h"
#include "preferences/PreferencesViewModel.h"
#include "preferences/ui/PreferencesView.h"
#include "search/ui/ProductListView.h"
#include "search/ui/TivoraView.h"
#include "settings/UserSettings.h"

#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The search screen the root builds hears the root's notification centre and reads the root's user
// defaults, and the sign-in manager is made once.
TEST(AppContextTest, SearchScreenIsWiredToTheRootsObjects) {
    Log::setSink([](const QString&) {});
    AppContext context;
    EXPECT_EQ(&context.authManager(), &context.authManager());

    UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, std::nullopt, 1.0);
    context.defaults().setValue("pendingSearchTerm", QString("airpods"));
    QWidget window;
    TivoraView* view = context.makeSearchView(&settings, &window);
    ASSERT_EQ(view->parentWidget(), &window);
    // The result list under the header shows this screen's results.
    auto* list = view->findChild<ProductListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->table()->model(), &view->model().results());
    TivoraViewModel& model = view->model();
    model.handleAppear();
    EXPECT_EQ(model.searchParams().searchText, "airpods");
    EXPECT_FALSE(context.defaults().contains("pendingSearchTerm"));

    context.notifications().post(NotificationNames::performSearch, QString("ipad"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.searchParams().searchText == "ipad"; }, 2000));
    model.removeObservers();
    Log::setSink({});
}

// The preferences screen gets the root's sign-in manager, updater and login items; the updater reads the
// feed address from the environment.
TEST(AppContextTest, PreferencesScreenIsWiredToTheRootsObjects) {
    Log::setSink([](const QString&) {});
    qputenv("TIVORA_UPDATE_FEED_URL", "http://127.0.0.1:9/updates/release.json");
    AppContext context;
    EXPECT_EQ(&context.updater(), &context.updater());
    EXPECT_EQ(context.updater().feedUrl(), QUrl(QStringLiteral("http://127.0.0.1:9/updates/release.json")));
    qunsetenv("TIVORA_UPDATE_FEED_URL");

    UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, std::nullopt, 1.0);
    int dismissed = 0;
    QWidget window;
    PreferencesView* view = context.makePreferencesView(
        settings, [&dismissed] { ++dismissed; }, &window);
    ASSERT_EQ(view->parentWidget(), &window);
    EXPECT_EQ(&view->viewModel().authManager(), &context.authManager());
    EXPECT_EQ(&view->viewModel().userSettings(), &settings);
    EXPECT_TRUE(view->checkForUpdatesButton()->isEnabled());
    view->cancelButton()->click();
    EXPECT_EQ(dismissed, 1);
    Log::setSink({});
}

} // namespace
} // namespace tivora
