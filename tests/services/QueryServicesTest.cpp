/*
 * Checks the product and configuration queries at two levels: static functions that compute
 * directly from a CatalogIndex, and asynchronous calls that get the catalogue through a
 * CatalogStore and answer on a context object. Both levels use the same small catalogue, decoded
 * in place for the first and served by the development backend for the second. The asynchronous
 * test is one sequence whose order matters: it asks while signed out, starts the store, and then
 * asks again.
 */
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"
#include "catalog/CatalogStore.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "services/ConfigurationService.h"
#include "services/ProductService.h"
#include "support/DevBackend.h"

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

// Five locations (two named alike), an item with stock lines at two of them.
const char* kCatalog = R"({"version":3,"generated":"g",
  "locations":[{"code":"L1","name":"Lund"},{"code":"L2","name":"Malmö"},{"code":"L3","name":"Oslo"},
               {"code":"L4","name":"Lund"},{"code":"L5","name":"Bergen"}],
  "groups":[{"code":"G1","name":"iPhone"},{"code":"G2","name":"Accessories"}],
  "classes":[{"code":"C1","name":"iPhone 15","type":"APPLE"}],
  "items":[
    {"code":"A1","name":"iPhone 15 128GB","group":"G1","price":9990,"supplier":"s","type":"t","classes":["C1"],
     "stock":{"L4":[2,1,5],"L2":[7,0,1],"L3":[1,2]}},
    {"code":"B2","name":"Case","group":"G2","price":199,"supplier":"s","type":"t","classes":[],"stock":{}}]})";

// A failed decode is recorded with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function
// that returns a value. The decoded catalogue is moved into the index, and each call decodes
// afresh.
std::shared_ptr<const CatalogIndex> makeIndex() {
    auto catalog = CatalogDecoder::decode(QByteArray(kCatalog));
    EXPECT_TRUE(catalog.has_value());
    return std::make_shared<const CatalogIndex>(std::move(*catalog));
}

// Runs an asynchronous service call with a main-thread context and gives its result, and whether it
// came on the main thread after the call had returned.
template <typename T, typename Call>
std::pair<std::optional<Expected<T, CatalogStore::StoreError>>, bool> run(Call call) {
    // The callback refers to the locals below, so this function has to stay alive until the answer
    // arrives. The context ends with it, which drops an answer that comes after the wait has timed
    // out.
    QObject context;
    std::optional<Expected<T, CatalogStore::StoreError>> result;
    std::atomic<bool> done{false};
    bool returned = false;
    bool onMainLater = false;
    call(&context, [&](Expected<T, CatalogStore::StoreError> value) {
        // A callback that runs inside the call itself still sees returned as false, so an answer
        // given too early is reported as false even on the main thread.
        onMainLater = MainQueue::isMainThread() && returned;
        result = std::move(value);
        // Set last, because the wait below ends on this flag and the result must be in place by
        // then.
        done = true;
    });
    returned = true;
    // The wait runs the event loop, without which an answer queued for the main thread would not
    // be delivered. It gives up after 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, 20000));
    return {result, onMainLater};
}

} // namespace

TEST(ProductServiceTest, StockRowsFollowTheCatalogueLocationOrder) {
    const auto index = makeIndex();
    const auto rows = ProductService::stockAvailability(*index, QStringLiteral("A1"));
    // A1 lists L4, L2 and L3, but the entry for L3 has two numbers instead of three and yields no
    // row. The other two come in the order of the locations list, so L2 (Malmö) is before L4
    // (Lund).
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].warehouse, QStringLiteral("Malmö"));
    EXPECT_EQ(rows[1].warehouse, QStringLiteral("Lund"));
    // The three numbers of a stock line are stock, order and coming, in that order: [2,1,5] for
    // L4.
    EXPECT_EQ(rows[1].stock, 2);
    EXPECT_EQ(rows[1].order, 1);
    EXPECT_EQ(rows[1].coming, 5);
    EXPECT_EQ(rows[0].name, QStringLiteral("iPhone 15 128GB"));
    EXPECT_EQ(rows[0].mpn, QStringLiteral("A1"));
    // The category is the name of the item's group G1, and the subcategory the name of its class
    // C1.
    EXPECT_EQ(rows[0].category, QStringLiteral("iPhone"));
    EXPECT_EQ(rows[0].subcategory, QStringLiteral("iPhone 15"));
    EXPECT_EQ(rows[0].distributorStock, 0);
    // Tells the zero above apart from a real count of zero: the catalogue gave no distributor
    // figure.
    EXPECT_FALSE(rows[0].hasDistributorData);

    const auto first = ProductService::warehouseStock(*index, QStringLiteral("A1"));
    const auto second = ProductService::warehouseStock(*index, QStringLiteral("A1"));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].stock, 7.0);
    EXPECT_EQ(first[1].order, 1.0);
    // The ids are made anew on each call, so they cannot be used to match rows between two calls.
    EXPECT_NE(first[0].id, second[0].id);

    // An unknown item number and a known item without stock lines both give an empty list, not an
    // error.
    EXPECT_TRUE(ProductService::stockAvailability(*index, QStringLiteral("NOPE")).empty());
    EXPECT_TRUE(ProductService::warehouseStock(*index, QStringLiteral("NOPE")).empty());
    EXPECT_TRUE(ProductService::stockAvailability(*index, QStringLiteral("B2")).empty());
}

TEST(ConfigurationServiceTest, ListsEveryLocationAndTheDropdowns) {
    const auto index = makeIndex();
    const auto warehouses = ConfigurationService::warehouses(*index);
    ASSERT_EQ(warehouses.size(), 5u);
    // Two locations share the name Lund and both are kept; only _id tells L4 from L1. Locations
    // without stock are listed as well.
    EXPECT_EQ(warehouses[3].name, QStringLiteral("Lund"));
    EXPECT_EQ(warehouses[3]._id, QStringLiteral("L4"));
    EXPECT_FALSE(warehouses[3].notes || warehouses[3].email || warehouses[3].updated_at ||
                 warehouses[3].created_at);

    const DropdownOptions options = ConfigurationService::dropdownOptions(*index);
    EXPECT_EQ(options.warehouses, index->warehouses());
    // Not the catalogue's order: iPhone is the first group there, yet Accessories comes first
    // here.
    EXPECT_EQ(options.parentCategories,
              (QStringList{QStringLiteral("Accessories"), QStringLiteral("iPhone")}));
    EXPECT_EQ(options.subCategories, QStringList{QStringLiteral("iPhone 15")});
}
TEST(QueryServicesTest, AsynchronousCallsAnswerOnTheCallersContextFromTheStore) {
    // Declared first so that the directory outlives the settings and the store that keep their
    // files in it. The store is given a pointer to the settings, so those must outlive it too.
    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("settings.conf")));
    test::DevBackend backend;
    backend.server().setCatalog(QByteArray(kCatalog));
    CatalogStore store(NotificationCenter::defaultCenter(),
                       CatalogStore::Options{home.filePath(QStringLiteral("catalog.json")), &defaults, 120s});
    ProductService products(store);
    ConfigurationService configuration(store);

    // Signed out: every call fails with noCatalog and nothing is asked of the backend.
    const auto [signedOut, signedOutOnMain] = run<std::vector<Warehouse>>([&](QObject* context, auto done) {
        configuration.warehouses(QStringLiteral("se"), context, std::move(done));
    });
    // There are two layers: the outer optional says whether an answer came at all, the inner value
    // whether the call succeeded.
    ASSERT_TRUE(signedOut);
    ASSERT_FALSE(signedOut->has_value());
    EXPECT_EQ(signedOut->error(), CatalogStore::StoreError::noCatalog);
    EXPECT_TRUE(signedOutOnMain);
    EXPECT_TRUE(backend.server().requests().isEmpty());

    // The search follows at once, with no wait for the catalogue. Its success shows that a call
    // made during the first load is held until the data is there.
    store.start(backend.token(), true);
    ProductSearchParameters parameters;
    // Lower case on purpose: it has to find "iPhone 15 128GB", and leave out the item named Case.
    parameters.searchText = QStringLiteral("iphone");
    const auto [found, foundOnMain] = run<std::vector<Product>>(
        [&](QObject* context, auto done) { products.searchProducts(parameters, context, std::move(done)); });
    ASSERT_TRUE(found && found->has_value());
    ASSERT_EQ((*found)->size(), 1u);
    EXPECT_EQ((*found)->at(0).mpn, QStringLiteral("A1"));
    EXPECT_TRUE(foundOnMain);

    const auto [stock, stockOnMain] = run<std::vector<StockAvailability>>([&](QObject* context, auto done) {
        products.stockAvailability(QStringLiteral("A1"), context, std::move(done));
    });
    ASSERT_TRUE(stock && stock->has_value());
    EXPECT_EQ((*stock)->size(), 2u);
    EXPECT_TRUE(stockOnMain);

    const auto [options, optionsOnMain] = run<DropdownOptions>([&](QObject* context, auto done) {
        configuration.dropdownOptions(QString(), context, std::move(done));
    });
    ASSERT_TRUE(options && options->has_value());
    EXPECT_EQ((*options)->warehouses.size(), 5);
    EXPECT_TRUE(optionsOnMain);

    // A context gone before the answer hears nothing.
    bool heard = false;
    auto* gone = new QObject;
    products.warehouseStock(QStringLiteral("A1"), gone, [&heard](const auto&) { heard = true; });
    // Deleted before the event loop has run again, so the answer is still outstanding when its
    // context goes.
    delete gone;
    // Waiting for a second call of the same kind runs the event loop and gives the first answer
    // time to show up, which makes the check of heard meaningful.
    const auto [after, afterOnMain] = run<std::vector<WarehouseStockInfo>>([&](QObject* context, auto done) {
        products.warehouseStock(QStringLiteral("A1"), context, std::move(done));
    });
    ASSERT_TRUE(after && after->has_value());
    EXPECT_FALSE(heard);

    bool staged = false;
    products.serialNumbers(QStringLiteral("A1"), QStringLiteral("Lund"),
                           [&staged](const auto& result) { staged = !result.has_value(); });
    // This call takes no context, and no event loop runs before the check, so the failure must be
    // reported before the call returns.
    EXPECT_TRUE(staged);
}
