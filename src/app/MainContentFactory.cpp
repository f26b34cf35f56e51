/*
 * Gathers the services, data sources and view factories that the signed-in panel content needs and
 * hands them over in one bundle. The two factories run later, when a search or preferences view is
 * wanted, and reach back into the application context by reference, so the context must outlive
 * the content.
 */
#include "app/MainContentFactory.h"

#include "app/AppContext.h"
#include "preferences/ui/PreferencesView.h"
#include "search/ui/MainContentView.h"
#include "search/ui/TivoraView.h"
#include "services/ServicePriceService.h"

namespace tivora {

QWidget* makeMainContent(AppContext& context, UserSettings& settings, PanelHost& host) {
    MainContentView::Dependencies deps;
    deps.settings = &settings;
    deps.authManager = &context.authManager();
    deps.host = &host;
    deps.notifications = &context.notifications();
    deps.defaults = &context.defaults();
    deps.panelMenu = &context.panelMenu();
    deps.makeSearchView = [&context, &settings](QWidget* parent) {
        TivoraView* view = context.makeSearchView(&settings, parent);
        // Runs before the caller receives the view, so the model has already handled its
        // appearance when the view is placed.
        view->model().handleAppear();
        return view;
    };
    deps.makePreferences = [&context](UserSettings& preferencesSettings, AuthManager*,
                                      std::function<void()> dismiss, QWidget* parent) {
        return context.makePreferencesView(preferencesSettings, std::move(dismiss), parent);
    };
    deps.stockServices = StockOverviewState::servicesFor(context.productService());
    deps.serialSource = SerialNumbersState::sourceFor(context.productService());
    deps.servicePriceSource = ServicePriceState::sourceFor(ServicePriceService::shared());
    deps.statusSource = CatalogStatusLine::storeSource(context.catalogStore());
    // Created without a parent: the caller has to put it into a widget tree or delete it.
    return new MainContentView(deps);
}

} // namespace tivora
