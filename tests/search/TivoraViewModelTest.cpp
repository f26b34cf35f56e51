/*
 * Drives a search view model through its public calls and posted notifications, then compares its
 * list lines, texts, log lines and outgoing searches with fixed expectations. The fixture wires
 * the model to a fake catalogue that records each search with its completion, so a test decides
 * when and in what order answers arrive. An answer passes from the stored completion through the
 * event loop into the model, which rebuilds its filtered positions, list lines and price texts.
 * Defaults, the notification centre and the financing cache are process-wide, so set-up clears
 * leftovers from earlier tests, and queued work must be drained before it is checked.
 */
#include "search/TivoraViewModel.h"

#include "financing/FinancingCache.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "search/ProductFixtures.h"
#include "search/ViewModelEnvironment.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using test::makeProduct;

// Expected prices are joined with a no-break space, because an ordinary space would not compare
// equal to what the formatter produces. Where a locale groups digits with the narrow no-break
// space, the test writes U+202F out instead.
const QString NBSP = QStringLiteral("\u00a0");

// A catalogue search whose answers the test hands out, one by one and in any order.
struct FakeCatalogue {
    struct Call {
        ProductSearchParameters params;
        TivoraViewModel::SearchCompletion completion;
    };
    // Answered calls stay in the list, so an index names the same search for the whole test and an
    // older search can still be answered after a newer one.
    std::vector<Call> calls;
    int dropdownCalls = 0;
    struct Export {
        QList<Product> products;
        QHash<QString, QStringList> tags;
    };
    std::vector<Export> exports;

    // The callbacks capture this object by pointer, so it has to outlive the view models built
    // from them. The fixture ensures that by declaring the catalogue before the view.
    TivoraViewModel::Services services() {
        TivoraViewModel::Services services;
        services.searchProducts = [this](const ProductSearchParameters& params, QObject*,
                                         TivoraViewModel::SearchCompletion done) {
            calls.push_back({params, std::move(done)});
        };
        services.dropdownOptions = [this](const QString&, QObject*,
                                          TivoraViewModel::DropdownCompletion done) {
            // Dropdown requests are answered inside the call itself, unlike searches, so a test
            // has nothing to hand out for them and can only count them.
            ++dropdownCalls;
            done(DropdownOptions{{"Phones"}, {"iPhone"}, {"Lund", "Malmö"}});
        };
        return services;
    }

    // Answers call `index` and lets the main queue deliver it.
    void answer(size_t index, TivoraViewModel::SearchResult result) {
        // The bounds-checked access throws if a test answers a search that was not made, which
        // fails that test at the point of the mistake.
        calls.at(index).completion(std::move(result));
        QCoreApplication::processEvents();
    }
};

// Runs the event loop several times, so that work queued while an earlier event is handled is
// delivered too. Tests call it after saving settings or posting a search, where one step may queue
// the next.
void drain() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
}

// Six products whose positions 0 to 5 the tests use directly. They cover the edge cases: no
// subcategory (0 and 5), no stock (2), negative stock and no price (4), a price below one (5), and
// an end-of-life code inside a comma-separated classification (3). Changing the order or a value
// here shifts expectations throughout the tests.
std::vector<Product> sampleCatalogue() {
    std::vector<Product> products = {
        makeProduct({"Case for iPhone 16", "CASE16", std::nullopt, "199.90", 4}),
        makeProduct({"iPhone 16 128GB", "MYE73", "iPhone", "9990", 3}),
        makeProduct({"iPhone 16 256GB", "MYE83", "iPhone", "11990.50", 0}),
        makeProduct({"iPhone 15 128GB", "MTP03", "iPhone", "7990", 2, QString("APL,SLUTL")}),
        makeProduct({"iPhone charger", "CH1", "iPhone", std::nullopt, -2}),
        makeProduct({"Showcase stand", "SC1", std::nullopt, "0.50", 1}),
    };
    return products;
}

// "type:id:title" per line.
QStringList describe(const TivoraViewModel& view) {
    QStringList described;
    for (const ListItem& line : view.flattenedListItems()) {
        // Products leave the line's title empty, so a product reads "P:prod_CASE16_2:" with
        // nothing after the last colon, while headers carry their text there. A type other than
        // the three named ones becomes "D".
        const char* type = line.type == ListItem::ItemType::subcategoryHeader     ? "S"
                           : line.type == ListItem::ItemType::specificationHeader ? "H"
                           : line.type == ListItem::ItemType::product             ? "P"
                                                                                  : "D";
        described.append(QString::fromLatin1(type) + ":" + view.itemId(line) + ":" + line.title);
    }
    return described;
}

// Follows the displayed order: each filtered position is an index into the unsorted answer, and is
// looked up there. Comparing these lists therefore checks both which products remain and how they
// are sorted.
QStringList filteredMpns(const TivoraViewModel& view) {
    QStringList mpns;
    for (int position : view.filteredPositions()) {
        mpns.append(view.productAt(position).mpn);
    }
    return mpns;
}

class TivoraViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults outlive a single test, so a general record or a pending term left by an
        // earlier one would change the tenant or start a search at the next appearance.
        UserDefaults::standard().remove(UserSettings::generalKey);
        UserDefaults::standard().remove("pendingSearchTerm");
        FinancingCache::shared().clearAll();
        // The false is the VAT switch, so prices start out net. Tenant "se" and warehouse "Lund"
        // are the values the model takes over at appearance when no general record replaces them.
        settings = std::make_unique<UserSettings>("se", "L1", "Lund", "⌃⌥S", false, QList<SavedSearch>{},
                                                  std::nullopt, 1.0);
        // Saves post on the centre the model observes.
        settings->setStore(&settingsStore);
        view = std::make_unique<TivoraViewModel>(settings.get(), catalogue.services(),
                                                 test::viewModelEnvironment());
        QObject::connect(view.get(), &TivoraViewModel::exportRequested,
                         [this](const QList<Product>& products, const QHash<QString, QStringList>& tags) {
                             catalogue.exports.push_back({products, tags});
                         });
        // Every test also checks that the list model stays consistent through what the test does.
        modelTester = std::make_unique<QAbstractItemModelTester>(
            &view->results(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Installed after the view model is built, so the collected lines start with what the test
        // itself causes.
        Log::setSink([this](const QString& line) { logLines.append(line); });
    }
    // The order matters. The sink goes first because it writes into this fixture, the tester goes
    // before the view that owns the model it watches, and the last drain delivers what is still
    // queued while the fixture's other members exist.
    void TearDown() override {
        Log::setSink({});
        modelTester.reset();
        view.reset();
        drain();
    }

    // Appears, submits a search and answers it with `products`.
    void searchWith(const std::vector<Product>& products) {
        view->handleAppear();
        view->submitSearch();
        catalogue.answer(catalogue.calls.size() - 1, products);
    }

    // Members are destroyed in reverse order, so the catalogue and the settings store outlive the
    // settings and the view, which use them through plain pointers and captures.
    FakeCatalogue catalogue;
    UserSettingsStore settingsStore{UserDefaults::standard(), NotificationCenter::defaultCenter()};
    std::unique_ptr<UserSettings> settings;
    std::unique_ptr<TivoraViewModel> view;
    std::unique_ptr<QAbstractItemModelTester> modelTester;
    QStringList logLines;
};

TEST_F(TivoraViewModelTest, ResultModelShowsTheFlatListAndResetsWithIt) {
    // The spy is attached before the search, so a reset caused by appearing or by submitting would
    // show up as a count above one.
    QSignalSpy resets(&view->results(), &QAbstractItemModel::modelReset);
    searchWith(sampleCatalogue());
    const SearchResultModel& rows = view->results();
    ASSERT_EQ(rows.rowCount(), int(view->flattenedListItems().size()));
    // One reset per rebuilt list: the result arriving is one rebuild however many steps it takes.
    EXPECT_EQ(resets.count(), 1);

    // Row 3 is the fourth line, and the number at the end of an id counts lines from 1, hence
    // "subcat_4". A header belongs to no product, so it reports position -1 and an invalid value
    // for the tags.
    const QModelIndex header = rows.index(3);
    EXPECT_EQ(header.data(SearchResultModel::kindRole).toInt(), int(ListItem::ItemType::subcategoryHeader));
    EXPECT_EQ(header.data(SearchResultModel::idRole).toString(), "subcat_4");
    EXPECT_EQ(header.data(Qt::DisplayRole).toString(), "iPhone");
    EXPECT_EQ(header.data(SearchResultModel::productPositionRole).toInt(), -1);
    EXPECT_FALSE(header.data(SearchResultModel::tagsRole).isValid());

    // "P:prod_MTP03_8": the fourth product of the answer, end of life.
    const QModelIndex product = rows.index(7);
    EXPECT_EQ(product.data(SearchResultModel::kindRole).toInt(), int(ListItem::ItemType::product));
    EXPECT_EQ(product.data(SearchResultModel::idRole).toString(), "prod_MTP03_8");
    // Row and product position are different numbers: row 7 shows position 3 of the answer,
    // because headers and grouping lie between the two orders.
    EXPECT_EQ(product.data(SearchResultModel::productPositionRole).toInt(), 3);
    EXPECT_EQ(product.data(SearchResultModel::nameRole).toString(), "iPhone 15 128GB");
    EXPECT_EQ(product.data(SearchResultModel::mpnRole).toString(), "MTP03");
    EXPECT_EQ(product.data(SearchResultModel::priceTextRole).toString(), "7" + NBSP + "990" + NBSP + "kr");
    EXPECT_EQ(product.data(SearchResultModel::stockTextRole).toString(), "2");
    EXPECT_EQ(product.data(SearchResultModel::tagsRole).toStringList(), QStringList{"EOL"});

    // Sorting and filtering rebuild the list; an error empties it.
    view->toggleSortByPrice();
    EXPECT_EQ(resets.count(), 2);
    // Sorting by price drops the grouping, so the first row is a product where it was a header
    // before.
    EXPECT_EQ(rows.index(0).data(SearchResultModel::kindRole).toInt(), int(ListItem::ItemType::product));
    view->setFilter(TivoraViewModel::Filter::available, true);
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(rows.rowCount(), int(view->flattenedListItems().size()));
    view->submitSearch();
    catalogue.answer(catalogue.calls.size() - 1, makeUnexpected(QString("gone")));
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(TivoraViewModelTest, ResultBecomesGroupedFlatListWithTexts) {
    searchWith(sampleCatalogue());
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(view->errorMessage().has_value());
    // Products without a subcategory are collected under "Other", which comes first here. Inside a
    // group, a product without a storage size in its name (CH1) stands before the specification
    // headers. Within one size the catalogue order is kept: MYE73 at 9990 precedes MTP03 at 7990.
    // The ten lines are two subcategory headers, two specification headers and six products.
    EXPECT_EQ(describe(*view),
              (QStringList{"S:subcat_1:Other", "P:prod_CASE16_2:", "P:prod_SC1_3:", "S:subcat_4:iPhone",
                           "P:prod_CH1_5:", "H:spec_6:128GB",
                           "P:prod_MYE73_7:", "P:prod_MTP03_8:", "H:spec_9:256GB", "P:prod_MYE83_10:"}));
    // Texts by position: price (net, cut toward zero), stock and tags.
    EXPECT_EQ(view->productPrice(2), "11" + NBSP + "990" + NBSP + "kr");
    // A missing price is shown as zero, and a negative stock is shown as it is, not raised to
    // zero.
    EXPECT_EQ(view->productPrice(4), "0" + NBSP + "kr");
    EXPECT_EQ(view->productStock(4), "-2");
    EXPECT_EQ(view->productTags(3), QStringList{"EOL"});
    EXPECT_TRUE(view->productTags(0).isEmpty());
    EXPECT_TRUE(logLines.contains("Fetched 6 products"));
    EXPECT_TRUE(logLines.contains("Built 10 list items"));
    // "Other" is a heading made for the list, so it is not offered as a subcategory to filter by.
    EXPECT_EQ(view->availableSubcategories(), QStringList{"iPhone"});
}

TEST_F(TivoraViewModelTest, FiltersAndExcludeWordsCombine) {
    searchWith(sampleCatalogue());
    using F = TivoraViewModel::Filter;
    struct Case {
        std::vector<F> on;
        QString exclude;
        QStringList mpns;
    };
    // The filters and the exclude words narrow the list together. Available needs stock above
    // zero, which drops MYE83 (0) and CH1 (-2). Exclude words match anywhere in the name without
    // regard to case, so "case" also removes SC1, and several words remove a product if one of
    // them matches. Extra spaces count for nothing, and the model allows both end-of-life filters
    // at once, which leaves no product.
    const Case cases[] = {
        {{}, "", {"CASE16", "MYE73", "MYE83", "MTP03", "CH1", "SC1"}},
        {{F::available}, "", {"CASE16", "MYE73", "MTP03", "SC1"}},
        {{F::endOfLife}, "", {"MTP03"}},
        {{F::notEndOfLife}, "", {"CASE16", "MYE73", "MYE83", "CH1", "SC1"}},
        {{F::endOfLife, F::notEndOfLife}, "", {}},
        {{}, "case", {"MYE73", "MYE83", "MTP03", "CH1"}},
        {{}, "128gb  charger", {"CASE16", "MYE83", "SC1"}},
        {{F::available}, "   ", {"CASE16", "MYE73", "MTP03", "SC1"}},
        // Popular and distributor data never come with this catalogue.
        {{F::popular}, "", {}},
        {{F::distributor}, "", {}},
    };
    for (const Case& c : cases) {
        // Each filter is set on or off for each case, so nothing carries over from the case
        // before.
        for (F which : {F::available, F::endOfLife, F::notEndOfLife, F::popular, F::distributor}) {
            view->setFilter(which, std::find(c.on.begin(), c.on.end(), which) != c.on.end());
        }
        view->setExcludeText(c.exclude);
        EXPECT_EQ(filteredMpns(*view), c.mpns) << c.exclude.toStdString();
    }
    // An empty filtered list is no error and has no lines.
    view->setFilter(F::endOfLife, true);
    view->setFilter(F::notEndOfLife, true);
    EXPECT_TRUE(view->flattenedListItems().empty());
    EXPECT_FALSE(view->errorMessage().has_value());
}

// The markers are used twice. For the catalogue each quote and asterisk becomes a space and the
// ends are trimmed, which leaves two spaces after the 16. The answer is then filtered by the
// original query: CASE16 has the quoted phrase but nothing that fits 1*GB, MTP03 lacks the phrase,
// and MYE83 fits because the asterisk may span the text from the 1 in 16 up to GB.
TEST_F(TivoraViewModelTest, QueryMarkersShapeTheCatalogueSearchAndTheClientFilter) {
    view->handleAppear();
    ProductSearchParameters params = view->searchParams();
    params.searchText = "\"iphone 16\" 1*GB";
    view->setSearchParams(params);
    view->submitSearch();
    ASSERT_EQ(catalogue.calls.size(), 1u);
    EXPECT_EQ(catalogue.calls[0].params.searchText, "iphone 16  1 GB");
    EXPECT_EQ(catalogue.calls[0].params.tenant, "se");
    EXPECT_EQ(catalogue.calls[0].params.warehouse, "Lund");
    catalogue.answer(0, sampleCatalogue());
    EXPECT_EQ(filteredMpns(*view), (QStringList{"MYE73", "MYE83"}));
}

// The sort button goes from none to ascending to descending and back to none. A missing price
// sorts as the lowest, so CH1 comes before SC1 at 0.50 when ascending and last when descending.
TEST_F(TivoraViewModelTest, PriceSortCyclesAndVatRebuildKeepsOrder) {
    searchWith(sampleCatalogue());
    view->toggleSortByPrice();
    EXPECT_EQ(view->sortByPrice(), SortDirection::ascending);
    EXPECT_EQ(describe(*view), (QStringList{"P:prod_CH1_1:", "P:prod_SC1_2:", "P:prod_CASE16_3:",
                                            "P:prod_MTP03_4:", "P:prod_MYE73_5:", "P:prod_MYE83_6:"}));
    // The flat sorted list replaces the groups, and its line ids are numbered from 1 again without
    // headers.
    EXPECT_TRUE(view->groupedProducts().empty());
    EXPECT_TRUE(logLines.contains("Sorted products by price (ascending)"));
    view->toggleSortByPrice();
    EXPECT_EQ(filteredMpns(*view), (QStringList{"MYE83", "MYE73", "MTP03", "CASE16", "SC1", "CH1"}));

    // The log is cleared so that the earlier sort messages cannot count. Switching VAT rewrites
    // the texts but must not sort again, because the order of the prices stays the same.
    logLines.clear();
    view->toggleVAT();
    EXPECT_TRUE(settings->showPriceWithVAT());
    EXPECT_EQ(filteredMpns(*view), (QStringList{"MYE83", "MYE73", "MTP03", "CASE16", "SC1", "CH1"}));
    EXPECT_FALSE(logLines.contains("Sorted products by price (descending)"));
    // 11990.50 × 1.25 = 14988.125 → 14988.13, shown as 14 988.
    EXPECT_EQ(view->productPrice(2), "14" + NBSP + "988" + NBSP + "kr");

    view->toggleSortByPrice();
    EXPECT_EQ(view->sortByPrice(), SortDirection::none);
    // With sorting off, the grouped list returns, and its first line is a subcategory header
    // again.
    EXPECT_EQ(view->itemId(view->flattenedListItems().front()), "subcat_1");
}

// Two products with the same MPN must not overwrite each other's price, stock or tags, so the
// texts have to be looked up by position. Their line ids still differ, since the line number is
// part of the id: prod_X1_2 and prod_X1_3.
TEST_F(TivoraViewModelTest, ProductsSharingAnMpnKeepTheirOwnTexts) {
    std::vector<Product> products = {makeProduct({"Cable A", "X1", std::nullopt, "100", 5}),
                                     makeProduct({"Cable B", "X1", std::nullopt, "250", -1})};
    products[1].classification = "SLUTL";
    searchWith(products);
    EXPECT_EQ(view->productPrice(0), "100" + NBSP + "kr");
    EXPECT_EQ(view->productPrice(1), "250" + NBSP + "kr");
    EXPECT_EQ(view->productStock(0), "5");
    EXPECT_EQ(view->productStock(1), "-1");
    EXPECT_TRUE(view->productTags(0).isEmpty());
    EXPECT_EQ(view->productTags(1), QStringList{"EOL"});
    EXPECT_EQ(describe(*view), (QStringList{"S:subcat_1:Other", "P:prod_X1_2:", "P:prod_X1_3:"}));
}

TEST_F(TivoraViewModelTest, PriceTextsFollowTheTenant) {
    // 1234.99 is cut to 1234 for each tenant, not rounded up to 1235. An upper-case "SE" gives the
    // same text as "se", and an empty tenant still gets a price in kr.
    const std::pair<QString, QString> cases[] = {
        {"se", "1" + NBSP + "234" + NBSP + "kr"}, {"dk", "1.234" + NBSP + "kr"},
        {"it", "1\u202f234" + NBSP + "€"},        {"SE", "1" + NBSP + "234" + NBSP + "kr"},
        {"", "1" + NBSP + "234" + NBSP + "kr"},
    };
    searchWith({makeProduct({"Thing", "T", std::nullopt, "1234.99", 1})});
    for (const auto& [tenant, text] : cases) {
        ProductSearchParameters params = view->searchParams();
        params.tenant = tenant;
        view->setSearchParams(params);
        // The price texts are built with the list, so they are rebuilt here for the tenant just
        // set. The direct formatting below must agree with them.
        view->applyFiltersAndSort();
        EXPECT_EQ(view->productPrice(0), text) << tenant.toStdString();
        EXPECT_EQ(view->formattedPrice(view->productAt(0)), text) << tenant.toStdString();
    }
}

// A new default tenant runs a new search, whose result shows that tenant's currency and locale, also when
// the new tenant is the empty one (Reset to Defaults, then Save): "kr" in fi_FI.
TEST_F(TivoraViewModelTest, NewResultAfterATenantChangeShowsTheNewCurrency) {
    const QString euro = "1\u202f234" + NBSP + "€";
    const QString finnish = "1" + NBSP + "234" + NBSP + "kr";
    // Each step expects a different text from the step before, starting from the kr of "se", so a
    // currency kept from the previous tenant fails at once.
    const std::pair<QString, QString> steps[] = {{"it", euro}, {"", finnish}, {"fr", euro}, {"", finnish}};
    const std::vector<Product> result = {makeProduct({"Thing", "T", std::nullopt, "1234.99", 1})};
    searchWith(result);
    for (const auto& [tenant, text] : steps) {
        SCOPED_TRACE(tenant.toStdString());
        // The count before the save is also the index of the search that the save must start,
        // which is why it can be passed to the answer below.
        const size_t calls = catalogue.calls.size();
        settings->setDefaultTenant(tenant);
        settings->save();
        drain();
        ASSERT_EQ(view->searchParams().tenant, tenant);
        ASSERT_EQ(catalogue.calls.size(), calls + 1);
        catalogue.answer(calls, result);
        EXPECT_EQ(view->productPrice(0), text);
    }
}

// Each search replaces the one before it as the current one, and an answer to an older search is
// dropped whether it succeeds or fails. Otherwise a slow old answer could overwrite a newer list
// or end the loading state too early.
TEST_F(TivoraViewModelTest, OverlappingSearchesApplyOnlyTheNewest) {
    view->handleAppear();
    view->submitSearch();
    view->submitSearch();
    ASSERT_EQ(catalogue.calls.size(), 2u);
    // The older search fails late: it must not clear the newer one's list or show its error.
    catalogue.answer(1, sampleCatalogue());
    EXPECT_FALSE(view->isLoading());
    catalogue.answer(0, makeUnexpected(QString("offline")));
    EXPECT_EQ(view->products().size(), 6u);
    EXPECT_FALSE(view->errorMessage().has_value());

    // The loading state lasts until the newest result is in.
    view->submitSearch();
    view->submitSearch();
    catalogue.answer(2, std::vector<Product>{});
    EXPECT_TRUE(view->isLoading());
    // A plain new search keeps the old list on screen while it loads. Had the outdated empty
    // answer been applied, there would be no products here.
    EXPECT_EQ(view->products().size(), 6u);
    catalogue.answer(3, makeUnexpected(QString("The product catalogue could not be loaded.")));
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->errorMessage(), QString("Error: The product catalogue could not be loaded."));
    EXPECT_TRUE(view->flattenedListItems().empty());
    // Asking for the text of a position that no longer exists gives an empty string, so a row that
    // is late to disappear does no harm.
    EXPECT_TRUE(view->productPrice(0).isEmpty());

    view->submitSearch();
    catalogue.answer(4, std::vector<Product>{});
    // An empty answer counts as a message but not as a failure, so it has no "Error: " prefix. The
    // next answer with products clears it.
    EXPECT_EQ(view->errorMessage(), QString("No products found"));
    view->submitSearch();
    catalogue.answer(5, sampleCatalogue());
    EXPECT_FALSE(view->errorMessage().has_value());
}

TEST_F(TivoraViewModelTest, SilentSearchKeepsTheListUntilItsResultArrives) {
    searchWith(sampleCatalogue());
    // A catalogue change repeats the last search without the loading state, and the ten lines stay
    // until the answer comes. A failure of this silent search still empties the list and shows its
    // error.
    NotificationCenter::defaultCenter().post(NotificationNames::catalogDidChange);
    ASSERT_EQ(catalogue.calls.size(), 2u);
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->flattenedListItems().size(), 10u);
    catalogue.answer(1, makeUnexpected(QString("gone")));
    EXPECT_TRUE(view->flattenedListItems().empty());
    EXPECT_EQ(view->errorMessage(), QString("Error: gone"));

    // While a visible search loads, a catalogue change starts no silent search.
    view->submitSearch();
    NotificationCenter::defaultCenter().post(NotificationNames::catalogDidChange);
    EXPECT_EQ(catalogue.calls.size(), 3u);
}

TEST_F(TivoraViewModelTest, CatalogueChangeBeforeAnySearchOnlyRefreshesDropdowns) {
    view->handleAppear();
    drain();
    // Counted after appearance has settled, so dropdown requests made by appearing are not
    // mistaken for the one that the catalogue change causes.
    const int before = catalogue.dropdownCalls;
    NotificationCenter::defaultCenter().post(NotificationNames::catalogDidChange);
    drain();
    EXPECT_EQ(catalogue.dropdownCalls, before + 1);
    EXPECT_TRUE(catalogue.calls.empty());
    EXPECT_EQ(view->dropdownOptions().warehouses, (QStringList{"Lund", "Malmö"}));
}

// A stored search term is run at the first appearance, with the tenant and warehouse already taken
// over, and is then removed so that it cannot run again. The removal from the defaults is checked
// as well as the search.
TEST_F(TivoraViewModelTest, AppearanceTakesDefaultsAndRunsThePendingSearchOnce) {
    UserDefaults::standard().setValue("pendingSearchTerm", QString("airpods"));
    settings->setDefaultTenant("dk");
    settings->setDefaultWarehouseName("Odense");
    view->handleAppear();
    EXPECT_EQ(view->searchParams().tenant, "dk");
    EXPECT_EQ(view->searchParams().warehouse, "Odense");
    ASSERT_EQ(catalogue.calls.size(), 1u);
    EXPECT_EQ(catalogue.calls[0].params.searchText, "airpods");
    EXPECT_FALSE(UserDefaults::standard().contains("pendingSearchTerm"));
    EXPECT_TRUE(logLines.contains("Found pending search term: airpods"));

    // Appearing again keeps the parameters and registers no second pair of observers.
    view->removeObservers();
    settings->setDefaultTenant("no");
    view->handleAppear();
    view->handleAppear();
    EXPECT_EQ(view->searchParams().tenant, "dk");
    NotificationCenter::defaultCenter().post(NotificationNames::performSearch, QString("ipad"));
    drain();
    ASSERT_EQ(catalogue.calls.size(), 2u);
    EXPECT_EQ(catalogue.calls[1].params.searchText, "ipad");
    EXPECT_EQ(catalogue.calls[1].params.tenant, "dk");

    // Non-text objects are ignored, and after disappearing nothing arrives.
    NotificationCenter::defaultCenter().post(NotificationNames::performSearch, 42);
    drain();
    view->removeObservers();
    NotificationCenter::defaultCenter().post(NotificationNames::performSearch, QString("mac"));
    drain();
    EXPECT_EQ(catalogue.calls.size(), 2u);
}

// The user's own settings hold se and Lund here, and the stored general record takes their place
// at appearance.
TEST_F(TivoraViewModelTest, GeneralRecordReplacesTheSeLundDefaults) {
    UserSettings general("fi", "", "Helsinki", "⌃⌥S", true, {}, std::nullopt, 1.0);
    UserSettingsStore::storeRecord(UserDefaults::standard(), UserSettings::generalKey, *general.encode());
    view->handleAppear();
    EXPECT_EQ(view->searchParams().tenant, "fi");
    EXPECT_EQ(view->searchParams().warehouse, "Helsinki");
    EXPECT_TRUE(logLines.contains("Loaded settings from UserDefaults"));

    UserSettingsStore::storeRecord(UserDefaults::standard(), UserSettings::generalKey, "{not json");
    // A second view model is needed because the first has already taken its defaults and would
    // keep them. With an unreadable record it falls back to the user's own settings and logs the
    // error, of which only the fixed beginning is compared.
    auto other =
        std::make_unique<TivoraViewModel>(settings.get(), catalogue.services(), test::viewModelEnvironment());
    other->handleAppear();
    EXPECT_EQ(other->searchParams().tenant, "se");
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(),
                            [](const QString& line) { return line.startsWith("Error loading settings: "); }));
}

// After the general record's defaults were taken at appearance, a notice of the user's own se/Lund (a saved
// search added, Preferences saved without a change) brings the screen to them; a warehouse picked in the
// filter bar afterwards still survives an unrelated save.
TEST_F(TivoraViewModelTest, OwnDefaultsAreAdoptedAfterTheGeneralRecord) {
    UserSettings general("fi", "", "Helsinki", "⌃⌥S", true, {}, std::nullopt, 1.0);
    UserSettingsStore::storeRecord(UserDefaults::standard(), UserSettings::generalKey, *general.encode());
    searchWith(sampleCatalogue());
    ASSERT_EQ(view->searchParams().tenant, "fi");
    ASSERT_EQ(view->searchParams().warehouse, "Helsinki");
    const size_t calls = catalogue.calls.size();

    // Nothing was edited, but the screen still holds the general record's values, so the notice
    // counts as a change of both and starts one search.
    settings->save();
    drain();
    EXPECT_EQ(view->searchParams().tenant, "se");
    EXPECT_EQ(view->searchParams().warehouse, "Lund");
    ASSERT_EQ(catalogue.calls.size(), calls + 1);
    EXPECT_EQ(catalogue.calls.back().params.tenant, "se");
    EXPECT_TRUE(logLines.contains("🔄 Settings changed - Tenant: true, Warehouse: true"));
    catalogue.answer(calls, sampleCatalogue());

    ProductSearchParameters params = view->searchParams();
    params.warehouse = "Malmö";
    view->setSearchParams(params);
    // The default is still Lund, the value last taken over, so the differing filter-bar choice is
    // not treated as a settings change. Comparing the default with the current parameters instead
    // would undo the user's choice.
    settings->save();
    drain();
    EXPECT_EQ(view->searchParams().tenant, "se");
    EXPECT_EQ(view->searchParams().warehouse, "Malmö");
    EXPECT_EQ(catalogue.calls.size(), calls + 1);
}

// A warehouse picked in the filter bar is replaced only when the default warehouse itself changes.
// An unrelated save keeps Malmö and starts no search, while changing the default from Lund to
// Göteborg overrides it and searches once.
TEST_F(TivoraViewModelTest, SavingUnrelatedSettingsKeepsTheWarehouseChosenInTheFilterBar) {
    searchWith(sampleCatalogue());
    ProductSearchParameters params = view->searchParams();
    params.warehouse = "Malmö";
    view->setSearchParams(params);
    view->performSearch();
    const size_t calls = catalogue.calls.size();

    // Saving a saved search posts the settings with unchanged defaults.
    settings->save();
    drain();
    EXPECT_EQ(view->searchParams().warehouse, "Malmö");
    EXPECT_EQ(catalogue.calls.size(), calls);

    // A new default warehouse is adopted and searched.
    settings->setDefaultWarehouseName("Göteborg");
    settings->save();
    drain();
    EXPECT_EQ(view->searchParams().warehouse, "Göteborg");
    EXPECT_EQ(catalogue.calls.size(), calls + 1);
    EXPECT_TRUE(logLines.contains("🔄 Settings changed - Tenant: false, Warehouse: true"));
}

// Unlike a plain new search, a new default tenant empties the list at once, so products of one
// tenant are not shown while those of another load.
TEST_F(TivoraViewModelTest, NewDefaultTenantEmptiesTheListAndSearchesAgain) {
    settings->setUserId(QString("anna@example.com"));
    searchWith(sampleCatalogue());
    const size_t calls = catalogue.calls.size();
    settings->setDefaultTenant("no");
    settings->save();
    drain();
    EXPECT_EQ(view->searchParams().tenant, "no");
    EXPECT_TRUE(view->products().empty());
    EXPECT_TRUE(view->flattenedListItems().empty());
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(catalogue.calls.size(), calls + 1);
    catalogue.answer(calls, sampleCatalogue());
    // The Norwegian format puts the currency before the amount, which shows that the new answer
    // was formatted for the new tenant.
    EXPECT_EQ(view->productPrice(1), "kr" + NBSP + "9" + NBSP + "990");
}

TEST_F(TivoraViewModelTest, VatChangedInPlaceRebuildsThePriceTexts) {
    searchWith(sampleCatalogue());
    EXPECT_EQ(view->productPrice(1), "9" + NBSP + "990" + NBSP + "kr");
    // The preferences screen edits the shared object, then saves it.
    settings->setShowPriceWithVAT(true);
    settings->save();
    drain();
    // 9990 × 1.25 = 12487.5, cut to 12 487. The change needs only new texts, so the number of
    // searches stays at one.
    EXPECT_EQ(view->productPrice(1), "12" + NBSP + "487" + NBSP + "kr");
    EXPECT_EQ(catalogue.calls.size(), 1u);

    // Other financing settings only log.
    logLines.clear();
    settings->setShowFinancing24(true);
    settings->save();
    drain();
    EXPECT_TRUE(logLines.contains("ℹ️ Financing settings changed - product list will not be rebuilt"));
    // The will-change check sees the values before each change, so it notices the switch at the next
    // announcement.
    EXPECT_FALSE(logLines.contains("💰 Financing settings changed - checking if data load needed"));
    // The setter alone announces the change, without a save, and this announcement is the one at
    // which the earlier switch is noticed.
    settings->setForwardTradeIn(true);
    EXPECT_TRUE(logLines.contains("💰 Financing settings changed - checking if data load needed"));
    EXPECT_TRUE(view->financing().previousSettings()->showFinancing24);
}

// The toggle stores the settings itself but sends no settings-changed notice. Signed out it uses
// the plain key, and with a user id it uses a key of that user's own.
TEST_F(TivoraViewModelTest, VatToggleWritesTheRecordWithoutPosting) {
    int posts = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(NotificationNames::userSettingsChanged, &context,
                                                    [&](const Notification&) { ++posts; });
    UserDefaults& defaults = UserDefaults::standard();
    for (const std::optional<QString>& userId :
         {std::optional<QString>(), std::optional<QString>("eva@example.com")}) {
        settings->setUserId(userId);
        const QString key = userId ? "userSettings_" + *userId : QString("userSettings");
        // An existing record is removed first, so the one found afterwards must have been written
        // by the toggle. The old value is read in each round, because the rounds share one
        // settings object and the switch alternates.
        defaults.remove(key);
        const bool before = settings->showPriceWithVAT();
        view->toggleVAT();
        ASSERT_TRUE(UserSettingsStore::storedRecord(UserDefaults::standard(), key).has_value())
            << key.toStdString();
        auto stored = UserSettings::decode(*UserSettingsStore::storedRecord(UserDefaults::standard(), key));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)->showPriceWithVAT(), !before);
    }
    EXPECT_EQ(posts, 0);
}

// Without the cost right the toggle does nothing, and withdrawing the right also turns the
// purchase price off, so it cannot stay visible to someone who may no longer see it.
TEST_F(TivoraViewModelTest, PurchasePriceToggleNeedsTheCostRight) {
    searchWith(sampleCatalogue());
    view->togglePriceIn();
    EXPECT_FALSE(view->showPriceIn());
    view->setCanSeeCost(true);
    view->togglePriceIn();
    EXPECT_TRUE(view->showPriceIn());
    view->setCanSeeCost(false);
    EXPECT_FALSE(view->showPriceIn());
}

// Clearing starts a new search at once, so the parameters that were sent are checked and not just
// those the model holds. The availability filter, which is applied on the client, is reset too.
TEST_F(TivoraViewModelTest, ClearSearchKeepsTenantAndWarehouseOnly) {
    searchWith(sampleCatalogue());
    view->setFilter(TivoraViewModel::Filter::available, true);
    ProductSearchParameters params = view->searchParams();
    params.category = "Phones";
    params.searchText = "iphone";
    params.excludeText = "case";
    view->setSearchParams(params);
    view->clearSearch();
    EXPECT_FALSE(view->filter(TivoraViewModel::Filter::available));
    const ProductSearchParameters& sent = catalogue.calls.back().params;
    EXPECT_EQ(sent.tenant, "se");
    EXPECT_EQ(sent.warehouse, "Lund");
    EXPECT_EQ(sent.category, "");
    EXPECT_EQ(sent.searchText, "");
    EXPECT_EQ(sent.excludeText, "");
}

// The export follows the screen: filtered by stock and in ascending price order, 0.50, 199.90,
// 7990, 9990. The tag table has an entry for each of the four products, CASE16 with its empty tag
// list included.
TEST_F(TivoraViewModelTest, ExportHandsOverTheDisplayedProductsAndTags) {
    searchWith(sampleCatalogue());
    view->setFilter(TivoraViewModel::Filter::available, true);
    view->toggleSortByPrice();
    NotificationCenter::defaultCenter().post(NotificationNames::exportProducts);
    ASSERT_EQ(catalogue.exports.size(), 1u);
    QStringList mpns;
    for (const Product& product : catalogue.exports[0].products) {
        mpns.append(product.mpn);
    }
    EXPECT_EQ(mpns, (QStringList{"SC1", "CASE16", "MTP03", "MYE73"}));
    EXPECT_EQ(catalogue.exports[0].tags.value("MTP03"), QStringList{"EOL"});
    EXPECT_EQ(catalogue.exports[0].tags.size(), 4);
}

class TivoraViewModelFinancingTest : public TivoraViewModelTest {
protected:
    // Puts one active 24-month factor for tenant "se" into the shared cache, which the
    // calculations need: without price factors they store no result.
    void storePriceFactor() {
        FinancingPriceFactor factor;
        factor.id = 1;
        factor.tenant_id = "se";
        factor.financing_partner = "Bank";
        factor.offer = "Standard";
        factor.period_months = 24;
        factor.price_factor_fixed = *Decimal::parse(std::string_view("0.05"));
        factor.is_active = true;
        FinancingCache::shared().storePriceFactors({factor});
    }
};

TEST_F(TivoraViewModelFinancingTest, CalculationsStartedBeforeAResetStoreNothing) {
    searchWith(sampleCatalogue());
    storePriceFactor();
    view->calculateFinancing("MYE73");
    view->calculateFinancing("CH1"); // no price: no request at all
    view->calculateFinancing("NOPE");
    // Calculations finish through the event loop, so right after the calls there is still no
    // result.
    EXPECT_TRUE(view->financing().options().isEmpty());
    drain();
    storePriceFactor();
    EXPECT_TRUE(view->financing().options().contains("MYE73"));
    EXPECT_FALSE(view->financing().options().contains("CH1"));

    view->calculateFinancing("MYE83");
    // The reset falls between the start and the delivery of the calculation. Price factors are put
    // back before draining, so their absence cannot be what keeps the result away.
    view->financing().reset();
    storePriceFactor();
    drain();
    EXPECT_TRUE(view->financing().options().isEmpty());
    EXPECT_FALSE(view->financing().isDataLoaded());

    // A recalculation supersedes what was started before it.
    storePriceFactor();
    view->calculateFinancing("MYE83");
    view->recalculateFinancing();
    drain();
    // Recalculating covers the products that have a price, so CH1 is absent and the other five are
    // present. The keys are sorted because the comparison must not depend on the container's
    // order.
    QStringList computed = view->financing().options().keys();
    computed.sort();
    EXPECT_EQ(computed, (QStringList{"CASE16", "MTP03", "MYE73", "MYE83", "SC1"}));
}

TEST_F(TivoraViewModelFinancingTest, RequestCarriesTermsAndSettings) {
    searchWith(sampleCatalogue());
    settings->setShowFinancing12(true);
    settings->setShowFinancing48(true);
    settings->setSelectedFinancingPartner(QString("Bank"));
    settings->setForwardTradeIn(true);
    logLines.clear();
    // Only the switched-on periods go into the request, in ascending order. A missing subcategory
    // and an unselected offer are sent as empty strings, and the product lookup key then ends in a
    // dash: "Phones-".
    const FinancingCalculationRequest request =
        view->financing().makeRequest(view->productAt(0), view->searchParams().tenant);
    EXPECT_EQ(request.periods, (QList<std::int64_t>{12, 48}));
    EXPECT_EQ(request.product_category, "Phones");
    EXPECT_EQ(request.product_subcategory, "");
    EXPECT_EQ(request.tenant_id, "se");
    EXPECT_EQ(request.financing_partner, "Bank");
    EXPECT_EQ(request.offer, "");
    EXPECT_TRUE(request.forward_trade_in);
    EXPECT_TRUE(request.include_protexa_override);
    EXPECT_FALSE(request.protexa_product.has_value());
    EXPECT_TRUE(logLines.contains("  - Subcategory: nil"));
    EXPECT_TRUE(logLines.contains("  ❌ No Protexa match found for key: Phones-"));

    // Without price factors nothing is stored.
    view->calculateFinancing("MYE73");
    drain();
    EXPECT_TRUE(logLines.contains("⚠️ [Financing] No price factors available for calculation"));
    EXPECT_TRUE(view->financing().options().isEmpty());
}

TEST_F(TivoraViewModelFinancingTest, TenantChangeWhileSignedOutOnlyLogs) {
    view->handleAppear();
    logLines.clear();
    ProductSearchParameters params = view->searchParams();
    params.tenant = "dk";
    view->setSearchParams(params);
    EXPECT_TRUE(logLines.contains(
        "⚠️ [Financing] Tenant changed but user not authenticated - skipping financing refresh"));

    // Partners are cached for the tenant about to be chosen. Once a user id is set, the change to
    // that tenant drops the cached entry, whereas the signed-out change above only logged.
    FinancingCache::shared().storePartners("no", {{"Bank"}, QDateTime::currentDateTime()});
    settings->setUserId(QString("anna@example.com"));
    params.tenant = "no";
    view->setSearchParams(params);
    drain();
    EXPECT_FALSE(FinancingCache::shared().cachedPartners("no").has_value());
}

} // namespace
} // namespace tivora
