#pragma once

#include "financing/FinancingCalculationRequest.h"
#include "financing/FinancingCalculationResult.h"
#include "financing/ProtexaProductInfo.h"
#include "models/DropdownOptions.h"
#include "models/Expected.h"
#include "models/Product.h"
#include "models/ProductSearchParameters.h"
#include "platform/NotificationCenter.h"
#include "search/ListItem.h"
#include "search/SearchPipeline.h"
#include "search/SortDirection.h"
#include "settings/UserSettings.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tivora {

// The search view of the signed-in panel. It owns the search screen's state (search parameters, filter
// switches, the last result and everything derived from it, the sort and the flat list the result list
// draws) and all of its logic; the child widgets only show this state and call the operations below.
//
// Appearing and disappearing are explicit calls (`handleAppear`, `removeObservers`): the panel is
// hidden with its content kept, so a show event is not an appearance. Everything runs on the main
// thread; the catalogue search and the drop-down lists come back through the main queue.
//
// Products of the result are referred to by their position in `products()`: the filtered list, the
// groups, the flat list and the text caches all hold positions, so that refiltering 100 000 products
// copies none of them.
class TivoraView : public QWidget {
    Q_OBJECT

public:
    using SearchResult = Expected<std::vector<Product>, QString>; // error: its localized description
    using SearchCompletion = std::function<void(SearchResult)>;
    using DropdownResult = Expected<DropdownOptions, QString>;
    using DropdownCompletion = std::function<void(DropdownResult)>;

    // What the view calls outside itself. Completions may run on any thread, exactly once.
    struct Services {
        std::function<void(const ProductSearchParameters&, SearchCompletion)> searchProducts;
        std::function<void(const QString& tenant, DropdownCompletion)> dropdownOptions;
        // Shows the save dialog above `window` and writes the CSV file: the products in display order
        // and their tags by MPN.
        std::function<void(QWidget* window, const QList<Product>&, const QHash<QString, QStringList>&)>
            exportProducts;
    };

    // The product service, the configuration service and the CSV export of the application.
    static Services defaultServices();

    using Filter = SearchPipeline::Filter;

    // The financing settings a recalculation depends on, as last noticed.
    struct FinancingSettingsSnapshot {
        bool showFinancing12 = false;
        bool showFinancing24 = false;
        bool showFinancing36 = false;
        bool showFinancing48 = false;
        bool showFinancing60 = false;
        QString selectedFinancingPartner;
        QString selectedFinancingOffer;
        QString tenant;
        bool operator==(const FinancingSettingsSnapshot&) const = default;
    };
    static FinancingSettingsSnapshot makeFinancingSettingsSnapshot(const UserSettings& settings);

    explicit TivoraView(UserSettings* settings, QWidget* parent = nullptr);
    TivoraView(UserSettings* settings, Services services, QWidget* parent = nullptr);
    ~TivoraView() override;

    UserSettings* userSettings() const { return m_settings; }

    // Whether the signed-in user may see purchase prices. Without that right the purchase-price toggle
    // does nothing and `showPriceIn` stays false.
    void setCanSeeCost(bool canSeeCost);
    bool canSeeCost() const { return m_canSeeCost; }

    // --- life cycle and event handlers
    void handleAppear();
    void removeObservers();
    void handleSettingsChange(UserSettings* settings);
    void checkFinancingSettingsChange();
    void catalogDidChange();
    void exportProducts();

    // --- search
    // Sets the search text to `term` and searches ("PerformSearch").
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
    // The subcategories of the result, each once (letter case ignored), in localized order.
    QStringList availableSubcategories() const;
    // The filter bar gets this constant: financing belongs to a later stage.
    static constexpr bool financingAvailable = false;

    // --- the pipeline's steps (also run on their own by the handlers above)
    void updatePriceCache();
    void rebuildFlattenedList();
    QString formattedPrice(const Product& product) const;

    // --- financing hooks
    void calculateFinancing(const QString& mpn);
    void recalculateFinancing();
    void refreshOfferDescription();
    void tenantChanged(const QString& tenant);
    void resetFinancingState();
    void clearTenantCaches(const QString& tenant);
    FinancingCalculationRequest makeFinancingRequest(const Product& product) const;
    const QHash<QString, FinancingCalculationResult>& financingOptionsCache() const {
        return m_financingOptions;
    }
    const std::optional<QString>& currentOfferDescription() const { return m_currentOfferDescription; }
    // Keys of categories and subcategories with popular accessories; nothing fills it in this version.
    const QSet<QString>& accessoriesAvailabilityCache() const { return m_accessoriesAvailability; }
    // The filter bar's Protexa switch shows only when plan products are known; none are in this version.
    bool protexaProductsAvailable() const { return !m_protexaProducts.isEmpty(); }
    bool isFinancingDataLoaded() const { return m_isFinancingDataLoaded; }
    const std::optional<FinancingSettingsSnapshot>& previousFinancingSettings() const {
        return m_previousFinancingSettings;
    }

Q_SIGNALS:
    // Any state the children show changed (loading, error, parameters, drop-downs, toggles).
    void stateChanged();
    // The flat list, and with it the texts of its rows, was rebuilt.
    void flattenedListChanged();

private:
    // The defaults the view took over from the settings last (at appearance and at each adoption).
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

    void connectSettings();
    void loadSettings();
    void checkPendingSearchTerm();
    void applyDropdownOptions(const DropdownResult& result);
    void handleSearchResult(std::uint64_t search, const SearchResult& result);
    SearchPipeline::Choices choices() const;
    void clearResult();
    void setTenantAndWarehouse(const QString& tenant, const QString& warehouse);
    void runFinancingCalculation(const Product& product, const QString& mpn, std::uint64_t generation);
    bool showPriceWithVAT() const;

    QPointer<UserSettings> m_settings;
    QMetaObject::Connection m_settingsConnection;
    Services m_services;
    bool m_canSeeCost = false;

    ProductSearchParameters m_searchParams;
    DropdownOptions m_dropdownOptions;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_hasPerformedSearch = false;
    std::array<bool, SearchPipeline::kFilterCount> m_filters{};
    bool m_showPriceIn = false;
    SortDirection m_sortByPrice = SortDirection::none;
    // The result and everything derived from it.
    SearchPipeline m_pipeline;

    // Each search gets a number; only the newest one's result is applied.
    std::uint64_t m_searchNumber = 0;

    std::optional<AdoptedDefaults> m_adoptedDefaults;
    std::optional<FinancingSettingsSnapshot> m_previousFinancingSettings;

    // Financing state (staged off in this version).
    QHash<QString, FinancingCalculationResult> m_financingOptions;
    std::optional<QString> m_currentOfferDescription;
    bool m_isFinancingDataLoaded = false;
    QHash<QString, ProtexaProductInfo> m_protexaProducts;
    QSet<QString> m_accessoriesAvailability;
    // Raised by every reset and recalculation; a calculation started before stores nothing.
    std::uint64_t m_financingGeneration = 0;

    NotificationCenter::ObserverId m_settingsObserver = 0;
    NotificationCenter::ObserverId m_performSearchObserver = 0;
};

} // namespace tivora
