#include "search/ui/TivoraView.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "search/ProductFixtures.h"
#include "search/ViewModelEnvironment.h"
#include "settings/UserSettings.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The export notification ends in the exporter, above the view's window, a moment after the window
// was raised; a view that is gone by then exports nothing.
TEST(TivoraViewTest, ExportReachesTheExporterAfterTheWindowIsRaised) {
    Log::setSink([](const QString&) {});
    UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, std::nullopt, 1.0);
    std::function<void(TivoraViewModel::SearchResult)> answer;
    TivoraViewModel::Services services;
    services.searchProducts = [&](const ProductSearchParameters&, TivoraViewModel::SearchCompletion done) {
        answer = std::move(done);
    };
    struct Export {
        QWidget* window;
        QStringList mpns;
    };
    std::vector<Export> exports;
    auto exporter = [&](QWidget* window, const QList<Product>& products, const QHash<QString, QStringList>&) {
        QStringList mpns;
        for (const Product& product : products) {
            mpns.append(product.mpn);
        }
        exports.push_back({window, mpns});
    };

    QWidget window;
    auto* view = new TivoraView(new TivoraViewModel(&settings, services, test::viewModelEnvironment()),
                                exporter, &window);
    QPointer<TivoraViewModel> model(&view->model());
    EXPECT_EQ(model->parent(), view);
    model->handleAppear();
    model->submitSearch();
    answer(std::vector<Product>{test::makeProduct({"iPhone 16 128GB", "MYE73", "iPhone", "9990", 3})});
    QCoreApplication::processEvents();

    NotificationCenter::defaultCenter().post(NotificationNames::exportProducts);
    EXPECT_TRUE(exports.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exports.empty(); }, 2000));
    EXPECT_EQ(exports[0].window, &window);
    EXPECT_EQ(exports[0].mpns, QStringList{"MYE73"});

    NotificationCenter::defaultCenter().post(NotificationNames::exportProducts);
    delete view;
    EXPECT_TRUE(model.isNull());
    QTest::qWait(300);
    EXPECT_EQ(exports.size(), 1u);
    Log::setSink({});
}

} // namespace
} // namespace tivora
