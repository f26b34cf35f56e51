// Gallery pages of the result list: its states, grouped rows at two scales, price-sorted rows, the
// purchase-price column, financing forced on, and the stock, distributor and breakdown popovers.
#include "GalleryRegistry.h"
#include "details/ui/DistributorStockPopoverView.h"
#include "details/ui/StockPopoverView.h"
#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "financing/ui/FinancingBreakdownPopover.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "search/TivoraViewModel.h"
#include "search/ui/ProductListView.h"
#include "search/ui/TivoraView.h"
#include "services/PopularAccessoriesCache.h"
#include "settings/UserSettings.h"
#include "ui/AnchoredPopover.h"

#include <QDateTime>
#include <QVBoxLayout>

using namespace tivora;

namespace {

// Builds the result-list and popover pages of the gallery from sample data and stub services. The
// registration at the end gives the registry a name, a size and a factory for a page, in places
// with a dark flag and a readiness check; widgets are built when a factory runs, not while pages
// are added. In the list pages the model's stub search answers with rows, mostly from
// sampleProducts(), and the bound list shows them. Popover pages wrap a content view with
// popover(). Pages and checks pick sample products by index, so their order matters.
Decimal dec(const char* text) {
    return Decimal::parse(std::string_view(text)).value();
}

// Fills a row from literals and derives the rest: a price of 11990 gives 14987.5 with VAT (times
// 1.25) and a purchase price of 9352.2 (times 0.78). The price text must parse, because dec()
// takes the parsed value without testing it.
Product product(const char* name, const char* mpn, const char* category, const char* subcategory,
                const char* price, std::int64_t stock, std::int64_t order) {
    Product p;
    p.name = QString::fromUtf8(name);
    p.mpn = QString::fromUtf8(mpn);
    p.category = QString::fromUtf8(category);
    // A null subcategory leaves the field at its default, which differs from storing an empty
    // text. The adapter row uses this.
    if (subcategory) {
        p.subcategory = QString::fromUtf8(subcategory);
    }
    p.price = dec(price);
    // Both derived prices dereference p.price, so it has to be set before them.
    p.priceVAT = (*p.price * dec("1.25")).rounded(2);
    p.priceIn = (*p.price * dec("0.78")).rounded(2);
    const QString lower = p.name.toLower();
    // The size is read out of the lower-cased name and stored in capitals, so "128GB" in a name
    // gives "128GB". The loop does not stop at a match: a name holding two sizes would keep the
    // later one in this list. Names without a size leave the field at its default.
    for (const char* size : {"128gb", "256gb", "512gb", "1tb"}) {
        if (lower.contains(QLatin1String(size))) {
            p.specifications = QString::fromLatin1(size).toUpper();
        }
    }
    p.stock = stock;
    p.order = order;
    // May go below zero: the row with 3 in stock and 5 on order gets -2, which gives the list a
    // negative number to show.
    p.available = stock - order;
    p.classification = QString();
    return p;
}

// Returns a fresh set on each call, so a caller may change its copy. The rows cover overlong names
// and codes, zero stock, more orders than stock, a price with decimals, and markup characters in a
// name that should appear as plain text.
std::vector<Product> sampleProducts() {
    std::vector<Product> products{
        product("iPhone 16 Pro 128GB Black Titanium", "MYND3QN/A", "Phones", "iPhone 16 Pro", "11990", 14, 2),
        product("iPhone 16 Pro 128GB Natural Titanium", "MYNG3QN/A", "Phones", "iPhone 16 Pro", "11990", 0,
                0),
        product("iPhone 16 Pro 256GB Desert Titanium with a name that is far too long to fit", "MYNK3QN/A",
                "Phones", "iPhone 16 Pro", "13490", 3, 5),
        product("iPhone 16 Pro 512GB White Titanium", "MYNP3QN/A-EXTRA-LONG-CODE", "Phones", "iPhone 16 Pro",
                "16490", 1, 0),
        product("iPhone 15 128GB Black", "MTP03QN/A", "Phones", "iPhone 15", "7990.9", 6, 1),
        product("iPhone 15 256GB Blue", "MTP43QN/A", "Phones", "iPhone 15", "8990", 0, 2),
        product("Silicone Case with MagSafe iPhone 16 Pro – Denim", "MYYK3ZM/A", "Accessories", "Cases",
                "599", 25, 0),
        product("FineWoven Wallet with MagSafe & Co. <b>not bold</b>", "MA6W4ZM/A", "Accessories", "Cases",
                "749", 8, 0),
        product("USB-C to Lightning Adapter", "MUQX3ZM/A", "Accessories", nullptr, "349", 40, 3),
    };
    // The lines below address rows by position. Inserting or reordering products above moves these
    // traits to other rows, and also changes what the popover and financing pages pick.
    products[0].averageSoldMonth = 12;                         // Popular
    products[4].classification = QStringLiteral("IP15,SLUTL"); // EOL
    products[5].classification = QStringLiteral("SLUTL");      // EOL
    // Counted back from today, so the row stays 400 days old whenever the gallery runs; a fixed
    // date would age.
    products[5].lastSold = QDate::currentDate().addDays(-400); // Shelf Warmer
    products[5].averageSoldMonth = 5;                          // Popular
    products[7].lastSold = QDate::currentDate().addDays(-300); // Shelf Warmer
    products[8].priceIn.reset();                               // no purchase price
    // This row is the one the distributor popover page opens for.
    products[2].distributorStock = 12;
    return products;
}

// A search screen over the sample products, its result list bound to it.
class ResultListPage : public QWidget {
public:
    // Pages fill this with designated initializers, which have to follow the order of declaration,
    // so moving a field can stop a page from compiling.
    struct Options {
        qreal scale = 1.0;
        bool priceIn = false;
        bool sortByPrice = false;
        // Called with the stub services before the model is made; it can replace single stubs and
        // leave the others in place.
        std::function<void(TivoraViewModel::Services&)> services;
    };

    // Sets up the model and the bound list but starts no search, so a page that is only
    // constructed stays in its state from before a search. Call search() to get rows.
    explicit ResultListPage(const Options& options)
        : m_settings(QStringLiteral("se"), QStringLiteral("L1"), QStringLiteral("Lund"),
                     QStringLiteral("⌃⌥S"), true, {}, QStringLiteral("anna@example.com"), options.scale) {
        TivoraViewModel::Services services;
        // Answers inside the call itself, with no network and no delay.
        services.searchProducts = [](const ProductSearchParameters&, QObject*,
                                     TivoraViewModel::SearchCompletion done) {
            done(TivoraViewModel::SearchResult(sampleProducts()));
        };
        services.dropdownOptions = [](const QString&, QObject*, TivoraViewModel::DropdownCompletion done) {
            done(TivoraViewModel::DropdownResult(DropdownOptions{}));
        };
        // Runs after the default stubs are assigned and before the services go to the model.
        // Earlier, its changes would be overwritten; later, they could miss the model.
        if (options.services) {
            options.services(services);
        }
        m_model = new TivoraViewModel(&m_settings, services,
                                      {NotificationCenter::defaultCenter(), UserDefaults::standard(),
                                       FinancingCache::shared(), FinancingService::shared(),
                                       PopularAccessoriesCache::shared()},
                                      this);
        // Cost access is granted before the purchase-price toggle below, so the toggle acts on a
        // model that may show costs.
        m_model->setCanSeeCost(true);
        // This and the sort option call toggles, not setters, so the outcome depends on the value
        // the model starts with.
        if (options.priceIn) {
            m_model->togglePriceIn();
        }
        if (options.sortByPrice) {
            m_model->toggleSortByPrice();
        }
        m_list = new ProductListView(NotificationCenter::defaultCenter(), this);
        m_list->bind(*m_model, {}, {});
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(m_list);
        // Paints the palette's window colour behind the 8-pixel margins too, so light and dark
        // pages have a full background.
        setAutoFillBackground(true);
    }

    TivoraViewModel& model() { return *m_model; }
    ProductListView& list() { return *m_list; }

    // Changes a copy of the current parameters and writes it back, which keeps the other fields as
    // they were. The write must come before performSearch(), or the search would run with the old
    // text and tenant.
    void search() {
        ProductSearchParameters params = m_model->searchParams();
        params.tenant = QStringLiteral("se");
        params.searchText = QStringLiteral("iphone");
        m_model->setSearchParams(params);
        m_model->performSearch();
    }

private:
    UserSettings m_settings;
    TivoraViewModel* m_model = nullptr;
    ProductListView* m_list = nullptr;
};

// Readiness check for pages whose widget is a ResultListPage; the cast is unchecked, so other page
// types need their own. Both conditions are asked for, since a model that has not searched yet may
// also report that it is not loading.
bool searched(QWidget* widget) {
    auto* page = static_cast<ResultListPage*>(widget);
    return !page->model().isLoading() && page->model().hasPerformedSearch();
}

// Builds a page and starts its search at once. It returns a plain QWidget, so a caller that wants
// the model has to cast back.
QWidget* searchedPage(const ResultListPage::Options& options) {
    auto* page = new ResultListPage(options);
    page->search();
    return page;
}

// Makes options for 12, 24 and 36 months, in that order, which sampleBreakdown() relies on when it
// takes index 2. With withPlan set, each option also carries the plan's monthly amount and rebate
// flag.
FinancingCalculationResult sampleFinancing(const Product& product, bool withPlan) {
    FinancingCalculationResult result;
    result.product_price = product.price.value_or(Decimal());
    result.has_residual_values = true;
    result.protexa_product_included = withPlan;
    for (int months : {12, 24, 36}) {
        FinancingOption option;
        option.period_months = months;
        // Adds 4 percent and splits the sum into whole amounts: 11990 becomes 12469.6, and over 36
        // months that is 346 a month.
        option.monthly_payment =
            (result.product_price * dec("1.04")).dividedBy(Decimal::fromInteger(months), 0).value();
        // Multiplies the rounded monthly amount, so the total matches what the months add up to:
        // 346 times 36 is 12456, not 12469.6.
        option.total_payment = option.monthly_payment * Decimal::fromInteger(months);
        // Only the longest period gets a residual value, 20 percent of the price, so 2398 for
        // 11990. The shorter ones leave both fields unset.
        if (months == 36) {
            option.residual_value = (result.product_price * dec("0.2")).rounded(0);
            option.residual_percentage = dec("20");
        }
        if (withPlan) {
            option.includes_protexa = true;
            option.protexa_monthly_payment = dec("41.67");
            option.protexa_rebate_applied = true;
        }
        result.options.append(option);
    }
    return result;
}

FinancingBreakdown sampleBreakdown() {
    const Product phone = sampleProducts().front();
    FinancingCalculationResult result = sampleFinancing(phone, true);
    result.insurance_included = true;
    // A copy of the 36-month option; the insurance fields set below reach the breakdown through
    // it, while the entry inside result stays without them.
    FinancingOption option = result.options[2];
    option.includes_insurance = true;
    option.insurance_monthly_cost = dec("12.50");
    return FinancingBreakdown(option, result, QStringLiteral("Kelmo Finans"), QStringLiteral("Standard 0%"),
                              QStringLiteral("0% interest for 36 months, no set-up fee."));
}

// Wraps content in a hover popover without a parent and fits it to what the content holds at this
// moment. Content that fills in later needs another adjustSize(), which the readiness checks of
// the stock pages do.
QWidget* popover(QWidget* content) {
    auto* window = new AnchoredPopover(AnchoredPopover::Kind::hover, content, nullptr);
    window->adjustSize();
    return window;
}

// The search view with its header and the result list under it, as the panel shows it.
class SearchViewPage : public QWidget {
public:
    // Unlike ResultListPage, this page starts its own search, as the constructor's last step, so
    // the list is already bound and placed in the view when the stub answers.
    explicit SearchViewPage(qreal scale)
        : m_settings(QStringLiteral("se"), QStringLiteral("L1"), QStringLiteral("Lund"),
                     QStringLiteral("⌃⌥S"), true, {}, QStringLiteral("anna@example.com"), scale) {
        TivoraViewModel::Services services;
        services.searchProducts = [](const ProductSearchParameters&, QObject*,
                                     TivoraViewModel::SearchCompletion done) {
            done(TivoraViewModel::SearchResult(sampleProducts()));
        };
        services.dropdownOptions = [](const QString&, QObject*, TivoraViewModel::DropdownCompletion done) {
            done(TivoraViewModel::DropdownResult(DropdownOptions{}));
        };
        auto* model = new TivoraViewModel(&m_settings, services,
                                          {NotificationCenter::defaultCenter(), UserDefaults::standard(),
                                           FinancingCache::shared(), FinancingService::shared(),
                                           PopularAccessoriesCache::shared()});
        m_view = new TivoraView(model, this);
        auto* list = new ProductListView(NotificationCenter::defaultCenter());
        list->bind(*model, {}, {});
        m_view->setResultList(list);
        // The search view brings its own padding, as in the panel.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        setAutoFillBackground(true);
        model->search(QStringLiteral("iphone"));
    }

    // Reached through the view, as the page keeps no pointer to the model itself.
    TivoraViewModel& model() const { return m_view->model(); }

private:
    UserSettings m_settings;
    TivoraView* m_view = nullptr;
};

const gallery::Registration pages([](gallery::Registry& registry) {
    const QSize panel(600, 480);
    registry.add({QStringLiteral("result-list-welcome"), panel, [] {
                      return new ResultListPage({});
                  }});
    registry.add(
        {QStringLiteral("result-list-welcome-dark"), panel, [] { return new ResultListPage({}); }, true});
    registry.add({QStringLiteral("result-list-loading"), panel, [] {
                      // The stub drops the completion without calling it, so the search stays open
                      // and the page keeps its loading state. No readiness check is registered,
                      // because searched() would not become true.
                      auto* page = new ResultListPage({.services = [](TivoraViewModel::Services& services) {
                          services.searchProducts = [](const ProductSearchParameters&, QObject*, auto) {
                          }; // never answers
                      }});
                      page->search();
                      return page;
                  }});
    registry.add({QStringLiteral("result-list-error"), panel,
                  [] {
                      return searchedPage({.services = [](TivoraViewModel::Services& services) {
                          // Answers with an empty product list, so here the search itself brings
                          // no rows; the next page gets rows and then excludes them.
                          services.searchProducts = [](const ProductSearchParameters&, QObject*, auto done) {
                              done(TivoraViewModel::SearchResult(std::vector<Product>{}));
                          };
                      }});
                  },
                  false, searched});
    registry.add({QStringLiteral("result-list-no-products"), panel,
                  [] {
                      auto* page = static_cast<ResultListPage*>(searchedPage({}));
                      // Every sample name contains at least one of these words, so the exclusion
                      // leaves no row. A new sample product needs a matching word here, or it
                      // would show up on this page.
                      page->model().setExcludeText(QStringLiteral("iphone case adapter wallet"));
                      return page;
                  },
                  false, searched});
    for (qreal scale : {1.0, 0.7}) {
        // Written out because QString::number(1.0) gives "1", while the page name is to end in
        // "1.0".
        const QString suffix = scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("0.7");
        registry.add({QStringLiteral("result-list-grouped-scale-") + suffix, panel,
                      [scale] { return searchedPage({.scale = scale}); }, false, searched});
    }
    registry.add(
        {QStringLiteral("result-list-grouped-dark"), panel, [] { return searchedPage({}); }, true, searched});
    registry.add({QStringLiteral("result-list-price-sorted"), panel,
                  [] { return searchedPage({.sortByPrice = true}); }, false, searched});
    registry.add({QStringLiteral("result-list-purchase-price"), panel,
                  [] { return searchedPage({.priceIn = true}); }, false, searched});
    // Financing is off in this version; the page switches the list's inputs on by hand.
    registry.add({QStringLiteral("result-list-financing-forced-on"), QSize(820, 480),
                  [] { return searchedPage({.priceIn = true}); }, false,
                  [](QWidget* widget) {
                      // Returns false until the rows are in; the financing inputs are applied
                      // after that, from within this check.
                      if (!searched(widget)) {
                          return false;
                      }
                      auto* page = static_cast<ResultListPage*>(widget);
                      // Starts from the list's current inputs and changes two of them, so those
                      // that came from the model stay.
                      ProductListInputs inputs = page->list().inputs();
                      inputs.financingAvailable = true;
                      inputs.showFinancing = {true, true, true, false, false};
                      page->list().setInputs(inputs);
                      QHash<QString, FinancingCalculationResult> options;
                      const auto products = sampleProducts();
                      // Keyed by product code, which must equal the code of a listed row. Only the
                      // first two rows get options, one without the plan and one with it, so the
                      // rest show the case of no options.
                      options.insert(products[0].mpn, sampleFinancing(products[0], false));
                      options.insert(products[1].mpn, sampleFinancing(products[1], true));
                      page->list().setFinancingOptions(options);
                      return true;
                  }});

    for (qreal scale : {1.0, 0.85}) {
        // QString::number drops the decimals of a whole number, so these pages are named with "1"
        // and "0.85".
        registry.add({QStringLiteral("result-list-in-search-view-") + QString::number(scale), QSize(600, 850),
                      [scale] { return new SearchViewPage(scale); }, false,
                      [](QWidget* widget) {
                          // Has its own check because searched() casts to ResultListPage, which
                          // this widget is not.
                          const auto& model = static_cast<SearchViewPage*>(widget)->model();
                          return !model.isLoading() && model.hasPerformedSearch();
                      }});
    }
    for (const bool dark : {false, true}) {
        registry.add({dark ? QStringLiteral("stock-popover-dark") : QStringLiteral("stock-popover"),
                      {},
                      [] {
                          StockPopoverState::Services services;
                          // Calls back at once with four warehouses, among them one with a long
                          // name and a zero, to try out the width and the number format.
                          services.warehouseStock = [](const QString&, auto done) {
                              done(StockPopoverState::WarehouseResult(std::vector<WarehouseStockInfo>{
                                  {QUuid::createUuid(), QStringLiteral("Lund"), 2, 5},
                                  {QUuid::createUuid(), QStringLiteral("Malmö"), 4, 4},
                                  {QUuid::createUuid(), QStringLiteral("Göteborg"), 7, 2},
                                  {QUuid::createUuid(), QStringLiteral("Stockholm Gallerian (pick-up point)"),
                                   12, 0}}));
                          };
                          // Returns its list directly, whereas the warehouse stub answers through
                          // a completion.
                          services.distributorStock = [](const QString&) {
                              return QList<DistributorStockLevel>{{QStringLiteral("Nordic Supply"), 40}};
                          };
                          return popover(new StockPopoverView(new StockPopoverState(
                              sampleProducts().front(), QStringLiteral("se"), services)));
                      },
                      dark,
                      [](QWidget* widget) {
                          auto* view = widget->findChild<StockPopoverView*>();
                          // Waits for both sources: warehouse rows alone would give a popover
                          // without its distributor part.
                          if (view->state().content() != StockPopoverState::Content::rows ||
                              view->state().distributorStockData().isEmpty()) {
                              return false;
                          }
                          // The window was sized when it was built, perhaps before the rows
                          // existed, so it is fitted again now.
                          widget->adjustSize();
                          return true;
                      }});
    }
    registry.add({QStringLiteral("stock-popover-empty"),
                  {},
                  [] {
                      StockPopoverState::Services services;
                      services.warehouseStock = [](const QString&, auto done) {
                          done(StockPopoverState::WarehouseResult(std::vector<WarehouseStockInfo>{}));
                      };
                      return popover(new StockPopoverView(
                          new StockPopoverState(sampleProducts().front(), QStringLiteral("se"), services)));
                  },
                  false,
                  [](QWidget* widget) {
                      // Waits for the empty state itself, because an empty answer and a pending
                      // one both have no rows to look at.
                      const bool done = widget->findChild<StockPopoverView*>()->state().content() ==
                                        StockPopoverState::Content::empty;
                      widget->adjustSize();
                      return done;
                  }});
    registry.add({QStringLiteral("distributor-popover"),
                  {},
                  [] {
                      Product product = sampleProducts()[2];
                      return popover(new DistributorStockPopoverView(
                          new DistributorStockPopoverState(product, QStringLiteral("se"), [](const QString&) {
                              // The names are out of alphabetical order and one level is zero, so
                              // the page shows how the view treats both.
                              return QList<DistributorStockLevel>{{QStringLiteral("Beta"), 3},
                                                                  {QStringLiteral("Alpha"), 0}};
                          })));
                  },
                  false,
                  [](QWidget* widget) {
                      // Only refits the window and reports ready on the first call, with no look
                      // at the state.
                      widget->adjustSize();
                      return true;
                  }});
    for (const bool dark : {false, true}) {
        registry.add(
            {dark ? QStringLiteral("financing-breakdown-popover-dark")
                  : QStringLiteral("financing-breakdown-popover"),
             {},
             [] {
                 // The sample is made inside the factory, so each page gets its own; popover()
                 // sets the size, which is why the registered size is empty.
                 return popover(new FinancingBreakdownPopover(
                     sampleBreakdown(), FinancingAmountText::CurrencyFormat::forCode(QStringLiteral("SEK"))));
             },
             dark});
    }
});

} // namespace
