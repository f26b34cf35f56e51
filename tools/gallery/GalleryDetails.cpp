// Gallery pages of the product detail screens: the stock overview (loading, sorted by each column,
// empty, failed) and the serial-number page.
#include "GalleryRegistry.h"
#include "details/ui/SerialNumbersView.h"
#include "details/ui/StockOverviewView.h"
#include "models/FeaturesUnavailable.h"

using namespace tivora;

namespace {

// The prices belong together: 13592.00 plus 25 percent VAT is 16990.00. Change the two as a pair,
// so that the page stays believable.
Product sampleProduct() {
    Product product;
    product.name = QStringLiteral("MacBook Air 13\" M3 16GB 512GB Midnight");
    product.mpn = QStringLiteral("MXCV3KS/A");
    product.specifications = QStringLiteral("16GB/512GB");
    product.price = Decimal::parse(QStringLiteral("13592.00"));
    product.priceVAT = Decimal::parse(QStringLiteral("16990.00"));
    product.priceIn = Decimal::parse(QStringLiteral("11249.90"));
    return product;
}

// The rows differ enough for each sorting to show: the stock figures are all different, while
// several order and coming figures are equal and show how ties are placed. Uppsala has nothing but
// incoming units, and Stockholm Kista has more on order than in stock.
std::vector<StockAvailability> sampleRows() {
    struct Line {
        const char* warehouse;
        std::int64_t stock, order, coming;
    };
    const Line lines[] = {
        {"Lund", 12, 3, 0},           {"Malmö Triangeln", 4, 4, 10},
        {"Stockholm Kista", 2, 5, 6}, {"Göteborg Nordstan", 9, 1, 0},
        {"Uppsala", 0, 0, 2},         {"Helsingborg", 7, 0, 0},
        {"Webblager", 31, 12, 40},    {"Örebro", 1, 0, 0},
    };
    std::vector<StockAvailability> rows;
    for (const Line& line : lines) {
        StockAvailability row;
        row.name = sampleProduct().name;
        row.mpn = sampleProduct().mpn;
        // The names hold letters outside ASCII, so they have to be decoded as UTF-8; QLatin1String
        // would garble "Malmö".
        row.warehouse = QString::fromUtf8(line.warehouse);
        row.stock = line.stock;
        row.order = line.order;
        row.coming = line.coming;
        row.category = QStringLiteral("Mac");
        row.subcategory = QStringLiteral("MacBook Air");
        rows.push_back(row);
    }
    return rows;
}

// Builds the two data sources of a stock page from fixed answers. The outer optional decides
// whether an answer comes at all, and the result inside it is either rows or an error. The lambdas
// keep copies, because the view calls them after this function has returned.
StockOverviewState::Services services(std::optional<StockOverviewState::StockResult> answer,
                                      QList<DistributorStockLevel> distributors = {}) {
    StockOverviewState::Services services;
    services.stockAvailability = [answer](const QString&,
                                          std::function<void(StockOverviewState::StockResult)> done) {
        // The answer is given inside the call itself, so the view must cope with its completion
        // running before the request returns.
        if (answer) {
            done(*answer); // otherwise: still loading
        }
    };
    services.distributorStock = [distributors](const QString&) {
        return distributors;
    };
    return services;
}

// Readiness test for the stock pages. The cast is unchecked, so it may be registered only with
// pages whose factory returns a StockOverviewView.
bool loaded(QWidget* widget) {
    return !static_cast<StockOverviewView*>(widget)->state().isLoading();
}

// The factories below run when a page is built, not when it is registered, so this function itself
// creates no widget.
const gallery::Registration pages([](gallery::Registry& registry) {
    const QSize size(500, 850);
    using Field = StockOverviewState::SortField;
    const std::pair<Field, const char*> fields[] = {{Field::warehouse, "warehouse"},
                                                    {Field::stock, "stock"},
                                                    {Field::order, "order"},
                                                    {Field::coming, "coming"},
                                                    {Field::available, "available"}};
    for (const auto& [field, name] : fields) {
        for (bool descending : {false, true}) {
            // Descending pages exist for the warehouse and available columns only, which makes
            // seven pages: five ascending and two descending.
            if (descending && field != Field::warehouse && field != Field::available) {
                continue;
            }
            registry.add(
                {QStringLiteral("details-stock-overview-by-%1%2")
                     .arg(QLatin1String(name), descending ? QStringLiteral("-descending") : QString()),
                 size,
                 [field, descending] {
                     auto* view = new StockOverviewView(sampleProduct(), QStringLiteral("se"), [] {},
                                                        services(sampleRows()), {});
                     // Selecting the column that is already sorted reverses its direction, and the
                     // view starts on warehouse, ascending. This first call therefore turns
                     // warehouse to descending, while for another column it selects ascending.
                     // Warehouse takes two calls for ascending and three for descending; available
                     // takes one and two.
                     view->state().selectSortField(field);
                     if (field == Field::warehouse) {
                         view->state().selectSortField(field); // back to ascending
                     }
                     if (descending) {
                         view->state().selectSortField(field);
                     }
                     return view;
                 },
                 false, loaded});
        }
    }
    registry.add({QStringLiteral("details-stock-overview-dark"), size,
                  [] {
                      return new StockOverviewView(sampleProduct(), QStringLiteral("se"), [] {},
                                                   services(sampleRows()), {});
                  },
                  true, loaded});
    // The distributor section, expanded, under the table (staged: the program's lookup finds none).
    {
        registry.add({QStringLiteral("details-stock-overview-distributors"), size,
                      [] {
                          // One of the distributors has no stock, so the expanded section shows a
                          // zero beside two filled lines.
                          auto* view = new StockOverviewView(
                              sampleProduct(), QStringLiteral("se"), [] {},
                              services(sampleRows(), {{QStringLiteral("Dustin"), 24},
                                                      {QStringLiteral("Also"), 0},
                                                      {QStringLiteral("Ingram Micro"), 112}}),
                              {});
                          view->state().toggleDistributorDetails();
                          return view;
                      },
                      false, loaded});
    }
    // No readiness test here: the source never answers, so waiting for loading to end would never
    // finish.
    registry.add({QStringLiteral("details-stock-overview-loading"), size, [] {
                      return new StockOverviewView(sampleProduct(), QStringLiteral("se"), [] {},
                                                   services(std::nullopt), {});
                  }});
    registry.add({QStringLiteral("details-stock-overview-empty"), size,
                  [] {
                      // The empty vector has to be spelled out. It is an answer without rows,
                      // whereas an empty optional would leave the page loading.
                      return new StockOverviewView(sampleProduct(), QStringLiteral("se"), [] {},
                                                   services(std::vector<StockAvailability>{}), {});
                  },
                  false, loaded});
    registry.add({QStringLiteral("details-stock-overview-error"), size,
                  [] {
                      return new StockOverviewView(
                          sampleProduct(), QStringLiteral("se"), [] {},
                          services(makeUnexpected(QStringLiteral(
                              "The product catalogue could not be loaded. Check the network connection."))),
                          {});
                  },
                  false, loaded});

    // Returns a page factory for the given units. They are copied into the factory and again into
    // the source it hands to the view, since both run after this call has ended. No units stands
    // for the unavailable feature: the source then answers with an error, not with an empty list.
    const auto serialPage = [](std::vector<SerialNumber> units) {
        return [units] {
            return new SerialNumbersView(
                sampleProduct(), QStringLiteral("Lund"), QStringLiteral("se"), [] {}, [] {},
                [units](const QString&, const QString&,
                        std::function<void(SerialNumbersState::Result)> done) {
                    if (units.empty()) {
                        done(makeUnexpected(Features::Unavailable().description()));
                    } else {
                        done(units);
                    }
                });
        };
    };
    // The counterpart of loaded for the serial-number view, with the same unchecked cast.
    const auto serialReady = [](QWidget* widget) {
        return !static_cast<SerialNumbersView*>(widget)->state().isLoading();
    };
    registry.add({QStringLiteral("details-serial-numbers-staged"), size, serialPage({}), false, serialReady});
    // The dates are in neither rising nor falling order, so any sorting the view does is visible.
    registry.add({QStringLiteral("details-serial-numbers-list"), size,
                  serialPage({{QStringLiteral("C02XK1ZJJG5H"), QDate(2024, 11, 4)},
                              {QStringLiteral("C02XK2AAJG5H"), QDate(2024, 3, 18)},
                              {QStringLiteral("FVFH31ABQ6L4"), QDate(2025, 1, 9)}}),
                  false, serialReady});
});

} // namespace
