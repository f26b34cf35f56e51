#include "catalog/CatalogStore.h"
#include "platform/Log.h"
#include "search/SearchCatalogueFixture.h"
#include "search/TivoraViewModel.h"
#include "search/ViewModelEnvironment.h"
#include "services/ConfigurationService.h"
#include "services/ProductService.h"
#include "settings/UserSettings.h"
#include "support/DevBackend.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The screen with the application's own services: the shared store, filled from the development backend
// on loopback, answers the search and the drop-downs.
TEST(TivoraViewStoreTest, SearchesTheDownloadedCatalogueAndRepeatsOnChange) {
    test::DevBackend backend;
    backend.server().setCatalog(QByteArray::fromStdString(test::kSearchCatalogue));
    Log::setSink([](const QString&) {});
    CatalogStore::shared().start(backend.token(true), true);

    UserSettings settings("se", "L1", "Lund", "⌃⌥S", false, {}, QString("anna@example.com"), 1.0);
    TivoraViewModel view(
        &settings,
        TivoraViewModel::catalogueServices(ProductService::shared(), ConfigurationService::shared()),
        test::viewModelEnvironment());
    view.handleAppear();
    ProductSearchParameters params = view.searchParams();
    params.searchText = "iphone 16";
    view.setSearchParams(params);
    view.submitSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoading(); }, 20000));
    EXPECT_FALSE(view.errorMessage().has_value()) << view.errorMessage().value_or("").toStdString();
    QStringList lines;
    for (const ListItem& line : view.flattenedListItems()) {
        lines.append(view.itemId(line) + "|" + line.title);
    }
    EXPECT_EQ(lines, (QStringList{"subcat_1|iPhone 16", "spec_2|128GB", "prod_MYE73_3|"}));
    // Stock of the chosen warehouse only.
    EXPECT_EQ(view.productStock(view.filteredPositions().front()), "5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.dropdownOptions().warehouses.isEmpty(); }, 20000));
    EXPECT_EQ(view.dropdownOptions().warehouses, (QStringList{"Lund", "Malmö"}));

    // A new catalogue on the server: the next refresh posts the change and the view searches again
    // without showing the loading state.
    std::string changed = test::kSearchCatalogue;
    changed.replace(changed.find("iPhone 16 128GB White"), 21, "iPhone 16 128GB Black");
    backend.server().setCatalog(QByteArray::fromStdString(changed));
    CatalogStore::shared().index();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.filteredPositions().empty() &&
                   view.productAt(view.filteredPositions().front()).name == "iPhone 16 128GB Black";
        },
        20000));
    EXPECT_FALSE(view.isLoading());

    CatalogStore::shared().stop();
    Log::setSink({});
}

} // namespace
} // namespace tivora
