/*
 * Holds the search screen's state and turns each event into a query, a run of the pipeline or a
 * plain signal. A search flows from performSearch through the services to handleSearchResult,
 * which hands the products to the pipeline; filters, sort and price mode then work on that stored
 * result without a new query. Every change to the pipeline's list is bracketed by beginRebuild and
 * endRebuild on the result model and followed by flattenedListChanged, while stateChanged covers
 * the rest. Settings notices pass through handleSettingsChange, which compares them with the
 * defaults adopted last and does only the work the difference calls for.
 */
#include "search/TivoraViewModel.h"

#include "catalog/CatalogStore.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "search/SearchQuery.h"
#include "services/ConfigurationService.h"
#include "services/ProductService.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <chrono>

namespace tivora {

namespace {

// The key under which a search term waits until the screen picks it up. The code that leaves a
// term must use this exact text and store a QString, as other types are ignored.
const QString pendingSearchTerm = QStringLiteral("pendingSearchTerm");

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// --- construction

TivoraViewModel::TivoraViewModel(UserSettings* settings, Services services, const Environment& environment,
                                 QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_services(std::move(services))
    , m_notifications(environment.notifications)
    , m_defaults(environment.defaults)
    , m_results(new SearchResultModel(m_pipeline, this))
    , m_financing(new SearchFinancingHooks(settings, environment.financingCache, environment.financingService,
                                           environment.accessoriesCache, this)) {
    // The children listen to this object only, so financing changes are passed on as its own state
    // changes.
    connect(m_financing, &SearchFinancingHooks::changed, this, &TivoraViewModel::stateChanged);
    if (m_settings) {
        // The settings signal goes straight to the financing hooks. Tenant, warehouse and VAT
        // changes take another route, the userSettingsChanged notification that handleAppear
        // subscribes to.
        connect(m_settings, &UserSettings::objectWillChange, m_financing,
                &SearchFinancingHooks::checkSettingsChange);
    }
    // These two follow the screen for its whole life, shown or hidden, as the footer and the store
    // post them. Notifications arrive on the posting thread; the state belongs to the main thread.
    m_notifications.addObserver(NotificationNames::exportProducts, this, [this](const Notification&) {
        MainQueue::invoke(this, [this] { exportProducts(); });
    });
    m_notifications.addObserver(NotificationNames::catalogDidChange, this, [this](const Notification&) {
        MainQueue::invoke(this, [this] { catalogDidChange(); });
    });
}

// Drops every observer registered with this object as owner, including the export and catalogue
// ones that the member removeObservers leaves in place. Their callbacks capture this, so none may
// remain registered after destruction. The notification center is held by reference and must
// outlive the model.
TivoraViewModel::~TivoraViewModel() {
    m_notifications.removeObservers(this);
}

// The right and the user's toggle are kept apart: showPriceIn() needs both. Taking the right away
// hides the column without clearing m_showPriceIn, so giving it back shows the column again if it
// was on.
void TivoraViewModel::setCanSeeCost(bool canSeeCost) {
    if (m_canSeeCost == canSeeCost) {
        return;
    }
    m_canSeeCost = canSeeCost;
    Q_EMIT stateChanged();
}

void TivoraViewModel::setFinancingAvailable(bool available) {
    if (m_financingAvailable == available) {
        return;
    }
    m_financingAvailable = available;
    Q_EMIT stateChanged();
}

// Prices include VAT when there is no settings object, which also covers one deleted later, since
// m_settings is a QPointer and then reads as null.
bool TivoraViewModel::showPriceWithVAT() const {
    return m_settings ? m_settings->showPriceWithVAT() : true;
}

// --- life cycle

void TivoraViewModel::handleAppear() {
    // Defaults fill in only an empty tenant, so a tenant or warehouse chosen earlier survives when
    // the panel appears again.
    if (m_searchParams.tenant.isEmpty() && m_settings) {
        setTenantAndWarehouse(m_settings->defaultTenant(), m_settings->defaultWarehouseName());
    }
    // What the screen takes over now; loadSettings may take the general record's tenant and warehouse
    // instead, and then notes those.
    if (m_settings) {
        m_adoptedDefaults = AdoptedDefaults::of(*m_settings);
    }
    // Must follow the adoption above, because loadSettings corrects the tenant and warehouse in
    // m_adoptedDefaults when it takes them from the stored record.
    loadSettings();

    // One pair of observers however often the view appears.
    removeObservers();
    m_settingsObserver = m_notifications.addObserver(
        NotificationNames::userSettingsChanged, this, [this](const Notification& note) {
            // A notification whose object is missing or is not a UserSettings yields null here and
            // is dropped.
            auto* settings = qobject_cast<UserSettings*>(note.object.value<QObject*>());
            if (!settings) {
                return;
            }
            // The call may reach the main thread after the settings object has been deleted, so a
            // QPointer is carried across and tested there instead of a raw pointer.
            QPointer<UserSettings> guard(settings);
            MainQueue::invoke(this, [this, guard] {
                if (guard) {
                    handleSettingsChange(guard);
                }
            });
        });
    m_performSearchObserver =
        m_notifications.addObserver(NotificationNames::performSearch, this, [this](const Notification& note) {
            if (note.object.typeId() != QMetaType::QString) {
                return;
            }
            const QString term = note.object.toString();
            MainQueue::post(this, [this, term] { search(term); });
        });

    checkPendingSearchTerm();
    fetchDropdownOptions();
    m_financing->takeSettingsSnapshot();
    Q_EMIT stateChanged();
}

// Ends only the two subscriptions that handleAppear makes. An id of 0 means not subscribed, and
// resetting to it makes repeated calls harmless, which handleAppear relies on when it calls this
// before subscribing.
void TivoraViewModel::removeObservers() {
    if (m_settingsObserver) {
        m_notifications.removeObserver(m_settingsObserver);
        m_settingsObserver = 0;
    }
    if (m_performSearchObserver) {
        m_notifications.removeObserver(m_performSearchObserver);
        m_performSearchObserver = 0;
    }
}

void TivoraViewModel::loadSettings() {
    // The stored record is read only while the parameters hold exactly this pair. With any other
    // tenant or warehouse the method goes straight to the pending term.
    if (m_searchParams.tenant == u"se" && m_searchParams.warehouse == u"Lund") {
        if (const std::optional<QByteArray> record =
                UserSettingsStore::storedRecord(m_defaults, UserSettings::generalKey)) {
            auto decoded = UserSettings::decode(*record);
            if (!decoded) {
                // An unreadable record is logged and the current tenant and warehouse stay in
                // force.
                Log::write("Error loading settings: %1", decoded.error());
            } else {
                setTenantAndWarehouse((*decoded)->defaultTenant(), (*decoded)->defaultWarehouseName());
                // The screen now searches the record's tenant and warehouse: a later notice of the
                // user's own defaults is a change and brings the screen back to them.
                if (m_adoptedDefaults) {
                    m_adoptedDefaults->tenant = m_searchParams.tenant;
                    m_adoptedDefaults->warehouse = m_searchParams.warehouse;
                }
                Log::line("Loaded settings from UserDefaults");
            }
        }
    }
    checkPendingSearchTerm();
}

// Runs a search left in the defaults before the screen was there to receive it. The entry is
// removed before the search starts, so a term is used once and does not come back at the next
// appearance.
void TivoraViewModel::checkPendingSearchTerm() {
    const QVariant pending = m_defaults.value(pendingSearchTerm);
    if (pending.typeId() != QMetaType::QString) {
        return;
    }
    const QString term = pending.toString();
    Log::write("Found pending search term: %1", term);
    m_defaults.remove(pendingSearchTerm);
    m_searchParams.searchText = term;
    performSearch(false);
}

// --- settings

TivoraViewModel::AdoptedDefaults TivoraViewModel::AdoptedDefaults::of(const UserSettings& settings) {
    AdoptedDefaults defaults;
    defaults.tenant = settings.defaultTenant();
    defaults.warehouse = settings.defaultWarehouseName();
    defaults.showPriceWithVAT = settings.showPriceWithVAT();
    defaults.showFinancing12 = settings.showFinancing12();
    defaults.showFinancing24 = settings.showFinancing24();
    defaults.showFinancing36 = settings.showFinancing36();
    defaults.showFinancing48 = settings.showFinancing48();
    defaults.showFinancing60 = settings.showFinancing60();
    defaults.selectedFinancingPartner = settings.selectedFinancingPartner();
    defaults.selectedFinancingOffer = settings.selectedFinancingOffer();
    defaults.forwardTradeIn = settings.forwardTradeIn();
    return defaults;
}

// Compares the financing fields alone. Tenant, warehouse and VAT mode are left out because
// handleSettingsChange checks them separately, each with its own consequence.
bool TivoraViewModel::AdoptedDefaults::sameFinancing(const AdoptedDefaults& other) const {
    return showFinancing12 == other.showFinancing12 && showFinancing24 == other.showFinancing24 &&
           showFinancing36 == other.showFinancing36 && showFinancing48 == other.showFinancing48 &&
           showFinancing60 == other.showFinancing60 &&
           selectedFinancingPartner == other.selectedFinancingPartner &&
           selectedFinancingOffer == other.selectedFinancingOffer && forwardTradeIn == other.forwardTradeIn;
}

// Finds out what differs from the adopted defaults, then does the least work that brings the
// screen up to date: a new tenant or warehouse needs a query, a new VAT mode only new price texts
// and a rebuilt list, and financing changes leave the products alone.
void TivoraViewModel::handleSettingsChange(UserSettings* settings) {
    if (!settings) {
        return;
    }
    const AdoptedDefaults incoming = AdoptedDefaults::of(*settings);
    // Before the first appearance nothing was adopted yet; the live parameters stand in.
    const AdoptedDefaults adopted = m_adoptedDefaults.value_or([&] {
        // Starting from the incoming values means that only tenant and warehouse can differ from
        // it, so without an adoption neither the financing comparison nor the direct VAT
        // comparison reports a change.
        AdoptedDefaults current = incoming;
        current.tenant = m_searchParams.tenant;
        current.warehouse = m_searchParams.warehouse;
        return current;
    }());
    // Say Lund was adopted and the user then picked Malmö in the filter bar. A notice that still
    // says Lund equals the adopted value, so warehouseChanged is false and Malmö stays selected.
    const bool tenantChanged = incoming.tenant != adopted.tenant;
    const bool warehouseChanged = incoming.warehouse != adopted.warehouse;
    const bool financingChanged = !incoming.sameFinancing(adopted);
    // The preferences screen changes the shared object in place, so the adopted value can already be
    // the new one: what counts is whether the price texts show the VAT mode now asked for.
    const bool vatChanged = incoming.showPriceWithVAT != adopted.showPriceWithVAT ||
                            (!filteredPositions().empty() &&
                             !m_pipeline.texts().pricesMadeWith(showPriceWithVAT(), m_searchParams.tenant));
    // Replaced only after all comparisons are done; from here on the next notice is measured
    // against these values. The VAT check above also had to run first, as it asks about texts made
    // for the tenant still in m_searchParams.
    m_adoptedDefaults = incoming;

    if (tenantChanged || warehouseChanged) {
        Log::line(QStringLiteral("🔄 Settings changed - Tenant: ") + flag(tenantChanged) +
                  QStringLiteral(", Warehouse: ") + flag(warehouseChanged));
        setTenantAndWarehouse(incoming.tenant, incoming.warehouse);
        Log::write("Updated search params - Tenant: %1, Warehouse: %2", m_searchParams.tenant,
                   m_searchParams.warehouse);
        fetchDropdownOptions();
        // Products of the old tenant must not stay visible while the new query runs, so the list
        // and the financing state are emptied first. A change of warehouse alone keeps the old
        // list until its result arrives.
        if (tenantChanged) {
            clearResult();
            m_financing->reset();
            performSearch(false);
        }
    }
    if (vatChanged) {
        updatePriceCache();
    }
    // A tenant change has already started its search above. Otherwise a new warehouse needs a
    // query, even if the VAT mode changed too, and a VAT change alone only rebuilds the list from
    // the products at hand.
    if (!tenantChanged && (vatChanged || warehouseChanged)) {
        if (!warehouseChanged) {
            rebuildFlattenedList();
        } else {
            performSearch(false);
        }
    } else if (financingChanged) {
        Log::line("ℹ️ Financing settings changed - product list will not be rebuilt");
    }
    Q_EMIT stateChanged();
}

// --- parameters

void TivoraViewModel::setTenantAndWarehouse(const QString& tenant, const QString& warehouse) {
    ProductSearchParameters params = m_searchParams;
    params.tenant = tenant;
    params.warehouse = warehouse;
    setSearchParams(params);
}

void TivoraViewModel::setSearchParams(const ProductSearchParameters& params) {
    // Compared before the assignment, which overwrites the old tenant. The hook runs after it, so
    // anything it reads back from this model already has the new parameters.
    const bool tenantDiffers = params.tenant != m_searchParams.tenant;
    m_searchParams = params;
    if (tenantDiffers) {
        m_financing->tenantChanged(m_searchParams.tenant);
    }
    Q_EMIT stateChanged();
}

// Works on the products already fetched; no query is made. Listeners learn of it through
// flattenedListChanged, as stateChanged is not emitted here.
void TivoraViewModel::setExcludeText(const QString& excludeText) {
    m_searchParams.excludeText = excludeText;
    applyFiltersAndSort();
}

void TivoraViewModel::setFilter(Filter which, bool on) {
    // The enumerator's value is the index into m_filters, so each Filter value must stay below
    // SearchPipeline::filterCount.
    m_filters[int(which)] = on;
    applyFiltersAndSort();
}

void TivoraViewModel::setFilterFlag(Filter which, bool on) {
    m_filters[int(which)] = on;
}

bool TivoraViewModel::filter(Filter which) const {
    return m_filters[int(which)];
}

// --- drop-downs

void TivoraViewModel::fetchDropdownOptions() {
    Log::write("Fetching dropdown options for tenant: %1", m_searchParams.tenant);
    if (!m_services.dropdownOptions) {
        return;
    }
    m_services.dropdownOptions(m_searchParams.tenant, this,
                               [this](DropdownResult result) { applyDropdownOptions(result); });
}

void TivoraViewModel::applyDropdownOptions(const DropdownResult& result) {
    if (result) {
        m_dropdownOptions = *result;
    } else {
        Log::write("Failed to fetch dropdown options: %1", result.error());
        // After a failure the lists become empty rather than keeping the previous choices, which
        // may belong to another tenant.
        m_dropdownOptions = DropdownOptions();
    }
    Q_EMIT stateChanged();
}

// Refreshes a result that is already on screen. The search is silent, so the loading state is not
// shown; nothing is queried if no search was ever made or one is still loading.
void TivoraViewModel::catalogDidChange() {
    fetchDropdownOptions();
    if (m_hasPerformedSearch && !m_isLoading) {
        performSearch(true);
    }
}

// --- search

void TivoraViewModel::search(const QString& term) {
    m_searchParams.searchText = term;
    performSearch(false);
    Q_EMIT searchTextReplaced();
}

void TivoraViewModel::submitSearch() {
    m_hasPerformedSearch = true;
    performSearch(false);
}

// Starts a query and returns; the outcome arrives in handleSearchResult. A silent search leaves
// m_isLoading as it is but still clears the error message and supersedes any search under way.
void TivoraViewModel::performSearch(bool silent) {
    if (!silent) {
        m_isLoading = true;
    }
    m_errorMessage.reset();
    m_hasPerformedSearch = true;

    ProductSearchParameters params = m_searchParams;
    // Only the copy sent to the service gets the converted text. m_searchParams keeps what the
    // user typed, and choices() passes that same typed text to the pipeline.
    params.searchText = SearchQuery::catalogueSearchText(params.searchText);

    // The count starts at 0, so the first search is number 1. The completion captures its own
    // number and compares it with the counter when it comes in.
    const std::uint64_t number = ++m_searchNumber;
    // Emitted before the query is handed over, so the loading state reaches listeners ahead of any
    // result.
    Q_EMIT stateChanged();
    if (!m_services.searchProducts) {
        return;
    }
    m_services.searchProducts(params, this,
                              [this, number](SearchResult result) { handleSearchResult(number, result); });
}

void TivoraViewModel::handleSearchResult(std::uint64_t search, const SearchResult& result) {
    // Searches overlap (a keystroke, a drop-down, a catalogue refresh); only the newest one's result may
    // decide the screen, and the loading state lasts until it is in.
    if (search != m_searchNumber) {
        return;
    }
    m_isLoading = false;
    if (!result) {
        m_errorMessage = QStringLiteral("Error: ") + result.error();
        // An error removes the old products, after a silent refresh too, so the message never
        // stands beside a list from an earlier search.
        clearResult();
        Q_EMIT stateChanged();
        return;
    }
    if (!result->empty()) {
        m_errorMessage.reset();
        // The rows refer to products by position, so from the exchange of the products until the
        // filters have run the old rows do not match the new vector. The outer bracket spans both
        // steps. applyFiltersAndSort opens its own inside it, so beginRebuild and endRebuild are
        // used nested here.
        m_results->beginRebuild();
        m_pipeline.setProducts(*result);
        Log::write("Fetched %1 products", products().size());
        applyFiltersAndSort();
        m_results->endRebuild();
        Q_EMIT stateChanged();
        return;
    }
    // A successful but empty answer is shown as a message as well. It is set after clearing, and
    // the stateChanged that follows announces it.
    clearResult();
    m_errorMessage = tr("No products found", "Empty search results error");
    Q_EMIT stateChanged();
}

void TivoraViewModel::clearResult() {
    m_results->beginRebuild();
    m_pipeline.clear();
    m_results->endRebuild();
    Q_EMIT flattenedListChanged();
}

// Resets the listed switches and the parameters, then searches again. Tenant and warehouse are
// carried over, so setSearchParams sees no tenant change and the financing hook does not run. The
// price sort and the purchase-price column keep their setting.
void TivoraViewModel::clearSearch() {
    for (Filter which : {Filter::available, Filter::endOfLife, Filter::notEndOfLife, Filter::popular,
                         Filter::shelfWarmer, Filter::recentlySold}) {
        m_filters[int(which)] = false;
    }
    ProductSearchParameters params;
    params.tenant = m_searchParams.tenant;
    params.warehouse = m_searchParams.warehouse;
    setSearchParams(params);
    performSearch(false);
}

// --- filters

SearchPipeline::Choices TivoraViewModel::choices() const {
    SearchPipeline::Choices choices;
    choices.filters = m_filters;
    choices.searchText = m_searchParams.searchText;
    choices.excludeText = m_searchParams.excludeText;
    choices.sortByPrice = m_sortByPrice;
    choices.showPriceWithVAT = showPriceWithVAT();
    choices.tenant = m_searchParams.tenant;
    return choices;
}

// Runs the pipeline again over the products it holds. Call it after changing a filter, the exclude
// text or the sort; it makes no query.
void TivoraViewModel::applyFiltersAndSort() {
    m_results->beginRebuild();
    m_pipeline.run(choices());
    m_results->endRebuild();
    Q_EMIT flattenedListChanged();
}

// Returns the products themselves, in display order, for receivers that cannot work with
// positions. Code that only needs to look at them can use filteredPositions instead.
QList<Product> TivoraViewModel::filteredProducts() const {
    QList<Product> products;
    products.reserve(qsizetype(filteredPositions().size()));
    for (int position : filteredPositions()) {
        products.append(productAt(position));
    }
    return products;
}

QStringList TivoraViewModel::availableSubcategories() const {
    QStringList subcategories;
    QSet<QString> seen;
    for (const Product& product : products()) {
        // Folded case decides what counts as a duplicate, while the first spelling met is the one
        // returned. Subcategories Monitors, laptops, Laptops give laptops and Monitors. Products
        // without a subcategory are skipped.
        if (product.subcategory && !seen.contains(product.subcategory->toCaseFolded())) {
            seen.insert(product.subcategory->toCaseFolded());
            subcategories.append(*product.subcategory);
        }
    }
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(subcategories.begin(), subcategories.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return subcategories;
}

// --- texts and the flat list

void TivoraViewModel::updatePriceCache() {
    m_pipeline.updatePrices(choices());
    m_results->pricesChanged();
}

// Formats directly from the product instead of reading the cached texts, so it also serves a
// product that has no position in the result.
QString TivoraViewModel::formattedPrice(const Product& product) const {
    return PriceFormatter(m_searchParams.tenant)
        .formatPrice(showPriceWithVAT() ? product.priceVAT : product.price);
}

// Rebuilds the flat list with the current sort direction only; the filter choices are not passed.
// Use applyFiltersAndSort when a filter or a search text has changed.
void TivoraViewModel::rebuildFlattenedList() {
    m_results->beginRebuild();
    m_pipeline.rebuildFlattenedList(m_sortByPrice);
    m_results->endRebuild();
    Q_EMIT flattenedListChanged();
}

// --- toggles

void TivoraViewModel::toggleVAT() {
    if (!m_settings) {
        return;
    }
    m_settings->setShowPriceWithVAT(!m_settings->showPriceWithVAT());
    // The switch is the user's own choice: a later settings notice must not take it for a new default.
    if (m_adoptedDefaults) {
        m_adoptedDefaults->showPriceWithVAT = m_settings->showPriceWithVAT();
    }
    const Expected<QByteArray, QString> record = m_settings->encode();
    if (!record) {
        // If encoding fails, the choice is not stored, but the switch still takes effect on screen
        // below.
        Log::write("Error saving VAT preference: %1", record.error());
    } else {
        UserSettingsStore::storeRecord(m_defaults, m_settings->storageKey(), *record);
    }
    // Price texts come first, because rebuilding announces flattenedListChanged and listeners then
    // read the texts of the rows.
    updatePriceCache();
    rebuildFlattenedList();
    Q_EMIT stateChanged();
}

void TivoraViewModel::togglePriceIn() {
    // Purchase prices are a right of the session: without it the column never appears.
    if (!m_canSeeCost) {
        return;
    }
    m_showPriceIn = !m_showPriceIn;
    // This switch is not part of choices(), so the pipeline gets the same input as before. The run
    // is what rebuilds the result model and emits flattenedListChanged for the changed column.
    applyFiltersAndSort();
    Q_EMIT stateChanged();
}

void TivoraViewModel::toggleSortByPrice() {
    m_sortByPrice = nextSortDirection(m_sortByPrice);
    applyFiltersAndSort();
    Q_EMIT stateChanged();
}

// --- export

void TivoraViewModel::exportProducts() {
    QHash<QString, QStringList> tags;
    for (int position : filteredPositions()) {
        // Keyed by MPN, so if two displayed products share one, the tags of the later position
        // replace those of the earlier. The product list sent along still contains both.
        tags.insert(productAt(position).mpn, productTags(position));
    }
    Q_EMIT exportRequested(filteredProducts(), tags);
}

// --- financing hooks

std::vector<const Product*> TivoraViewModel::visibleProducts() const {
    std::vector<const Product*> visible;
    visible.reserve(filteredPositions().size());
    for (int position : filteredPositions()) {
        visible.push_back(&productAt(position));
    }
    return visible;
}

// Passes the displayed products along with the requested MPN, so the calculation sees the filters
// as they stand at the time of the call.
void TivoraViewModel::calculateFinancing(const QString& mpn) {
    m_financing->calculate(mpn, visibleProducts(), m_searchParams.tenant);
}

void TivoraViewModel::recalculateFinancing() {
    m_financing->recalculate(visibleProducts(), m_searchParams.tenant);
}

// Adapts the two services to the function types the model expects, turning store errors into
// readable text. The lambdas hold the services by reference, so both must outlive the returned
// object and each model made with it.
TivoraViewModel::Services TivoraViewModel::catalogueServices(ProductService& products,
                                                             ConfigurationService& configuration) {
    Services services;
    services.searchProducts = [&products](const ProductSearchParameters& params, QObject* context,
                                          SearchCompletion completion) {
        products.searchProducts(params, context,
                                [completion = std::move(completion)](
                                    Expected<std::vector<Product>, CatalogStore::StoreError> result) {
                                    if (!result) {
                                        completion(makeUnexpected(CatalogStore::description(result.error())));
                                        return;
                                    }
                                    // Moves the vector out of the result, which is not used again,
                                    // so a large result is not copied at this step.
                                    completion(std::move(*result));
                                });
    };
    services.dropdownOptions = [&configuration](const QString& tenant, QObject* context,
                                                DropdownCompletion completion) {
        configuration.dropdownOptions(
            tenant, context,
            [completion = std::move(completion)](Expected<DropdownOptions, CatalogStore::StoreError> result) {
                if (!result) {
                    completion(makeUnexpected(CatalogStore::description(result.error())));
                    return;
                }
                completion(std::move(*result));
            });
    };
    return services;
}

} // namespace tivora
