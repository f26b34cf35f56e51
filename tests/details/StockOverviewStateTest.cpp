/*
 * Checks how two lookups for one product, warehouse rows and distributor levels, become a status,
 * sortable rows, price figures and totals. HeldSources stands in for the services: it keeps the
 * completion of the latest stock request, so a test decides when that answer arrives, while
 * distributor levels are returned at once. The usual path is loadStockData, a call of
 * stockCompletion and then drainEvents, because answers take effect through the event loop. One
 * test runs a real ProductService on a CatalogStore instead, and the static helpers for amounts,
 * averages and tones need no load.
 */
#include "details/StockOverviewState.h"

#include "catalog/CatalogStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "services/ProductService.h"
#include "support/AsyncWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace tivora;

namespace {

// Rows differ only in warehouse and quantities; the product texts and the category are fixed, so a
// test can tell rows apart by warehouse name alone.
StockAvailability row(const QString& warehouse, std::int64_t stock, std::int64_t order,
                      std::int64_t coming = 0) {
    StockAvailability line;
    line.name = QStringLiteral("iPhone 15 128GB");
    line.mpn = QStringLiteral("MTP03");
    line.warehouse = warehouse;
    line.stock = stock;
    line.order = order;
    line.coming = coming;
    line.category = QStringLiteral("Phones");
    line.subcategory = QStringLiteral("iPhone");
    return line;
}

// Carries no prices or sales numbers, so a test that looks at the figures has to set the ones it
// expects.
Product product() {
    Product p;
    p.name = QStringLiteral("iPhone 15 128GB");
    p.mpn = QStringLiteral("MTP03");
    return p;
}

// Sources whose stock answer the test hands over when it wants, to play both arrival orders.
struct HeldSources {
    // Each request overwrites this, so a test that wants to answer an older load must copy it
    // first. It is empty until the first loadStockData and must not be called before that.
    std::function<void(StockOverviewState::StockResult)> stockCompletion;
    QList<DistributorStockLevel> distributor;
    int stockRequests = 0;

    // Both lambdas capture this object, so it has to outlive the state's use of them. The
    // distributor list is read at the time of the request and can therefore be filled in after
    // construction but before the load.
    StockOverviewState::Services services() {
        StockOverviewState::Services s;
        s.stockAvailability = [this](const QString&,
                                     std::function<void(StockOverviewState::StockResult)> done) {
            ++stockRequests;
            stockCompletion = std::move(done);
        };
        s.distributorStock = [this](const QString&) {
            return distributor;
        };
        return s;
    }
};

// The second pass picks up events that were posted while the first one was running.
void drainEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QStringList warehouses(const std::vector<StockAvailability>& rows) {
    QStringList names;
    for (const StockAvailability& r : rows) {
        names << r.warehouse;
    }
    return names;
}

} // namespace

TEST(StockOverviewStateTest, LoadingEndsOnlyWhenBothAnswersAreInWhicheverComesFirst) {
    // The distributor step answers at once and usually first; loading must still wait for the rows,
    // or a product with stock flashes "No stock information available".
    HeldSources distributorFirst;
    StockOverviewState state(product(), QStringLiteral("se"), distributorFirst.services());
    state.loadStockData();
    EXPECT_EQ(state.status(), StockOverviewState::Status::loading);
    // Only the distributor step can finish here, as the stock completion is still held back.
    drainEvents();
    EXPECT_TRUE(state.hasBeenProcessed());
    EXPECT_TRUE(state.isLoading());
    EXPECT_EQ(state.status(), StockOverviewState::Status::loading);
    // The order of the two answers is now fixed: distributor levels first, rows second. Loading
    // may end only after this one is delivered.
    distributorFirst.stockCompletion(std::vector<StockAvailability>{row("Lund", 3, 1)});
    drainEvents();
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.status(), StockOverviewState::Status::none);
    ASSERT_EQ(state.stockDetail().size(), 1u);
    ASSERT_TRUE(state.categoryLine().has_value());
    EXPECT_EQ(state.categoryLine()->first, QStringLiteral("Phones"));

    // Stock answering before the distributor step has run: still loading until that is in too.
    HeldSources stockFirst;
    StockOverviewState other(product(), QStringLiteral("se"), stockFirst.services());
    other.loadStockData();
    // Called before any event has been processed, so the rows are in while the distributor step is
    // still waiting in the queue.
    stockFirst.stockCompletion(std::vector<StockAvailability>{});
    drainEvents();
    EXPECT_FALSE(other.isLoading());
    // No rows and no distributor levels give the empty status, which is distinct from an error,
    // and without a row there is no category to show.
    EXPECT_EQ(other.status(), StockOverviewState::Status::empty);
    EXPECT_FALSE(other.categoryLine().has_value());
}

TEST(StockOverviewStateTest, AFailedLoadShowsTheErrorAndKeepsEarlierRows) {
    HeldSources sources;
    StockOverviewState state(product(), QStringLiteral("se"), sources.services());
    state.loadStockData();
    sources.stockCompletion(std::vector<StockAvailability>{row("Lund", 1, 0)});
    drainEvents();

    state.loadStockData();
    EXPECT_FALSE(state.errorMessage().has_value());
    sources.stockCompletion(makeUnexpected(QStringLiteral("The product catalogue could not be loaded.")));
    drainEvents();
    // The error takes precedence over the row kept from the first load: that row is still stored,
    // yet the status is not none.
    EXPECT_EQ(state.status(), StockOverviewState::Status::error);
    EXPECT_EQ(state.errorMessage(), QStringLiteral("Error: The product catalogue could not be loaded."));
    EXPECT_EQ(state.stockDetail().size(), 1u);
}

TEST(StockOverviewStateTest, AnswersForAClosedOverlayOrAnEarlierLoadTouchNothing) {
    HeldSources sources;
    // Held by a bare pointer because the test itself ends the state's life halfway through.
    auto* state = new StockOverviewState(product(), QStringLiteral("se"), sources.services());
    state->loadStockData();
    // A copy is needed, since the next loadStockData replaces the stored completion.
    auto firstAnswer = sources.stockCompletion;
    state->loadStockData();
    // A newer load has begun, so this answer is dropped whole: it neither stores its row nor ends
    // the loading state, which now belongs to the second request.
    firstAnswer(std::vector<StockAvailability>{row("Stale", 1, 0)});
    drainEvents();
    EXPECT_TRUE(state->isLoading());
    EXPECT_TRUE(state->stockDetail().empty());

    QPointer<StockOverviewState> watch(state);
    auto lateAnswer = sources.stockCompletion;
    delete state;
    // What counts is that this call and the drain after it run without touching the deleted state.
    // The pointer checked below is already null from the delete.
    lateAnswer(std::vector<StockAvailability>{row("Lund", 1, 0)}); // arrives after the overlay closed
    drainEvents();
    EXPECT_TRUE(watch.isNull());
}

TEST(StockOverviewStateTest, TheProductServiceAnswersWithoutACatalogueAsTheStoreError) {
    // No one is signed in: the store has no index and no token, so the load must end in the store's
    // error, through the main thread, and not hang in the loading state.
    QTemporaryDir home;
    // Defaults and catalogue cache both live in the fresh folder, so no earlier catalogue can be
    // found and turn the expected error into a success.
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.conf")));
    CatalogStore store(NotificationCenter::defaultCenter(),
                       CatalogStore::Options{home.filePath(QStringLiteral("catalog.json")), &defaults});
    ProductService productService(store);
    StockOverviewState state(product(), QStringLiteral("se"),
                             StockOverviewState::servicesFor(productService));
    state.loadStockData();
    // Waits in steps of 25 ms, at most 200 times, so about five seconds. If the answer never comes
    // the loop still ends and the status check fails, instead of the test hanging.
    for (int i = 0; i < 200 && state.isLoading(); ++i) {
        test::spinEventLoop(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(state.status(), StockOverviewState::Status::error);
    EXPECT_EQ(state.errorMessage(),
              QStringLiteral("Error: ") + CatalogStore::description(CatalogStore::StoreError::noCatalog));
}

TEST(StockOverviewStateTest, SortButtonsSortStablyAndDescendingIsTheExactReverse) {
    HeldSources sources;
    StockOverviewState state(product(), QStringLiteral("se"), sources.services());
    state.loadStockData();
    // Stored order is the catalogue's location order. "Åhus" arrives decomposed (A + ring): only after
    // composition does it sort as U+00C5, behind "alpha"; upper case sorts before lower case.
    const QString decomposedAhus = QStringLiteral("A\u030Ahus");
    // The numbers are stock, order and coming. Each of these columns contains ties, such as stock
    // 2 for alpha and Lund, which is what shows whether the sort is stable. Stock minus order
    // gives alpha -3, Zeta 4, Åhus 3 and Lund 2.
    sources.stockCompletion(std::vector<StockAvailability>{
        row("alpha", 2, 5, 1), row("Zeta", 4, 0, 0), row(decomposedAhus, 4, 1, 7), row("Lund", 2, 0, 1)});
    drainEvents();

    using F = StockOverviewState::SortField;
    struct Step {
        F click;
        QStringList expected;
        StockOverviewState::SortOrder order;
    };
    // The expected names stay decomposed: composition serves the comparison only, and the rows
    // come back with the name they were delivered with.
    const QString ahus = decomposedAhus;
    // The steps share one state, so each depends on the click before it. Clicking the current
    // field flips the order, and clicking another field starts ascending again. In descending
    // order ties are reversed too: Zeta was delivered before Åhus with the same stock of 4, yet
    // Åhus comes first.
    const Step steps[] = {
        {F::stock, {"alpha", "Lund", "Zeta", ahus}, StockOverviewState::SortOrder::ascending},
        {F::stock, {ahus, "Zeta", "Lund", "alpha"}, StockOverviewState::SortOrder::descending},
        {F::warehouse, {"Lund", "Zeta", "alpha", ahus}, StockOverviewState::SortOrder::ascending},
        {F::warehouse, {ahus, "alpha", "Zeta", "Lund"}, StockOverviewState::SortOrder::descending},
        {F::order, {"Zeta", "Lund", ahus, "alpha"}, StockOverviewState::SortOrder::ascending},
        {F::coming, {"Zeta", "alpha", "Lund", ahus}, StockOverviewState::SortOrder::ascending},
        {F::available, {"alpha", "Lund", ahus, "Zeta"}, StockOverviewState::SortOrder::ascending},
        {F::available, {"Zeta", ahus, "Lund", "alpha"}, StockOverviewState::SortOrder::descending},
    };
    // The order before any click: by warehouse, ascending.
    EXPECT_EQ(state.sortField(), F::warehouse);
    EXPECT_EQ(state.sortOrder(), StockOverviewState::SortOrder::ascending);
    for (const Step& step : steps) {
        state.selectSortField(step.click);
        SCOPED_TRACE(StockOverviewState::title(step.click).toStdString());
        EXPECT_EQ(state.sortOrder(), step.order);
        EXPECT_EQ(warehouses(state.sortedStockDetail()), step.expected);
    }
    // The stored rows keep the delivered order.
    EXPECT_EQ(warehouses(state.stockDetail()), (QStringList{"alpha", "Zeta", ahus, "Lund"}));
}

TEST(StockOverviewStateTest, AmountsAreTruncatedAndFiguresShowOnlyWhatTheProductCarries) {
    struct AmountCase {
        const char* amount;
        const char* text;
    };
    // Digits after the point are cut off and not rounded, towards zero on both sides, so -249.99
    // gives "-249". For -0.5 nothing but zero is left, and the minus sign goes as well.
    const AmountCase amounts[] = {
        {"249.90", "249"},
        {"-0.5", "0"},
        {"-249.99", "-249"},
        {"0", "0"},
        {"9223372036854775807.9", "9223372036854775807"},           // the largest that fits
        {"123456789012345678901234.5", "123456789012345678901234"}, // beyond 64 bits: no overflow
    };
    for (const AmountCase& c : amounts) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(StockOverviewState::amountText(*Decimal::parse(QString::fromLatin1(c.amount))),
                  QString::fromLatin1(c.text));
    }
    EXPECT_EQ(StockOverviewState::averageText(3), QStringLiteral("3.0"));
    // 12.25 has an exact binary form, so this is a true tie and goes to the even digit 2.
    EXPECT_EQ(StockOverviewState::averageText(12.25),
              QStringLiteral("12.2")); // C rounding of the binary value
    // A value that is not finite has no useful text and gives an empty string.
    EXPECT_EQ(StockOverviewState::averageText(std::numeric_limits<double>::infinity()), QString());

    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(StockOverviewState::available(row("A", 2, 5)), -3);
    // Subtracting 1 from the smallest value, or -1 from the largest, would overflow a signed
    // integer, which is undefined in C++. The result stays at the limit instead.
    EXPECT_EQ(StockOverviewState::available(row("A", min, 1)), min);
    EXPECT_EQ(StockOverviewState::available(row("A", max, -1)), max);
    EXPECT_EQ(StockOverviewState::tone(-3), StockOverviewState::Tone::negative);
    EXPECT_EQ(StockOverviewState::tone(0), StockOverviewState::Tone::neutral);
    EXPECT_EQ(StockOverviewState::tone(1), StockOverviewState::Tone::positive);

    Product withoutNetPrice = product();
    withoutNetPrice.priceVAT = Decimal::parse(QStringLiteral("312.38"));
    withoutNetPrice.priceIn = Decimal::parse(QStringLiteral("180"));
    withoutNetPrice.averageSoldMonth = 3;
    // Empty services are enough here, because the figures come from the product alone and no load
    // is started.
    StockOverviewState state(withoutNetPrice, QStringLiteral("se"), {});
    const auto figures = state.figures();
    // One figure for each field set above, in a fixed order: price with VAT, purchase price,
    // monthly average. The missing net price leaves no blank entry behind.
    ASSERT_EQ(figures.size(), 3);
    EXPECT_EQ(figures[0].label, QStringLiteral("Price (inc VAT)"));
    EXPECT_EQ(figures[0].value, QStringLiteral("312"));
    EXPECT_EQ(figures[1].label, QStringLiteral("Purchase Price"));
    EXPECT_EQ(figures[2].value, QStringLiteral("3.0"));
}

TEST(StockOverviewStateTest, DistributorTotalsAndOrderAndTheSerialPageSwitch) {
    HeldSources sources;
    sources.distributor = {
        {QStringLiteral("b-dist"), 2}, {QStringLiteral("Acme"), 3}, {QStringLiteral("acme"), 0}};
    StockOverviewState state(product(), QStringLiteral("se"), sources.services());
    state.loadStockData();
    sources.stockCompletion(std::vector<StockAvailability>{row("Lund", 1, 0)});
    drainEvents();
    // 2 + 3 + 0. The supplier with nothing in stock adds nothing but still appears in the sorted
    // list below.
    EXPECT_EQ(state.totalDistributorStock(), 5);
    EXPECT_TRUE(state.showsDistributorSection());
    const auto sorted = state.sortedDistributorStock();
    // Compared by character code: "A" is 0x41, "a" is 0x61 and "b" is 0x62, so names that differ
    // only in case have a definite order.
    EXPECT_EQ(sorted[0].supplier, QStringLiteral("Acme"));
    EXPECT_EQ(sorted[1].supplier, QStringLiteral("acme"));
    EXPECT_EQ(sorted[2].supplier, QStringLiteral("b-dist"));

    EXPECT_FALSE(state.showingSerialNumbers());
    // Choosing a warehouse is what opens the serial number page, and going back clears that choice
    // along with the page.
    state.showSerialNumbers(QStringLiteral("Lund"));
    EXPECT_TRUE(state.showingSerialNumbers());
    state.backToStock();
    EXPECT_FALSE(state.showingSerialNumbers());
    EXPECT_FALSE(state.selectedWarehouse().has_value());
}
