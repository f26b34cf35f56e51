// Gallery pages of the signed-in panel's main content: the search tab with the footer at each content
// scale and dark, each overlay open, the help popover, and the staged service-price tab and financing
// chip switched on.
#include "GalleryRegistry.h"
#include "details/ui/ServicePriceView.h"
#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "search/ProductFixtures.h"
#include "search/ui/HelpPopoverView.h"
#include "search/ui/MainContentView.h"
#include "search/ui/OverlayVeil.h"
#include "search/ui/ProductListView.h"
#include "search/ui/TivoraView.h"
#include "services/PopularAccessoriesCache.h"
#include "settings/UserSettings.h"

#include <QTemporaryDir>

using namespace tivora;

namespace {

// The gallery's own defaults, so that rendering never writes the user's settings.
UserDefaults& galleryDefaults() {
    static QTemporaryDir folder;
    static UserDefaults defaults(folder.filePath(QStringLiteral("defaults.conf")));
    return defaults;
}

std::vector<Product> sampleProducts() {
    using test::makeProduct;
    return {
        makeProduct({"iPhone 16 128GB Black", "MYE73QN/A", QStringLiteral("iPhone 16"), "7992", 14}),
        makeProduct({"iPhone 16 128GB Ultramarine", "MYE93QN/A", QStringLiteral("iPhone 16"), "7992", 3}),
        makeProduct({"iPhone 16 256GB Black", "MYEE3QN/A", QStringLiteral("iPhone 16"), "8792", 0}),
        makeProduct({"iPhone 16 Pro 256GB Desert Titanium", "MYNF3QN/A", QStringLiteral("iPhone 16 Pro"),
                     "10392", -2}),
        makeProduct({"iPhone 16 Pro 512GB Natural Titanium", "MYNM3QN/A", QStringLiteral("iPhone 16 Pro"),
                     "12792", 5, QStringLiteral("SLUTL")}),
        makeProduct({"iPhone 15 128GB Pink", "MTP13QN/A", QStringLiteral("iPhone 15"), "6792", 21}),
    };
}

// The whole content as the application builds it, with sample search answers and a status line that
// was checked five minutes before the rendering.
MainContentView* mainContent(double contentScale) {
    auto* holder = new QObject;
    auto* settings = new UserSettings(QStringLiteral("se"), QString(), QStringLiteral("Lund"),
                                      QStringLiteral("⌃⌥S"), true, {}, std::nullopt, contentScale, holder);
    MainContentView::Dependencies deps;
    deps.settings = settings;
    deps.notifications = &NotificationCenter::defaultCenter();
    deps.defaults = &galleryDefaults();
    deps.makeSearchView = [settings](QWidget* parent) {
        TivoraViewModel::Services services;
        services.searchProducts = [](const ProductSearchParameters&, QObject*,
                                     TivoraViewModel::SearchCompletion done) {
            done(sampleProducts());
        };
        services.dropdownOptions = [](const QString&, QObject*, TivoraViewModel::DropdownCompletion done) {
            done(DropdownOptions{});
        };
        const TivoraViewModel::Environment environment{NotificationCenter::defaultCenter(), galleryDefaults(),
                                                       FinancingCache::shared(), FinancingService::shared(),
                                                       PopularAccessoriesCache::shared()};
        auto* view = new TivoraView(new TivoraViewModel(settings, services, environment), parent);
        auto* list = new ProductListView(NotificationCenter::defaultCenter());
        list->bind(view->model(), {}, {});
        view->setResultList(list);
        view->model().handleAppear();
        view->model().search(QStringLiteral("iphone"));
        return view;
    };
    deps.stockServices.stockAvailability = [](const QString& code, auto done) {
        std::vector<StockAvailability> rows;
        const std::pair<const char*, std::int64_t> lines[] = {{"Lund", 6}, {"Malmö", 2}, {"Webblager", 11}};
        for (const auto& [warehouse, stock] : lines) {
            StockAvailability row;
            row.mpn = code;
            row.warehouse = QString::fromUtf8(warehouse);
            row.stock = stock;
            row.order = 1;
            row.category = QStringLiteral("Phones");
            row.subcategory = QStringLiteral("iPhone 16");
            rows.push_back(row);
        }
        done(rows);
    };
    deps.stockServices.distributorStock = [](const QString&) {
        return QList<DistributorStockLevel>{};
    };
    // The staged source as the program has it.
    deps.servicePriceSource = [](const QString&, std::function<void(ServicePriceState::Result)> done) {
        done(makeUnexpected(QStringLiteral("Not available in this version.")));
    };
    const QDateTime checked = QDateTime::currentDateTime().addSecs(-300);
    deps.statusSource.lastChecked = [checked] {
        return std::optional<QDateTime>(checked);
    };
    deps.statusSource.sourceOK = [] {
        return true;
    };
    auto* view = new MainContentView(deps);
    holder->setParent(view);
    return view;
}

bool overlayShown(QWidget* widget) {
    return static_cast<MainContentView*>(widget)->veil()->dim() >= 1.0;
}

const gallery::Registration pages([](gallery::Registry& registry) {
    const QSize size(600, 850);
    for (double scale : {0.7, 0.85, 1.0}) {
        registry.add({QStringLiteral("main-content-scale-%1").arg(int(scale * 100)), size, [scale] {
                          return mainContent(scale);
                      }});
    }
    registry.add({QStringLiteral("main-content-dark"), size, [] { return mainContent(1.0); }, true});
    registry.add({QStringLiteral("main-content-stock-overview"),
                  {500, 850},
                  [] {
                      MainContentView* view = mainContent(1.0);
                      view->state().showStockDetails(sampleProducts().front());
                      return view;
                  },
                  false,
                  overlayShown});
    registry.add({QStringLiteral("main-content-preferences"),
                  {500, 850},
                  [] {
                      MainContentView* view = mainContent(1.0);
                      view->state().openPreferences();
                      return view;
                  },
                  false,
                  overlayShown});
    registry.add({QStringLiteral("main-content-service-pricing"), size,
                  [] {
                      MainContentView* view = mainContent(1.0);
                      view->state().selectTab(TabBar::TabItem::servicePricing);
                      return view;
                  },
                  false,
                  [](QWidget* widget) {
                      ServicePriceView* prices = static_cast<MainContentView*>(widget)->servicePriceView();
                      return prices && !prices->state().isLoading();
                  }});
    registry.add({QStringLiteral("main-content-financing-chip"), size, [] {
                      MainContentView* view = mainContent(1.0);
                      static_cast<TivoraView*>(view->searchView())->model().setFinancingAvailable(true);
                      return view;
                  }});
    registry.add({QStringLiteral("main-content-help-popover"), {}, [] {
                      return new HelpPopoverView;
                  }});
    registry.add(
        {QStringLiteral("main-content-help-popover-dark"), {}, [] { return new HelpPopoverView; }, true});
});

} // namespace
