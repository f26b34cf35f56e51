// Gallery pages of the signed-in panel's main content: the search tab with the footer at each content
// scale and dark, each overlay open, the help popover, the staged service-price tab and financing chip
// switched on, and the panel on a small and a large desktop.
#include "GalleryPreferences.h"
#include "GalleryRegistry.h"
#include "app/PopoverWindow.h"
#include "details/ui/ServicePriceView.h"
#include "details/ui/StockPopoverView.h"
#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "models/FeaturesUnavailable.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "preferences/PreferencesViewModel.h"
#include "preferences/ui/PreferencesView.h"
#include "search/PanelHost.h"
#include "search/ProductFixtures.h"
#include "search/ui/HelpButton.h"
#include "search/ui/HelpPopoverView.h"
#include "search/ui/MainContentView.h"
#include "search/ui/OverlayVeil.h"
#include "search/ui/ProductListView.h"
#include "search/ui/TivoraView.h"
#include "services/PopularAccessoriesCache.h"
#include "settings/UserSettings.h"
#include "ui/AnchoredPopover.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUuid>

using namespace tivora;

namespace {

// The gallery's own defaults, so that rendering never writes the user's settings.
UserDefaults& galleryDefaults() {
    // The order of these two matters. Statics are destroyed in reverse, so the defaults go first,
    // while the temporary folder that holds their file still exists.
    static QTemporaryDir folder;
    static UserDefaults defaults(folder.filePath(QStringLiteral("defaults.conf")));
    return defaults;
}

// Must not be empty: the stock overview pages open the first entry through front(). A new list is
// built on each call, so callers may change their copies.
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

// A long result (the sample six times over) whose stock popovers answer a moment after they open, with
// eleven warehouses: a popover low on the screen grows once its rows arrive.
struct LongResult {};

// The whole content as the application builds it, with sample search answers and a status line that
// was checked five minutes before the rendering.
MainContentView* mainContent(double contentScale, std::optional<LongResult> longResult = std::nullopt,
                             PanelHost* host = nullptr) {
    // The settings are needed before the view that will own them exists, so this object holds them
    // in the meantime and is handed to the view at the end.
    auto* holder = new QObject;
    auto* settings = new UserSettings(QStringLiteral("se"), QString(), QStringLiteral("Lund"),
                                      QStringLiteral("⌃⌥S"), true, {}, std::nullopt, contentScale, holder);
    // The view is built from these dependencies alone. The search answers, the stock rows, the
    // service prices and the status line are all supplied here, so no page waits for a real
    // backend to fill them.
    MainContentView::Dependencies deps;
    deps.settings = settings;
    deps.host = host;
    deps.notifications = &NotificationCenter::defaultCenter();
    deps.defaults = &galleryDefaults();
    const bool longList = longResult.has_value();
    // Builds the search tab. The settings are captured as a pointer, which stays valid because
    // they belong to the content view. The long list is captured as a plain flag.
    deps.makeSearchView = [settings, longList](QWidget* parent) {
        TivoraViewModel::Services services;
        services.searchProducts = [longList](const ProductSearchParameters&, QObject*,
                                             TivoraViewModel::SearchCompletion done) {
            std::vector<Product> products;
            // Six copies of the six samples give 36 products. The first copy keeps its part
            // numbers and later ones get a suffix, such as "MYE73QN/A-1", so that no two rows
            // share a number.
            for (int copy = 0; copy < (longList ? 6 : 1); ++copy) {
                for (Product product : sampleProducts()) {
                    product.mpn += copy > 0 ? QStringLiteral("-%1").arg(copy) : QString();
                    products.push_back(product);
                }
            }
            // Answers within the call, so the results are in place as soon as search() below
            // returns.
            done(products);
        };
        services.dropdownOptions = [](const QString&, QObject*, TivoraViewModel::DropdownCompletion done) {
            // Empty options complete the request without adding choices to the menus.
            done(DropdownOptions{});
        };
        // The notification centre and the caches are the process-wide ones and are shared between
        // pages; the defaults are the gallery's own.
        const TivoraViewModel::Environment environment{NotificationCenter::defaultCenter(), galleryDefaults(),
                                                       FinancingCache::shared(), FinancingService::shared(),
                                                       PopularAccessoriesCache::shared()};
        auto* view = new TivoraView(new TivoraViewModel(settings, services, environment), parent);
        auto* list = new ProductListView(NotificationCenter::defaultCenter());
        StockPopoverState::Services stock;
        // The ordinary pages get four warehouses at once, so their popover opens with its rows.
        stock.warehouseStock = [](const QString&, auto done) {
            done(StockPopoverState::WarehouseResult(
                std::vector<WarehouseStockInfo>{{QUuid::createUuid(), QStringLiteral("Lund"), 6, 1},
                                                {QUuid::createUuid(), QStringLiteral("Malmö"), 2, 1},
                                                {QUuid::createUuid(), QStringLiteral("Göteborg"), 9, 0},
                                                {QUuid::createUuid(), QStringLiteral("Webblager"), 11, 1}}));
        };
        if (longList) {
            // Replaces the source above for the long result. It must be in place before bind() is
            // given the services.
            stock.warehouseStock = [](const QString&, auto done) {
                std::vector<WarehouseStockInfo> lines;
                for (const char* name : {"Lund", "Malmö", "Göteborg", "Webblager", "Helsingborg Väla",
                                         "Linköping Trädgårdstorget", "Stockholm City", "Västerås Igor",
                                         "Örebro Krämaren", "Uppsala", "Umeå"}) {
                    // The narrow literals hold UTF-8 letters, so they are decoded explicitly.
                    lines.push_back({QUuid::createUuid(), QString::fromUtf8(name), 5, 1});
                }
                // The delay makes the popover open without rows and grow when they come. Both the
                // completion and the rows are captured by value, because this function has long
                // returned when the 100 milliseconds are over.
                MainQueue::postAfter(std::chrono::milliseconds(100),
                                     [done, lines] { done(StockPopoverState::WarehouseResult(lines)); });
            };
        }
        stock.distributorStock = [](const QString&) {
            return QList<DistributorStockLevel>{};
        };
        // The list is bound to the model and placed in the view before the search starts, so the
        // results arrive at a list that is already connected. Appearing comes before searching, as
        // it does for a view opened by a user.
        list->bind(view->model(), stock, {});
        view->setResultList(list);
        view->model().handleAppear();
        view->model().search(QStringLiteral("iphone"));
        return view;
    };
    deps.makePreferences = [](UserSettings& preferencesSettings, AuthManager*, std::function<void()> dismiss,
                              QWidget* parent) -> QWidget* {
        // The gallery supplies its own preferences view here; the session manager passed in is not
        // used.
        return gallery::preferencesView(preferencesSettings, std::move(dismiss), parent);
    };
    // Three rows that carry the requested part number, so the overlay's table fits whichever
    // product was opened.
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
        done(makeUnexpected(Features::Unavailable().description()));
    };
    // Read once when the page is built and captured by value, so repeated questions from the
    // status line get the same time.
    const QDateTime checked = QDateTime::currentDateTime().addSecs(-300);
    deps.statusSource.lastChecked = [checked] {
        return std::optional<QDateTime>(checked);
    };
    deps.statusSource.sourceOK = [] {
        return true;
    };
    auto* view = new MainContentView(deps);
    // From here on the settings live exactly as long as the view, which the pointers captured
    // above depend on.
    holder->setParent(view);
    return view;
}

// Readiness test for overlays. The page may be the content view itself or a panel that holds one,
// so it tries the cast first and then searches the children. A dim of 1.0 means the veil has
// finished fading in; an earlier picture would show it half transparent. Without a content view
// the page is never ready.
bool overlayShown(QWidget* widget) {
    auto* content = qobject_cast<MainContentView*>(widget);
    if (!content) {
        content = widget->findChild<MainContentView*>();
    }
    return content && content->veil()->dim() >= 1.0;
}

// The panel's side of the content: its form follows the overlays, as the application's does.
class PanelOf : public QObject, public PanelHost {
public:
    // Keeps a reference, so the window must outlive this object. It does, as panelWith() makes it
    // a child of the content that the window holds.
    explicit PanelOf(PopoverWindow& window)
        : m_window(window) {}
    // Passes the content's change on to the window. The other requests of the host do nothing, so
    // a page cannot quit the gallery or start an update check.
    void setShowingMainContent(bool showing) override { m_window.setShowingMainContent(showing); }
    void showAbout() override {}
    void checkForUpdates() override {}
    void quit() override {}

private:
    PopoverWindow& m_window;
};

// The program's panel holding the content, with an overlay opened by `open`: the gallery fits the panel
// to the screen, and the panel sizes its form and content as it does in the program.
PopoverWindow* panelWith(const std::function<void(MainContentView&)>& open) {
    auto* window = new PopoverWindow(PopoverWindow::defaultMainSize, galleryDefaults());
    window->setupAppearance();
    auto* host = new PanelOf(*window);
    MainContentView* content = mainContent(1.0, std::nullopt, host);
    // Goes with the content, after the content has let it go.
    host->setParent(content);
    window->setContent(content);
    window->setShowingMainContent(true);
    open(*content);
    return window;
}

// Clicks `button` the first time the gallery asks whether the page is ready, and is ready from the
// next time on, once what the click opened has been shown.
bool clickedOnce(QAbstractButton* button) {
    // A missing button counts as ready, so the gallery goes on with the page as it stands instead
    // of waiting without end.
    if (!button || button->property("galleryClicked").toBool()) {
        return true;
    }
    // The mark is set before the click. If the click opens something with an event loop of its own
    // and the gallery asks again meanwhile, the button is not pressed a second time. It is stored
    // on the button, so a newly built page starts unclicked.
    button->setProperty("galleryClicked", true);
    button->click();
    return false;
}

// Three kinds of page are registered: the content alone, the content on a small and a large
// desktop, and the program's panel on those desktops. Where something has to open or load first, a
// readiness function is given with the page; some of these also perform the click or pointer move
// that opens it.
const gallery::Registration pages([](gallery::Registry& registry) {
    const QSize size(600, 850);
    for (double scale : {0.7, 0.85, 1.0}) {
        // The name takes the scale in percent, giving the endings 70, 85 and 100.
        registry.add({QStringLiteral("main-content-scale-%1").arg(int(scale * 100)), size, [scale] {
                          return mainContent(scale);
                      }});
    }
    registry.add({QStringLiteral("main-content-dark"), size, [] { return mainContent(1.0); }, true});
    registry.add({QStringLiteral("main-content-stock-overview"),
                  {500, 850},
                  [] {
                      MainContentView* view = mainContent(1.0);
                      // The overlay is requested before the view is shown, so the readiness test
                      // is what holds the picture back until it has appeared.
                      view->state().showStockDetails(sampleProducts().front());
                      return view;
                  },
                  false,
                  overlayShown});
    registry.add({QStringLiteral("main-content-stock-overview-dark"),
                  {500, 850},
                  [] {
                      MainContentView* view = mainContent(1.0);
                      view->state().showStockDetails(sampleProducts().front());
                      return view;
                  },
                  true,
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
    // The panel as it opens under the tray icon, with its popovers and menus, on both screens.
    const auto openHelp = [](QWidget* widget) {
        return clickedOnce(widget->findChild<HelpButton*>());
    };
    // The pointer rests on the first product's stock cell until its popover is open.
    const auto openStockPopover = [](QWidget* widget) {
        auto* list = widget->findChild<ProductListView*>();
        // The popover is a window of its own and not a child of the page, so it is looked for
        // among the top-level widgets.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<AnchoredPopover*>(window) && window->isVisible()) {
                return true;
            }
        }
        if (!list) {
            return true;
        }
        for (int row = 0; row < list->table()->model()->rowCount(); ++row) {
            const QRect cell = list->cellRect(row, ProductListColumns::Column::stock);
            // Rows without a stock cell on screen give an empty rectangle and are passed over; the
            // first one with a cell is used.
            if (!cell.isEmpty()) {
                // The event carries the position both in the viewport and on the screen, so code
                // that reads either one sees the pointer over the cell. It goes to the viewport,
                // since that is where an item view receives its mouse events.
                QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()),
                                 QPointF(list->table()->viewport()->mapToGlobal(cell.center())), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(list->table()->viewport(), &move);
                break;
            }
        }
        return false;
    };
    // The same on the last row the list shows whole, low on the screen, once its eleven lines are in.
    const auto openLowStockPopover = [](QWidget* widget) {
        auto* list = widget->findChild<ProductListView*>();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* popover = qobject_cast<AnchoredPopover*>(window); popover && popover->isVisible()) {
                auto* view = popover->findChild<StockPopoverView*>();
                // The popover is open but its delayed rows are not in yet. Returning here avoids
                // another pointer move, which could disturb it.
                if (!view || view->state().content() != StockPopoverState::Content::rows) {
                    return false;
                }
                // One more turn once the rows are in: the popover is placed again for them.
                const bool settled = popover->property("galleryRowsSeen").toBool();
                popover->setProperty("galleryRowsSeen", true);
                return settled;
            }
        }
        if (!list) {
            return true;
        }
        QWidget* viewport = list->table()->viewport();
        // Searches from the end, so the first match is the lowest row that is wholly visible.
        for (int row = list->table()->model()->rowCount() - 1; row >= 0; --row) {
            const QRect cell = list->cellRect(row, ProductListColumns::Column::stock);
            // QRect::bottom() is the last pixel row inside the rectangle, so a cell from 580 with
            // a height of 20 has the bottom 599 and still fits a viewport 600 high.
            if (!cell.isEmpty() && cell.bottom() < viewport->height()) {
                QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()),
                                 QPointF(viewport->mapToGlobal(cell.center())), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(viewport, &move);
                break;
            }
        }
        return false;
    };
    const auto openGearMenu = [](QWidget* widget) {
        // The button is found by its object name; if that name changes, the page counts as ready
        // at once and shows no menu.
        return clickedOnce(widget->findChild<QAbstractButton*>(QStringLiteral("gearButton")));
    };
    // Registers eleven pages for each screen, with names such as "desktop-small-panel". The prefix
    // keeps the names of the two screens apart.
    for (const auto& [screen, screenName] :
         {std::pair{gallery::Screen::small, "small"}, std::pair{gallery::Screen::large, "large"}}) {
        const QString prefix = QStringLiteral("desktop-%1-").arg(QLatin1String(screenName));
        registry.add({prefix + QStringLiteral("panel"),
                      size,
                      [] { return mainContent(1.0); },
                      false,
                      {},
                      screen,
                      true});
        registry.add({prefix + QStringLiteral("help-popover"), size, [] { return mainContent(1.0); }, false,
                      openHelp, screen, true});
        registry.add({prefix + QStringLiteral("help-popover-dark"), size, [] { return mainContent(1.0); },
                      true, openHelp, screen, true});
        registry.add({prefix + QStringLiteral("stock-popover"), size, [] { return mainContent(1.0); }, false,
                      openStockPopover, screen, true});
        // The long result fills the list down to the bottom edge, which puts the popover low
        // enough to show how it is placed again when it grows.
        registry.add({prefix + QStringLiteral("stock-popover-last-row"), size,
                      [] { return mainContent(1.0, LongResult{}); }, false, openLowStockPopover, screen,
                      true});
        registry.add({prefix + QStringLiteral("stock-popover-last-row-dark"), size,
                      [] { return mainContent(1.0, LongResult{}); }, true, openLowStockPopover, screen,
                      true});
        registry.add({prefix + QStringLiteral("gear-menu"), size, [] { return mainContent(1.0); }, false,
                      openGearMenu, screen, true});
        // The overlays in the program's panel, its form fitted to the screen.
        const auto preferencesReady = [](QWidget* widget) {
            const auto* view = widget->findChild<PreferencesView*>();
            // All three conditions are needed: the veil may have finished while the preferences
            // are still loading, and the view may not exist yet.
            return overlayShown(widget) && view && !view->viewModel().isLoading();
        };
        for (const bool dark : {false, true}) {
            const QString suffix = dark ? QStringLiteral("-dark") : QString();
            // No size is given, because the panel chooses its own form for the overlay.
            registry.add(
                {prefix + QStringLiteral("preferences") + suffix,
                 {},
                 [] { return panelWith([](MainContentView& view) { view.state().openPreferences(); }); },
                 dark,
                 preferencesReady,
                 screen,
                 true});
            registry.add({prefix + QStringLiteral("stock-overview") + suffix,
                          {},
                          [] {
                              return panelWith([](MainContentView& view) {
                                  view.state().showStockDetails(sampleProducts().front());
                              });
                          },
                          dark,
                          overlayShown,
                          screen,
                          true});
        }
    }
    registry.add({QStringLiteral("main-content-service-pricing"), size,
                  [] {
                      MainContentView* view = mainContent(1.0);
                      view->state().selectTab(TabBar::TabItem::servicePricing);
                      return view;
                  },
                  false,
                  [](QWidget* widget) {
                      // The page here is the content view itself, not a panel, which the unchecked
                      // cast relies on. The price view may still be null, which counts as not
                      // ready. The source answers with the unavailable error, and that ends the
                      // loading too.
                      ServicePriceView* prices = static_cast<MainContentView*>(widget)->servicePriceView();
                      return prices && !prices->state().isLoading();
                  }});
    registry.add({QStringLiteral("main-content-financing-chip"), size, [] {
                      MainContentView* view = mainContent(1.0);
                      // The cast holds because makeSearchView above builds a TivoraView. The flag
                      // is set on the model after the search, so the chip shows without an answer
                      // from the financing service.
                      static_cast<TivoraView*>(view->searchView())->model().setFinancingAvailable(true);
                      return view;
                  }});
    // Shows the popover's content as a page of its own, without the button, the anchor or the
    // window around it; the desktop pages show it opened from the button.
    registry.add({QStringLiteral("main-content-help-popover"), {}, [] {
                      return new HelpPopoverView;
                  }});
    registry.add(
        {QStringLiteral("main-content-help-popover-dark"), {}, [] { return new HelpPopoverView; }, true});
});

} // namespace
