#pragma once

#include "models/DropdownOptions.h"
#include "models/Expected.h"
#include "models/Product.h"
#include "models/ProductSearchParameters.h"
#include "platform/NotificationCenter.h"
#include "search/ListItem.h"
#include "search/SearchFinancingHooks.h"
#include "search/SearchPipeline.h"
#include "search/SearchResultModel.h"
#include "search/SortDirection.h"
#include "settings/UserSettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tivora {

class ConfigurationService;
class FinancingCache;
class FinancingService;
class PopularAccessoriesCache;
class ProductService;
class UserDefaults;

// The search screen's state and operations: search parameters, filter switches, the last result and
// everything derived from it, the sort and the flat list the result list draws. The widget
// (`TivoraView`) only shows this state and calls the operations below; tests drive it without a display.
//
// Appearing and disappearing are explicit calls (`handleAppear`, `removeObservers`): the panel is
// hidden with its content kept, so a show event is not an appearance. Every call is made on the main
// thread; search and drop-down completions come on it (the services deliver them to this object), and
// notifications from other threads are brought back to it through the main queue, bound to this object.
//
// Products of the result are referred to by their position in `products()`: the filtered list, the
// groups, the flat list and the text caches all hold positions, so that refiltering 100 000 products
// copies none of them.
class TivoraViewModel : public QObject {
    Q_OBJECT

public:
    using SearchResult = Expected<std::vector<Product>, QString>; // error: its localized description
    using SearchCompletion = std::function<void(SearchResult)>;
    using DropdownResult = Expected<DropdownOptions, QString>;
    using DropdownCompletion = std::function<void(DropdownResult)>;

    // The catalogue queries the screen makes. A completion runs at most once, in the thread of
    // `context` (the model passes itself), and never once `context` is gone.
    struct Services {
        std::function<void(const ProductSearchParameters&, QObject* context, SearchCompletion)>
            searchProducts;
        std::function<void(const QString& tenant, QObject* context, DropdownCompletion)> dropdownOptions;
    };
    // The queries answered by the application's product and configuration services.
    static Services catalogueServices(ProductService& products, ConfigurationService& configuration);

    // The long-lived objects the screen talks to besides its services.
    struct Environment {
        NotificationCenter& notifications;
        UserDefaults& defaults;
        FinancingCache& financingCache;
        FinancingService& financingService;
        PopularAccessoriesCache& accessoriesCache;
    };

    using Filter = SearchPipeline::Filter;

    TivoraViewModel(UserSettings* settings, Services services, const Environment& environment,
                    QObject* parent = nullptr);
    ~TivoraViewModel() override;

    UserSettings* userSettings() const { return m_settings; }
    NotificationCenter& notifications() const { return m_notifications; }
    // The queries the model was made with (the saved-search editor loads its own drop-down lists).
    const Services& services() const { return m_services; }

    // Whether the signed-in user may see purchase prices. Without that right the purchase-price toggle
    // does nothing and `showPriceIn` stays false.
    void setCanSeeCost(bool canSeeCost);
    bool canSeeCost() const { return m_canSeeCost; }

    // --- life cycle and event handlers
    void handleAppear();
    void removeObservers();
    void handleSettingsChange(UserSettings* settings);
    void catalogDidChange();
    // Collects the displayed products and their tags and emits `exportRequested`.
    void exportProducts();

    // --- search
    // Sets the search text to `term` and searches (the "perform search" notification).
    void search(const QString& term);
    // The Return of the search field.
    void submitSearch();
    void performSearch(bool silent = false);
    void clearSearch();
    void applyFiltersAndSort();
    void fetchDropdownOptions();

    // The parameters as the search bar, the filter bar and the saved searches edit them; a new tenant
    // runs the tenant-change hook. Starts no search.
    void setSearchParams(const ProductSearchParameters& params);
    // The exclude field refilters on every keystroke.
    void setExcludeText(const QString& excludeText);
    void setFilter(Filter filter, bool on);
    // Sets a filter switch without filtering again: one click of the filter bar may change two switches
    // and then filters once.
    void setFilterFlag(Filter filter, bool on);
    bool filter(Filter filter) const;

    // --- toggles
    void toggleVAT();
    void togglePriceIn();
    void toggleSortByPrice();

    // --- state
    const ProductSearchParameters& searchParams() const { return m_searchParams; }
    const DropdownOptions& dropdownOptions() const { return m_dropdownOptions; }
    const std::vector<Product>& products() const { return m_pipeline.products(); }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool hasPerformedSearch() const { return m_hasPerformedSearch; }
    bool showPriceIn() const { return m_showPriceIn && m_canSeeCost; }
    SortDirection sortByPrice() const { return m_sortByPrice; }
    // Positions in `products()` of the products that pass the filters, in display order.
    const std::vector<int>& filteredPositions() const { return m_pipeline.filteredPositions(); }
    QList<Product> filteredProducts() const;
    const ProductGrouping::Groups& groupedProducts() const { return m_pipeline.groupedProducts(); }
    const std::vector<ListItem>& flattenedListItems() const { return m_pipeline.flattenedListItems(); }
    const Product& productAt(int position) const { return m_pipeline.products()[position]; }
    // The identity of a line of `flattenedListItems()`.
    QString itemId(const ListItem& item) const { return item.id(m_pipeline.products()); }
    // The texts of the product at a position of `products()`.
    const QStringList& productTags(int position) const { return m_pipeline.texts().tags(position); }
    const QString& productPrice(int position) const { return m_pipeline.texts().priceText(position); }
    const QString& productStock(int position) const { return m_pipeline.texts().stockText(position); }
    // The result's stock texts that may be the widest, for sizing the stock column.
    QStringList widestStockTexts() const { return m_pipeline.texts().widestStockTexts(); }
    // The flat list as a list model for the result list; reset whenever the flat list is rebuilt.
    SearchResultModel& results() const { return *m_results; }
    // The subcategories of the result, each once (letter case ignored), in localized order.
    QStringList availableSubcategories() const;
    // The financing feature's stage switch: off in this version, so the filter bar has no financing
    // chip and the result list no month columns. Everything behind it is wired.
    bool financingAvailable() const { return m_financingAvailable; }
    void setFinancingAvailable(bool available);

    // --- the pipeline's steps (also run on their own by the handlers above)
    void updatePriceCache();
    void rebuildFlattenedList();
    QString formattedPrice(const Product& product) const;

    // --- financing (staged off)
    SearchFinancingHooks& financing() { return *m_financing; }
    const SearchFinancingHooks& financing() const { return *m_financing; }
    // Instalments of a displayed product, and of all displayed products again.
    void calculateFinancing(const QString& mpn);
    void recalculateFinancing();

Q_SIGNALS:
    // Any state the children show changed (loading, error, parameters, drop-downs, toggles, financing).
    void stateChanged();
    // The flat list, and with it the texts of its rows, was rebuilt.
    void flattenedListChanged();
    // The footer or the menu asked for the CSV export: the displayed products in display order and
    // their tags by MPN. The widget shows the save dialog.
    void exportRequested(const QList<Product>& products, const QHash<QString, QStringList>& tags);
    // `search` replaced the search text with a term from outside (a link), after `stateChanged`.
    void searchTextReplaced();

private:
    // The defaults the screen took over from the settings last (at appearance and at each adoption).
    // Settings notifications are compared with these, not with the live parameters, so that a filter
    // bar choice survives saving unrelated settings.
    struct AdoptedDefaults {
        QString tenant;
        QString warehouse;
        bool showPriceWithVAT = true;
        bool showFinancing12 = false, showFinancing24 = false, showFinancing36 = false,
             showFinancing48 = false, showFinancing60 = false;
        std::optional<QString> selectedFinancingPartner, selectedFinancingOffer;
        bool forwardTradeIn = false;
        static AdoptedDefaults of(const UserSettings& settings);
        bool sameFinancing(const AdoptedDefaults& other) const;
    };

    void loadSettings();
    void checkPendingSearchTerm();
    void applyDropdownOptions(const DropdownResult& result);
    void handleSearchResult(std::uint64_t search, const SearchResult& result);
    SearchPipeline::Choices choices() const;
    void clearResult();
    void setTenantAndWarehouse(const QString& tenant, const QString& warehouse);
    bool showPriceWithVAT() const;
    std::vector<const Product*> visibleProducts() const;

    QPointer<UserSettings> m_settings;
    Services m_services;
    NotificationCenter& m_notifications;
    UserDefaults& m_defaults;
    bool m_canSeeCost = false;
    bool m_financingAvailable = false;

    ProductSearchParameters m_searchParams;
    DropdownOptions m_dropdownOptions;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_hasPerformedSearch = false;
    std::array<bool, SearchPipeline::filterCount> m_filters{};
    bool m_showPriceIn = false;
    SortDirection m_sortByPrice = SortDirection::none;
    // The result and everything derived from it.
    SearchPipeline m_pipeline;
    SearchResultModel* m_results;

    // Each search gets a number; only the newest one's result is applied.
    std::uint64_t m_searchNumber = 0;

    std::optional<AdoptedDefaults> m_adoptedDefaults;
    SearchFinancingHooks* m_financing = nullptr;

    NotificationCenter::ObserverId m_settingsObserver = 0;
    NotificationCenter::ObserverId m_performSearchObserver = 0;
};

} // namespace tivora
