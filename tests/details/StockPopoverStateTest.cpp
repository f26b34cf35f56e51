/*
 * Checks what a stock popover reports for one product code and tenant: loading, rows, empty or
 * error, with a debug text for some of these. A state counts as loading from construction on;
 * appear starts the lookups, and the tests then run the event loop until isLoading turns false,
 * because warehouse answers can come from other threads. Services built by answering cover the
 * ordinary outcomes, and held callbacks cover a popover that closes before its answer. The last
 * test reads through a real catalogue store, first without and then with a development backend.
 */
#include "details/StockPopoverState.h"

#include "catalog/CatalogStore.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "search/SearchCatalogueFixture.h"
#include "services/ProductService.h"
#include "support/DevBackend.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using namespace tivora;
using Content = StockPopoverState::Content;
using Tint = StockPopoverState::Tint;

namespace {

Product productWithCode(const QString& mpn) {
    Product product;
    product.mpn = mpn;
    product.name = QStringLiteral("iPhone 15 128GB Black");
    return product;
}

// Every line gets a new random id, so tests compare warehouse and quantity and never the id.
WarehouseStockInfo line(const char* warehouse, double stock, double order) {
    return {QUuid::createUuid(), QString::fromUtf8(warehouse), stock, order};
}

// Gives entries such as "Lund=-3" in display order, so one comparison covers the sorting and the
// computed quantity, which is stock minus order.
QStringList texts(const StockPopoverState& state) {
    QStringList result;
    for (const WarehouseStockInfo& info : state.displayedWarehouseStock()) {
        result.append(info.warehouse + '=' + StockPopoverState::availableText(info));
    }
    return result;
}

// Services answering from another thread, as the catalogue store does.
StockPopoverState::Services answering(StockPopoverState::WarehouseResult result,
                                      QList<DistributorStockLevel> distributors = {}) {
    StockPopoverState::Services services;
    // The result is captured by value, as the pool thread may run after the function that built
    // these services has returned.
    services.warehouseStock = [result](const QString&,
                                       std::function<void(StockPopoverState::WarehouseResult)> done) {
        (void)QtConcurrent::run([result, done] { done(result); });
    };
    services.distributorStock = [distributors](const QString&) {
        return distributors;
    };
    return services;
}

} // namespace

TEST(StockPopoverStateTest, OpensLoadingThenShowsLinesLargestFirstWithTheirTints) {
    // Stock minus order gives Lund -3, Malmö 0 and 5 for each of the other three, so the display
    // order differs from the delivered one and includes a three-way tie.
    const std::vector<WarehouseStockInfo> lines{line("Lund", 2, 5), line("Malmö", 4, 4),
                                                line("Göteborg", 7, 2), line("Umeå", 5, 0),
                                                line("Kiruna", 9, 4)};
    StockPopoverState state(
        productWithCode(QStringLiteral("MTP03")), QStringLiteral("se"),
        answering(StockPopoverState::WarehouseResult(lines),
                  {{QStringLiteral("beta"), 3}, {QStringLiteral("Alpha"), 0}, {QStringLiteral("Acme"), 2}}));
    EXPECT_EQ(state.content(), Content::loading);
    state.appear();
    // Still loading even if the pool thread has already answered, because the answer is applied
    // only when this thread's event loop runs.
    EXPECT_EQ(state.content(), Content::loading);
    EXPECT_EQ(state.debugInfo(), QStringLiteral("Loading for MPN: MTP03, Tenant: se"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isLoading(); }, 5000));
    // The wait above watches isLoading alone; this one gives distributor work that is still queued
    // a chance to run before the rows are read.
    QTest::qWait(10);

    EXPECT_EQ(state.content(), Content::rows);
    EXPECT_EQ(state.debugInfo(), QString());
    // Equal quantities (Göteborg, Umeå, Kiruna: 5) keep the delivered order.
    EXPECT_EQ(texts(state), (QStringList{"Göteborg=5", "Umeå=5", "Kiruna=5", "Malmö=0", "Lund=-3"}));
    // The stored list keeps its order; only the display is sorted.
    EXPECT_EQ(state.warehouseStock().front().warehouse, QStringLiteral("Lund"));
    // The colour depends on the sign alone: below zero is red, zero has none and above zero is
    // green.
    EXPECT_EQ(StockPopoverState::tint(-3), Tint::red);
    EXPECT_EQ(StockPopoverState::tint(0), Tint::none);
    EXPECT_EQ(StockPopoverState::tint(5), Tint::green);
    // Only positive distributor levels, in plain text order (upper case before lower case).
    QStringList suppliers;
    // "Alpha" was delivered with 0 and is filtered out of the display.
    for (const DistributorStockLevel& row : state.displayedDistributorStock()) {
        suppliers.append(row.supplier);
    }
    EXPECT_EQ(suppliers, (QStringList{"Acme", "beta"}));
}

TEST(StockPopoverStateTest, EmptyAndFailedLookupsSayWhatHappened) {
    StockPopoverState empty(productWithCode(QStringLiteral("X1")), QStringLiteral("se"),
                            answering(StockPopoverState::WarehouseResult(std::vector<WarehouseStockInfo>{})));
    empty.appear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !empty.isLoading(); }, 5000));
    EXPECT_EQ(empty.content(), Content::empty);
    EXPECT_EQ(empty.debugInfo(), QStringLiteral("API returned empty stock data for tenant: se"));

    StockPopoverState failed(
        productWithCode(QStringLiteral("X1")), QStringLiteral("dk"),
        answering(StockPopoverState::WarehouseResult(makeUnexpected(QStringLiteral("boom")))));
    failed.appear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isLoading(); }, 5000));
    EXPECT_EQ(failed.content(), Content::error);
    EXPECT_EQ(failed.error(), QStringLiteral("boom"));
    EXPECT_EQ(failed.debugInfo(), QStringLiteral("Error fetching data. MPN: X1, Tenant: dk"));
    // Distributor rows alone are enough for the rows state.
    StockPopoverState onlyDistributors(productWithCode(QStringLiteral("X1")), QStringLiteral("se"), {});
    // Results are applied directly, without appear or services, so no thread or event loop is
    // involved. The empty warehouse answer on its own would lead to the empty state; the
    // distributor level added next turns it into rows.
    onlyDistributors.applyWarehouseStockResult(
        StockPopoverState::WarehouseResult(std::vector<WarehouseStockInfo>{}));
    onlyDistributors.applyDistributorStock({{QStringLiteral("Acme"), 4}});
    EXPECT_EQ(onlyDistributors.content(), Content::rows);
}

TEST(StockPopoverStateTest, AClosedPopoversLoadReachesNothing) {
    // Callbacks are kept in the order of the appear calls: index 0 belongs to the popover that
    // closes, index 1 to the one that stays open.
    std::vector<std::function<void(StockPopoverState::WarehouseResult)>> pending;
    StockPopoverState::Services services;
    services.warehouseStock = [&pending](const QString&, auto done) {
        pending.push_back(std::move(done));
    };
    // The closed popover's state lives in storage the test keeps: once the state is destroyed the
    // storage is filled with a pattern, so an answer that still reached it would show as changed bytes
    // (or crash on the dead object) instead of going unseen with the state's connections.
    alignas(StockPopoverState) std::array<unsigned char, sizeof(StockPopoverState)> storage{};
    // Placement new puts the object into the array, so there is no delete for it and the
    // destructor has to be called by hand below.
    auto* closed = new (storage.data())
        StockPopoverState(productWithCode(QStringLiteral("X1")), QStringLiteral("se"), services);
    closed->appear();
    // A popover that stays open shows when the hand-over to the main thread has run.
    StockPopoverState open(productWithCode(QStringLiteral("X2")), QStringLiteral("se"), services);
    open.appear();
    // Both requests must have been made inside appear, or the indexes used below would not exist.
    ASSERT_EQ(pending.size(), 2u);
    QTest::qWait(0); // the distributor loads
    closed->~StockPopoverState();
    constexpr unsigned char gone = 0xa5;
    // Must come after the destructor, which still uses and may change these bytes.
    storage.fill(gone);

    // Both answers come from a pool thread after the first popover closed.
    QtConcurrent::run([&pending] {
        // The closed popover's answer goes first. Once the open popover, answered second, has left
        // the loading state, the earlier answer has had its chance to do harm.
        pending[0](StockPopoverState::WarehouseResult(std::vector<WarehouseStockInfo>{line("Lund", 1, 0)}));
        pending[1](StockPopoverState::WarehouseResult(std::vector<WarehouseStockInfo>{line("Umeå", 2, 0)}));
    }).waitForFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open.isLoading(); }, 5000));
    QTest::qWait(0);
    EXPECT_TRUE(std::all_of(storage.begin(), storage.end(), [](unsigned char byte) { return byte == gone; }))
        << "the closed popover's answer was applied to its destroyed state";
    EXPECT_EQ(texts(open), QStringList{"Umeå=2"});
}

TEST(StockPopoverStateTest, ReadsTheCataloguesStockOrSaysItCouldNotBeLoaded) {
    // Swallows log output while the test runs; the empty sink set at the end removes this one
    // again.
    Log::setSink([](const QString&) {});
    QTemporaryDir folder;
    CatalogStore::Options options;
    // The cache path points into a new folder, so the store starts without a saved catalogue and
    // the first lookup has to fail.
    options.cacheFilePath = folder.filePath(QStringLiteral("catalog.json"));
    CatalogStore store(NotificationCenter::defaultCenter(), options);
    ProductService products(store);
    const auto services = StockPopoverState::Services::from(products, DistributorStockService::shared());

    // Not signed in: no catalogue comes.
    StockPopoverState noCatalogue(productWithCode(QStringLiteral("MTP03")), QStringLiteral("se"), services);
    noCatalogue.appear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !noCatalogue.isLoading(); }, 20000));
    EXPECT_EQ(noCatalogue.error(), CatalogStore::description(CatalogStore::StoreError::noCatalog));

    test::DevBackend backend;
    // The server needs its catalogue before the store starts, since the store is to load it from
    // there.
    backend.server().setCatalog(QByteArray::fromStdString(test::kSearchCatalogue));
    store.start(backend.token(true), true);
    // A second popover on the same services: the catalogue that is now available reaches it
    // through the store they share.
    StockPopoverState state(productWithCode(QStringLiteral("MTP03")), QStringLiteral("se"), services);
    state.appear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isLoading(); }, 20000));
    // Lund 3-1 and Malmö 2-0 are equal: catalogue location order.
    EXPECT_EQ(texts(state), (QStringList{"Lund=2", "Malmö=2"}));
    EXPECT_EQ(state.distributorStockData().size(), 0);
    // The backend was declared after the store and is therefore destroyed before it. Stopping here
    // ends the store's work while its server still exists.
    store.stop();
    Log::setSink({});
}
