#include "app/AppContext.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "search/ui/TivoraView.h"
#include "settings/UserSettings.h"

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
    TivoraViewModel& model = view->model();
    model.handleAppear();
    EXPECT_EQ(model.searchParams().searchText, "airpods");
    EXPECT_FALSE(context.defaults().contains("pendingSearchTerm"));

    context.notifications().post(NotificationNames::performSearch, QString("ipad"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.searchParams().searchText == "ipad"; }, 2000));
    model.removeObservers();
    Log::setSink({});
}

} // namespace
} // namespace tivora
