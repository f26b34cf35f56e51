/*
 * Builds the program's shared objects and wires them into the search and preferences screens. The
 * constructor looks up the process-wide instances and makes the services that depend on them,
 * while the sign-in manager, the sign-out object and the updater wait for their first request.
 * Both screens connect to the same sign-in manager, so a change of session reaches them through
 * its signals. The lazy getters take no lock and rely on being called from one thread.
 */
#include "app/AppContext.h"

#include "backend/AuthManager.h"
#include "backend/SessionSignOut.h"
#include "catalog/CatalogStore.h"
#include "catalog/CatalogStoreSession.h"
#include "details/ui/PopularAccessoriesPopover.h"
#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/XdgAutostart.h"
#include "preferences/AppInfo.h"
#include "preferences/AppUpdater.h"
#include "preferences/ui/PreferencesView.h"
#include "search/ui/ProductListView.h"
#include "search/ui/TivoraView.h"
#include "services/ConfigurationService.h"
#include "services/DistributorStockService.h"
#include "services/PopularAccessoriesCache.h"
#include "services/PopularAccessoriesService.h"
#include "services/ProductService.h"
#include "settings/UserSettingsStore.h"
#include "ui/PanelMenu.h"

namespace tivora {

// Members initialise in the order the header declares them, so the references at the top are bound
// before the services built from them. Keep that order when adding a member that uses another.
AppContext::AppContext()
    : m_notifications(NotificationCenter::defaultCenter())
    , m_defaults(UserDefaults::standard())
    , m_catalogStore(CatalogStore::shared())
    , m_financingCache(FinancingCache::shared())
    , m_financingService(FinancingService::shared())
    , m_accessoriesCache(PopularAccessoriesCache::shared())
    , m_settingsStore(std::make_unique<UserSettingsStore>(m_defaults, m_notifications))
    , m_productService(std::make_unique<ProductService>(m_catalogStore))
    , m_configurationService(std::make_unique<ConfigurationService>(m_catalogStore))
    , m_catalogSession(std::make_unique<CatalogStoreSession>(m_catalogStore))
    , m_panelMenu(std::make_unique<PanelMenu>())
    , m_loginItems(std::make_unique<XdgAutostart>()) {}

// Defined here because deleting through the unique_ptr members needs their complete types, which
// the header only forward-declares.
AppContext::~AppContext() = default;

AuthManager& AppContext::authManager() {
    if (!m_authManager) {
        m_authManager =
            std::make_unique<AuthManager>(*m_catalogSession, m_notifications, AuthManager::Clock{});
    }
    return *m_authManager;
}

// The first call also creates the sign-in manager if nothing has asked for it yet.
SessionSignOut& AppContext::sessionSignOut() {
    if (!m_sessionSignOut) {
        m_sessionSignOut = std::make_unique<SessionSignOut>(authManager());
    }
    return *m_sessionSignOut;
}

// Can be const because it draws only on services made in the constructor and triggers no lazy
// creation.
TivoraViewModel::Services AppContext::searchServices() const {
    return TivoraViewModel::catalogueServices(*m_productService, *m_configurationService);
}

TivoraViewModel::Environment AppContext::searchEnvironment() const {
    return {m_notifications, m_defaults, m_financingCache, m_financingService, m_accessoriesCache};
}

TivoraView* AppContext::makeSearchView(UserSettings* settings, QWidget* parent) {
    auto* view = new TivoraView(new TivoraViewModel(settings, searchServices(), searchEnvironment()),
                                *m_panelMenu, parent);
    // The cost right is the session's: the purchase-price chip, the "In" column and its cells show
    // only for a user who has it, and they follow a new session in the same screen.
    TivoraViewModel* model = &view->model();
    AuthManager& auth = authManager();
    // With nobody signed in the optional is empty and the result is false, so the cost right is
    // withdrawn at sign-out. The model is also the connection's context object, so Qt drops the
    // connection before the captured pointer can dangle.
    const auto applyCostRight = [model, &auth] {
        const std::optional<AppUser> user = auth.currentUser();
        model->setCanSeeCost(user && user->seesCost);
    };
    // The signal reports only later changes, so a screen made in the middle of a session needs
    // this first call.
    applyCostRight();
    QObject::connect(&auth, &AuthManager::currentUserChanged, model, applyCostRight);
    // The screen's dialogs and exports belong to the session: they end with it.
    QObject::connect(&auth, &AuthManager::sessionEnded, view, &TivoraView::endSession);

    // The result list reads the stock popover's figures through the root's product service.
    auto* list = new ProductListView(m_notifications);
    const DistributorStockService& distributors = DistributorStockService::shared();
    list->bind(view->model(), StockPopoverState::Services::from(*m_productService, distributors),
               [&distributors](const QString& mpn) { return distributors.distributorStock(mpn); });
    // A row's bag icon opens the category's popular accessories. Rows show the icon only for the
    // categories the search screen knows to have accessories.
    const PopularAccessoriesState::Source accessories =
        PopularAccessoriesState::sourceFor(PopularAccessoriesService::shared());
    // The source is captured by value because the callback runs after this function has returned.
    list->setAccessoriesPopover([accessories](const QString& tenant, const QString& parentCategory,
                                              const QString& subCategory, const QString& warehouse) {
        return new PopularAccessoriesPopover(tenant, parentCategory, subCategory, warehouse, accessories);
    });
    view->setResultList(list);
    return view;
}

AppUpdater& AppContext::updater() {
    if (!m_updater) {
        // Read only when the updater is first made; changing the variable afterwards has no
        // effect.
        const auto feed = AppUpdater::feedUrlFromEnvironment();
        m_updater =
            std::make_unique<AppUpdater>(feed ? *feed : QUrl(AppUpdater::defaultFeedUrl), AppInfo::version());
    }
    return *m_updater;
}

// Making the screen also creates the sign-in manager, the sign-out object and the updater if they
// do not exist yet. The hot-key control passed on is null unless setHotKeyControl was called
// earlier.
PreferencesView* AppContext::makePreferencesView(UserSettings& settings, std::function<void()> dismiss,
                                                 QWidget* parent) {
    auto* view = new PreferencesView(
        PreferencesView::Services{settings, authManager(), sessionSignOut(), *m_configurationService,
                                  *m_loginItems, m_hotKeyControl, &updater(), m_panelMenu.get()},
        std::move(dismiss), parent);
    QObject::connect(&authManager(), &AuthManager::sessionEnded, view, &PreferencesView::endSession);
    return view;
}

} // namespace tivora
