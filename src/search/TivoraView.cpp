/*
 * Drives the search screen: parameters and switches come in through the setters, a search runs
 * through the injected services, and its result goes through a pipeline that filters, sorts and
 * flattens it for the list. Service answers and notifications are brought to the main thread
 * before they touch the view, and a QPointer tells whether the view still exists by then. Numbers
 * taken when a search or a financing calculation starts let late results be dropped. One signal
 * announces general state, the other the flat list. Settings notices and outside search requests
 * are observed only after `handleAppear` has run.
 */
#include "search/TivoraView.h"

#include "catalog/CatalogStore.h"
#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "search/ProductTags.h"
#include "search/SearchQuery.h"
#include "services/ConfigurationService.h"
#include "services/PopularAccessoriesCache.h"
#include "services/ProductService.h"
#include "services/ui/ExcelExportDialog.h"
#include "settings/UserSettings.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <chrono>

namespace tivora {

namespace {

// These strings are the contract with whoever posts the notifications or stores the term; a
// changed spelling on one side would silently cut the link.
const QString kPerformSearch = QStringLiteral("PerformSearch");
const QString kExportProducts = QStringLiteral("exportProducts");
const QString kPendingSearchTerm = QStringLiteral("pendingSearchTerm");

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Notifications arrive on the thread that posts them; the view's state belongs to the main thread.
template <typename Work>
void onMainThread(const QPointer<TivoraView>& view, Work work) {
    // On the main thread the work runs inside this call, elsewhere it is queued. The view pointer
    // is tested on the main thread just before use, because that is where the widget lives and
    // dies.
    if (MainQueue::isMainThread()) {
        if (view) {
            work(*view);
        }
        return;
    }
    // Both the pointer and the work are copied into the block, since the caller's references may
    // be gone when it runs.
    MainQueue::post([view, work] {
        if (view) {
            work(*view);
        }
    });
}

} // namespace

// --- construction

TivoraView::TivoraView(UserSettings* settings, QWidget* parent)
    : TivoraView(settings, defaultServices(), parent) {}

TivoraView::TivoraView(UserSettings* settings, Services services, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_services(std::move(services)) {
    connectSettings();
    // These two follow the view for its whole life, shown or hidden, as the footer and the store post
    // them.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The observers hold a QPointer instead of `this`, because work queued from another thread can
    // outlive the view.
    QPointer<TivoraView> self(this);
    center.addObserver(kExportProducts, this, [self](const Notification&) {
        onMainThread(self, [](TivoraView& view) { view.exportProducts(); });
    });
    center.addObserver(CatalogStore::didChangeNotification, this, [self](const Notification&) {
        onMainThread(self, [](TivoraView& view) { view.catalogDidChange(); });
    });
}

TivoraView::~TivoraView() {
    // Removes what was registered under `this`: the constructor's lifelong pair and the pair added
    // on appearance. `removeObservers` would take only the latter.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void TivoraView::connectSettings() {
    // Settings may be null. The view then works without this connection, and the methods that need
    // settings return early or use a fallback.
    if (m_settings) {
        m_settingsConnection = connect(m_settings, &UserSettings::objectWillChange, this,
                                       &TivoraView::checkFinancingSettingsChange);
    }
}

void TivoraView::setCanSeeCost(bool canSeeCost) {
    // An unchanged right sends no signal. `m_showPriceIn` is left alone, as `showPriceIn()`
    // combines both flags: losing the right hides the column at once, and regaining it brings back
    // the earlier choice.
    if (m_canSeeCost == canSeeCost) {
        return;
    }
    m_canSeeCost = canSeeCost;
    Q_EMIT stateChanged();
}

bool TivoraView::showPriceWithVAT() const {
    // Without settings prices are shown with VAT, the same default as in `AdoptedDefaults`.
    return m_settings ? m_settings->showPriceWithVAT() : true;
}

// --- life cycle

void TivoraView::handleAppear() {
    // Only an empty tenant takes the defaults here, so a tenant and warehouse chosen earlier
    // survive hiding the view and showing it again.
    if (m_searchParams.tenant.isEmpty() && m_settings) {
        setTenantAndWarehouse(m_settings->defaultTenant(), m_settings->defaultWarehouseName());
    }
    // Has to follow the step above, because it decides by the tenant and warehouse that are set by
    // now.
    loadSettings();

    // One pair of observers however often the view appears.
    removeObservers();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QPointer<TivoraView> self(this);
    m_settingsObserver =
        center.addObserver(UserSettings::changedNotification, this, [self](const Notification& note) {
            // A notice whose object is not a `UserSettings` is ignored. The QPointer made below
            // covers a settings object that is destroyed while the work waits in the queue.
            auto* settings = qobject_cast<UserSettings*>(note.object.value<QObject*>());
            if (!settings) {
                return;
            }
            QPointer<UserSettings> guard(settings);
            onMainThread(self, [guard](TivoraView& view) {
                if (guard) {
                    view.handleSettingsChange(guard);
                }
            });
        });
    m_performSearchObserver = center.addObserver(kPerformSearch, this, [self](const Notification& note) {
        if (note.object.typeId() != QMetaType::QString) {
            return;
        }
        const QString term = note.object.toString();
        // This request is queued even when it arrives on the main thread, so the search starts
        // after the poster's call has returned.
        MainQueue::post([self, term] {
            if (self) {
                self->search(term);
            }
        });
    });

    checkPendingSearchTerm();
    fetchDropdownOptions();
    // Records the values that later settings notices are compared with. Without settings both
    // baselines stay unset.
    if (m_settings) {
        m_previousFinancingSettings = makeFinancingSettingsSnapshot(*m_settings);
        m_adoptedDefaults = AdoptedDefaults::of(*m_settings);
    }
    Q_EMIT stateChanged();
}

void TivoraView::removeObservers() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // An id of 0 means not registered, so a second call does nothing. The two observers from the
    // constructor stay in place and keep serving a hidden view.
    if (m_settingsObserver) {
        center.removeObserver(m_settingsObserver);
        m_settingsObserver = 0;
    }
    if (m_performSearchObserver) {
        center.removeObserver(m_performSearchObserver);
        m_performSearchObserver = 0;
    }
}

void TivoraView::loadSettings() {
    // The stored record is read only while the parameters hold exactly this tenant and warehouse;
    // with any other pair they stay as they are.
    if (m_searchParams.tenant == u"se" && m_searchParams.warehouse == u"Lund") {
        if (const std::optional<QByteArray> record = UserSettings::storedRecord(UserSettings::generalKey)) {
            auto decoded = UserSettings::decode(*record);
            if (!decoded) {
                // A record that cannot be decoded is only logged, and the parameters keep their
                // values.
                Log::write("Error loading settings: %1", decoded.error());
            } else {
                setTenantAndWarehouse((*decoded)->defaultTenant(), (*decoded)->defaultWarehouseName());
                Log::line("Loaded settings from UserDefaults");
            }
        }
    }
    checkPendingSearchTerm();
}

void TivoraView::checkPendingSearchTerm() {
    UserDefaults& defaults = UserDefaults::standard();
    const QVariant pending = defaults.value(kPendingSearchTerm);
    // A missing entry gives an invalid QVariant, whose type is not QString either, so this test
    // covers both absence and a wrong type.
    if (pending.typeId() != QMetaType::QString) {
        return;
    }
    const QString term = pending.toString();
    Log::write("Found pending search term: %1", term);
    // Removed before the search starts, so that one stored term leads to one search and is not
    // found again at the next check.
    defaults.remove(kPendingSearchTerm);
    m_searchParams.searchText = term;
    performSearch(false);
}

// --- settings

TivoraView::AdoptedDefaults TivoraView::AdoptedDefaults::of(const UserSettings& settings) {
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

// Tenant, warehouse and VAT mode are left out, because `handleSettingsChange` compares them one by
// one and answers each in its own way.
bool TivoraView::AdoptedDefaults::sameFinancing(const AdoptedDefaults& other) const {
    return showFinancing12 == other.showFinancing12 && showFinancing24 == other.showFinancing24 &&
           showFinancing36 == other.showFinancing36 && showFinancing48 == other.showFinancing48 &&
           showFinancing60 == other.showFinancing60 &&
           selectedFinancingPartner == other.selectedFinancingPartner &&
           selectedFinancingOffer == other.selectedFinancingOffer && forwardTradeIn == other.forwardTradeIn;
}

// Answers a settings notice with the least work that fits the difference: a new tenant drops the
// result and searches, a new warehouse searches, a new VAT mode rewrites prices and rows, and a
// financing change alone is only logged.
void TivoraView::handleSettingsChange(UserSettings* settings) {
    if (!settings) {
        return;
    }
    const AdoptedDefaults incoming = AdoptedDefaults::of(*settings);
    // Before the first appearance nothing was adopted yet; the live parameters stand in.
    const AdoptedDefaults adopted = m_adoptedDefaults.value_or([&] {
        // Starting from the incoming values makes the financing fields compare as equal, so at
        // this stage only tenant, warehouse or outdated price texts can count as a change.
        AdoptedDefaults current = incoming;
        current.tenant = m_searchParams.tenant;
        current.warehouse = m_searchParams.warehouse;
        return current;
    }());
    // Example: "se" was adopted, the filter bar then chose "no", and the settings still say "se".
    // `tenantChanged` is false, so the parameters keep "no".
    const bool tenantChanged = incoming.tenant != adopted.tenant;
    const bool warehouseChanged = incoming.warehouse != adopted.warehouse;
    const bool financingChanged = !incoming.sameFinancing(adopted);
    // The preferences screen changes the shared object in place, so the adopted value can already be
    // the new one: what counts is whether the price texts show the VAT mode now asked for.
    const bool vatChanged = incoming.showPriceWithVAT != adopted.showPriceWithVAT ||
                            (!filteredPositions().empty() &&
                             !m_pipeline.texts().pricesMadeWith(showPriceWithVAT(), m_searchParams.tenant));
    // Taken over before any signal goes out below, so a notice arriving in the meantime is
    // compared with the new values and does not start the same work twice.
    m_adoptedDefaults = incoming;

    if (tenantChanged || warehouseChanged) {
        Log::line(QStringLiteral("🔄 Settings changed - Tenant: ") + flag(tenantChanged) +
                  QStringLiteral(", Warehouse: ") + flag(warehouseChanged));
        // Has to come before the drop-downs and the search, since both read the tenant from
        // `m_searchParams`.
        setTenantAndWarehouse(incoming.tenant, incoming.warehouse);
        Log::write("Updated search params - Tenant: %1, Warehouse: %2", m_searchParams.tenant,
                   m_searchParams.warehouse);
        fetchDropdownOptions();
        if (tenantChanged) {
            // Rows of the old tenant must not stay while the new search runs. After a mere
            // warehouse change they remain until the new result is in.
            clearResult();
            resetFinancingState();
            performSearch(false);
        }
    }
    if (vatChanged) {
        // Has to run before the list is rebuilt below, so that the rows are announced with their
        // new price texts.
        updatePriceCache();
    }
    // A new tenant has already started its search above. A new warehouse needs a search even if
    // the VAT mode changed too, as other products may come back; a VAT change alone needs only new
    // rows.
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

TivoraView::FinancingSettingsSnapshot
TivoraView::makeFinancingSettingsSnapshot(const UserSettings& settings) {
    FinancingSettingsSnapshot snapshot;
    snapshot.showFinancing12 = settings.showFinancing12();
    snapshot.showFinancing24 = settings.showFinancing24();
    snapshot.showFinancing36 = settings.showFinancing36();
    snapshot.showFinancing48 = settings.showFinancing48();
    snapshot.showFinancing60 = settings.showFinancing60();
    // An unset partner or offer becomes an empty string, so unset and empty compare equal here.
    // `AdoptedDefaults` keeps the optionals and tells them apart.
    snapshot.selectedFinancingPartner = settings.selectedFinancingPartner().value_or(QString());
    snapshot.selectedFinancingOffer = settings.selectedFinancingOffer().value_or(QString());
    snapshot.tenant = settings.defaultTenant();
    return snapshot;
}

void TivoraView::checkFinancingSettingsChange() {
    if (!m_settings) {
        return;
    }
    const FinancingSettingsSnapshot snapshot = makeFinancingSettingsSnapshot(*m_settings);
    // The signal also fires for settings that have nothing to do with financing; an equal snapshot
    // ends the call. The first call has no earlier snapshot and therefore always goes on.
    if (m_previousFinancingSettings && *m_previousFinancingSettings == snapshot) {
        return;
    }
    Log::line("💰 Financing settings changed - checking if data load needed");
    m_previousFinancingSettings = snapshot;
}

// --- parameters

void TivoraView::setTenantAndWarehouse(const QString& tenant, const QString& warehouse) {
    // Works on a copy, so that search text and the other parameters are kept, and goes through
    // `setSearchParams`, which runs the tenant hook when needed.
    ProductSearchParameters params = m_searchParams;
    params.tenant = tenant;
    params.warehouse = warehouse;
    setSearchParams(params);
}

void TivoraView::setSearchParams(const ProductSearchParameters& params) {
    // Compared before the assignment, because the old tenant is lost afterwards. The hook runs
    // after it and so finds the new parameters in place.
    const bool tenantDiffers = params.tenant != m_searchParams.tenant;
    m_searchParams = params;
    if (tenantDiffers) {
        tenantChanged(m_searchParams.tenant);
    }
    Q_EMIT stateChanged();
}

void TivoraView::setExcludeText(const QString& excludeText) {
    // The text is applied to the products already loaded; no search is started.
    m_searchParams.excludeText = excludeText;
    applyFiltersAndSort();
}

void TivoraView::setFilter(Filter which, bool on) {
    // The enumerator is the array index, so each `Filter` value must stay below
    // `SearchPipeline::kFilterCount`.
    m_filters[int(which)] = on;
    applyFiltersAndSort();
}

bool TivoraView::filter(Filter which) const {
    return m_filters[int(which)];
}

// --- drop-downs

void TivoraView::fetchDropdownOptions() {
    Log::write("Fetching dropdown options for tenant: %1", m_searchParams.tenant);
    // Without this service the present lists stay as they are.
    if (!m_services.dropdownOptions) {
        return;
    }
    QPointer<TivoraView> self(this);
    m_services.dropdownOptions(m_searchParams.tenant, [self](DropdownResult result) {
        // The service may answer on any thread, so the result is moved into a main-thread block,
        // where the view can be tested and changed.
        MainQueue::post([self, result = std::move(result)] {
            if (self) {
                self->applyDropdownOptions(result);
            }
        });
    });
}

void TivoraView::applyDropdownOptions(const DropdownResult& result) {
    if (result) {
        m_dropdownOptions = *result;
    } else {
        Log::write("Failed to fetch dropdown options: %1", result.error());
        // A failed fetch empties the lists instead of keeping the earlier ones, which may belong
        // to another tenant.
        m_dropdownOptions = DropdownOptions();
    }
    Q_EMIT stateChanged();
}

void TivoraView::catalogDidChange() {
    fetchDropdownOptions();
    // Before the first search there is nothing to refresh, and a search that is still loading is
    // not restarted. The refresh is silent: the rows stay without a loading state until the new
    // result arrives.
    if (m_hasPerformedSearch && !m_isLoading) {
        performSearch(true);
    }
}

// --- search

void TivoraView::search(const QString& term) {
    m_searchParams.searchText = term;
    performSearch(false);
}

void TivoraView::submitSearch() {
    m_hasPerformedSearch = true;
    performSearch(false);
}

void TivoraView::performSearch(bool silent) {
    // A silent search leaves the flag as it is instead of clearing it. If it overtakes a visible
    // search, the loading state lasts until the silent one's result is in.
    if (!silent) {
        m_isLoading = true;
    }
    m_errorMessage.reset();
    m_hasPerformedSearch = true;

    // Only the copy sent to the service gets the converted text. `m_searchParams` keeps what was
    // typed, and `choices()` passes that on to the pipeline.
    ProductSearchParameters params = m_searchParams;
    params.searchText = SearchQuery::catalogueSearchText(params.searchText);

    // Raising the number retires all earlier searches: if search 7 is under way and 8 starts, the
    // answer carrying 7 is dropped in `handleSearchResult`.
    const std::uint64_t number = ++m_searchNumber;
    Q_EMIT stateChanged();
    if (!m_services.searchProducts) {
        return;
    }
    QPointer<TivoraView> self(this);
    m_services.searchProducts(params, [self, number](SearchResult result) {
        // Queued even if the service answers at once, so a result is never handled inside
        // `performSearch` itself.
        MainQueue::post([self, number, result = std::move(result)] {
            if (self) {
                self->handleSearchResult(number, result);
            }
        });
    });
}

void TivoraView::handleSearchResult(std::uint64_t search, const SearchResult& result) {
    // Searches overlap (a keystroke, a drop-down, a catalogue refresh); only the newest one's result may
    // decide the screen, and the loading state lasts until it is in.
    if (search != m_searchNumber) {
        return;
    }
    m_isLoading = false;
    if (!result) {
        m_errorMessage = QStringLiteral("Error: ") + result.error();
        // The old products go too, so that the error does not stand above rows from an earlier
        // search. This also holds for a failed silent refresh.
        clearResult();
        Q_EMIT stateChanged();
        return;
    }
    if (!result->empty()) {
        m_errorMessage.reset();
        // The products have to be in the pipeline before the filters run, because the filter step
        // gets only the choices, not the products.
        m_pipeline.setProducts(*result);
        Log::write("Fetched %1 products", products().size());
        applyFiltersAndSort();
        Q_EMIT stateChanged();
        return;
    }
    // An empty result is a successful answer, but the screen treats it like a failure: the rows
    // are cleared and a message takes their place.
    clearResult();
    m_errorMessage = tr("No products found", "Empty search results error");
    Q_EMIT stateChanged();
}

void TivoraView::clearResult() {
    // Announces only the list. Callers that also change other state emit `stateChanged`
    // themselves.
    m_pipeline.clear();
    Q_EMIT flattenedListChanged();
}

void TivoraView::clearSearch() {
    // The filters are written out by name, so a new `Filter` has to be added here as well or it
    // would survive the reset.
    for (Filter which : {Filter::available, Filter::endOfLife, Filter::notEndOfLife, Filter::popular,
                         Filter::shelfWarmer, Filter::recentlySold}) {
        m_filters[int(which)] = false;
    }
    // A fresh object drops the search text, the exclude text and the other parameters in one go.
    // Since the tenant is carried over, `setSearchParams` does not run the tenant hook.
    ProductSearchParameters params;
    params.tenant = m_searchParams.tenant;
    params.warehouse = m_searchParams.warehouse;
    setSearchParams(params);
    performSearch(false);
}

// --- filters

SearchPipeline::Choices TivoraView::choices() const {
    // Built anew for each run from the live state, so the pipeline needs no link to the view and a
    // changed switch takes effect with the next run.
    SearchPipeline::Choices choices;
    choices.filters = m_filters;
    choices.searchText = m_searchParams.searchText;
    choices.excludeText = m_searchParams.excludeText;
    choices.sortByPrice = m_sortByPrice;
    choices.showPriceWithVAT = showPriceWithVAT();
    choices.tenant = m_searchParams.tenant;
    return choices;
}

void TivoraView::applyFiltersAndSort() {
    // Works on the loaded products alone, which is why filters, the exclude text and sorting
    // respond without asking the service.
    m_pipeline.run(choices());
    Q_EMIT flattenedListChanged();
}

QList<Product> TivoraView::filteredProducts() const {
    QList<Product> products;
    // Unlike the position lists, this copies the products, so the returned list stays valid when a
    // later search replaces the result.
    products.reserve(qsizetype(filteredPositions().size()));
    for (int position : filteredPositions()) {
        products.append(productAt(position));
    }
    return products;
}

QStringList TivoraView::availableSubcategories() const {
    QStringList subcategories;
    QSet<QString> seen;
    for (const Product& product : products()) {
        // The case-folded form decides, the first spelling is kept: "Laptops" followed by
        // "LAPTOPS" gives one entry, "Laptops". Products without a subcategory are skipped.
        if (product.subcategory && !seen.contains(product.subcategory->toCaseFolded())) {
            seen.insert(product.subcategory->toCaseFolded());
            subcategories.append(*product.subcategory);
        }
    }
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps names that the collator finds equal in the order in which the result
    // brought them.
    std::stable_sort(subcategories.begin(), subcategories.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return subcategories;
}

// --- texts and the flat list

void TivoraView::updatePriceCache() {
    // Sends no signal, so the caller has to rebuild the rows or start a search afterwards.
    m_pipeline.updatePrices(choices());
}

QString TivoraView::formattedPrice(const Product& product) const {
    // Formats directly instead of reading the text cache, so it also works for a product that has
    // no position in the result.
    return PriceFormatter(m_searchParams.tenant)
        .formatPrice(showPriceWithVAT() ? product.priceVAT : product.price);
}

void TivoraView::rebuildFlattenedList() {
    // Passes only the sort direction, as the filters have been applied before and do not run again
    // here.
    m_pipeline.rebuildFlattenedList(m_sortByPrice);
    Q_EMIT flattenedListChanged();
}

// --- toggles

void TivoraView::toggleVAT() {
    if (!m_settings) {
        return;
    }
    m_settings->setShowPriceWithVAT(!m_settings->showPriceWithVAT());
    // The switch is the user's own choice: a later settings notice must not take it for a new default.
    if (m_adoptedDefaults) {
        m_adoptedDefaults->showPriceWithVAT = m_settings->showPriceWithVAT();
    }
    // The new mode is already set on the shared settings object. If encoding fails, only storing
    // it is lost, and the prices below still change.
    const Expected<QByteArray, QString> record = m_settings->encode();
    if (!record) {
        Log::write("Error saving VAT preference: %1", record.error());
    } else {
        UserSettings::storeRecord(m_settings->storageKey(), *record);
    }
    updatePriceCache();
    rebuildFlattenedList();
    Q_EMIT stateChanged();
}

void TivoraView::togglePriceIn() {
    // Purchase prices are a right of the session: without it the column never appears.
    if (!m_canSeeCost) {
        return;
    }
    m_showPriceIn = !m_showPriceIn;
    applyFiltersAndSort();
    Q_EMIT stateChanged();
}

void TivoraView::toggleSortByPrice() {
    m_sortByPrice = nextSortDirection(m_sortByPrice);
    // The new direction reaches the pipeline through `choices()`, so this call has to follow the
    // change above.
    applyFiltersAndSort();
    Q_EMIT stateChanged();
}

// --- export

void TivoraView::exportProducts() {
    // Products and tags are collected now, so a search result that arrives during the delay below
    // does not change what is exported.
    const QList<Product> products = filteredProducts();
    QHash<QString, QStringList> tags;
    for (int position : filteredPositions()) {
        // The tags are keyed by MPN. If two rows share one, `insert` replaces the entry and the
        // later row's tags remain.
        tags.insert(productAt(position).mpn, productTags(position));
    }
    // The save dialog must come to the front over other applications' windows.
    if (QWidget* top = window(); top && top->isVisible()) {
        top->raise();
        top->activateWindow();
    }
    auto exporter = m_services.exportProducts;
    if (!exporter) {
        return;
    }
    QPointer<TivoraView> self(this);
    // The 150 ms give the window time to come forward before the dialog opens above it. The
    // exporter is held by copy, and the view is tested again when the wait is over.
    MainQueue::postAfter(std::chrono::milliseconds(150), this, [self, exporter, products, tags] {
        if (self) {
            exporter(self->window(), products, tags);
        }
    });
}

// --- financing hooks

void TivoraView::calculateFinancing(const QString& mpn) {
    // A stored result is not calculated again; `recalculateFinancing` empties the cache first for
    // this reason.
    if (m_financingOptions.contains(mpn)) {
        return;
    }
    const std::vector<int>& positions = filteredPositions();
    // Only products that pass the current filters are considered. If several share the MPN, the
    // first in display order is used.
    const auto found = std::find_if(positions.begin(), positions.end(),
                                    [&](int position) { return productAt(position).mpn == mpn; });
    if (found == positions.end()) {
        return;
    }
    // A copy is needed because a new search may replace the products before the queued calculation
    // runs.
    const Product product = productAt(*found);
    // Instalments of a product without a price would be instalments of nothing.
    if (!product.price) {
        return;
    }
    // Remembers the generation at the start. If it is 4 now and a reset raises it to 5 before the
    // block runs, the calculation stores nothing.
    const std::uint64_t generation = m_financingGeneration;
    QPointer<TivoraView> self(this);
    MainQueue::post([self, product, mpn, generation] {
        if (self) {
            self->runFinancingCalculation(product, mpn, generation);
        }
    });
}

void TivoraView::runFinancingCalculation(const Product& product, const QString& mpn,
                                         std::uint64_t generation) {
    const FinancingCalculationRequest request = makeFinancingRequest(product);
    FinancingCache& cache = FinancingCache::shared();
    const QList<FinancingPriceFactor> priceFactors = cache.priceFactors();
    const QList<FinancingResidualValue> residualValues = cache.residualValues();
    // Nothing is stored without price factors, so a later call for the same MPN tries again.
    if (priceFactors.isEmpty()) {
        Log::line("⚠️ [Financing] No price factors available for calculation");
        return;
    }
    // A reset or recalculation since the start makes this result stale.
    if (generation != m_financingGeneration) {
        return;
    }
    m_financingOptions.insert(
        mpn, FinancingService::shared().calculateFinancing(request, priceFactors, residualValues));
    Q_EMIT stateChanged();
}

FinancingCalculationRequest TivoraView::makeFinancingRequest(const Product& product) const {
    FinancingCalculationRequest request;
    if (m_settings) {
        const std::pair<bool, std::int64_t> terms[] = {{m_settings->showFinancing12(), 12},
                                                       {m_settings->showFinancing24(), 24},
                                                       {m_settings->showFinancing36(), 36},
                                                       {m_settings->showFinancing48(), 48},
                                                       {m_settings->showFinancing60(), 60}};
        // Switched-on terms are appended in table order: with 24 and 36 on, 24 is added and then
        // 36. Without settings no term is added.
        for (const auto& [on, months] : terms) {
            if (on) {
                request.periods.append(months);
            }
        }
    }
    // The dash is there even if a part is missing: category "Computers" without a subcategory
    // gives "Computers-", and a product with neither gives "-".
    const QString key =
        product.category.value_or(QString()) + QLatin1Char('-') + product.subcategory.value_or(QString());
    Log::write("🔍 [Protexa] Building request for product: %1", product.mpn);
    Log::write("  - Category: %1", product.category.value_or(QStringLiteral("nil")));
    Log::write("  - Subcategory: %1", product.subcategory.value_or(QStringLiteral("nil")));
    Log::write("  - Protexa lookup key: %1", key);

    FinancingCache& cache = FinancingCache::shared();
    // The lookup has two steps, from the key to a plan's MPN and from there to the plan. The
    // request gets a plan only if both succeed; otherwise the log tells which step failed.
    if (const std::optional<QString> planMpn = cache.protexaMatch(key)) {
        Log::write("  ✅ Found Protexa match: %1", *planMpn);
        if (std::optional<ProtexaProductInfo> plan = cache.protexaProduct(*planMpn)) {
            // Logged before the plan is moved into the request, as its price must not be read
            // afterwards.
            Log::write("  ✅ Found Protexa product in cache: %1 (price: %2 kr)", *planMpn,
                       plan->before_tax_price.toString());
            request.protexa_product = std::move(plan);
        } else {
            Log::write("  ⚠️ Protexa MPN found but product not in cache: %1", *planMpn);
        }
    } else {
        Log::write("  ❌ No Protexa match found for key: %1", key);
    }

    // `calculateFinancing` turns away products without a price, but this method can also be called
    // directly, so a missing price becomes a default `Decimal` here.
    request.product_price = product.price.value_or(Decimal());
    request.product_category = product.category.value_or(QString());
    request.product_subcategory = product.subcategory.value_or(QString());
    request.tenant_id = m_searchParams.tenant;
    // Without settings these fields keep the defaults of the request type.
    if (m_settings) {
        request.financing_partner = m_settings->selectedFinancingPartner().value_or(QString());
        request.offer = m_settings->selectedFinancingOffer().value_or(QString());
        request.forward_trade_in = m_settings->forwardTradeIn();
        request.include_protexa_override = m_settings->includeProtexa();
        request.protexa_rebate = m_settings->protexaRebate();
    }
    return request;
}

void TivoraView::recalculateFinancing() {
    // Both steps must come before the loop: stored options would make `calculateFinancing` return
    // early, and the raised generation retires calculations still queued while the new ones take
    // the new number.
    m_financingOptions.clear();
    ++m_financingGeneration;
    Log::write("🔄 [Financing] Recalculating financing for %1 visible products",
               qsizetype(filteredPositions().size()));
    for (int position : filteredPositions()) {
        calculateFinancing(productAt(position).mpn);
    }
    QPointer<TivoraView> self(this);
    // Partner and offer are read when this block runs, so a choice made in the meantime is
    // respected.
    MainQueue::post([self] {
        if (self) {
            self->refreshOfferDescription();
        }
    });
    Q_EMIT stateChanged();
}

void TivoraView::refreshOfferDescription() {
    const std::optional<QString> partner = m_settings ? m_settings->selectedFinancingPartner() : std::nullopt;
    const std::optional<QString> offer = m_settings ? m_settings->selectedFinancingOffer() : std::nullopt;
    // A description needs both partner and offer; if either is unset, the old text is removed
    // instead of being left to describe a former choice.
    if (partner && offer) {
        m_currentOfferDescription = FinancingCache::shared().offerDescription(*partner, *offer);
    } else {
        m_currentOfferDescription.reset();
    }
    Q_EMIT stateChanged();
}

void TivoraView::tenantChanged(const QString& tenant) {
    // `setSearchParams` has stored the new tenant before this call, so without a signed-in user
    // only the financing refresh is skipped, not the change of tenant.
    if (!m_settings || !m_settings->userId()) {
        Log::line(
            "⚠️ [Financing] Tenant changed but user not authenticated - skipping financing refresh");
        return;
    }
    resetFinancingState();
    QPointer<TivoraView> self(this);
    // The tenant is copied into the block, so the lists of this tenant are dropped even if another
    // one is chosen before it runs.
    MainQueue::post([self, tenant] {
        if (self) {
            self->clearTenantCaches(tenant);
        }
    });
}

void TivoraView::resetFinancingState() {
    m_financingOptions.clear();
    m_isFinancingDataLoaded = false;
    // Raised together with clearing the options, as a calculation still in the queue would
    // otherwise put a result for the old state back.
    ++m_financingGeneration;
    // The block uses nothing of the view, so the shared cache is cleared even if the view is
    // destroyed first.
    MainQueue::post([] { FinancingCache::shared().clearAll(); });
}

void TivoraView::clearTenantCaches(const QString& tenant) {
    FinancingCache& cache = FinancingCache::shared();
    // Partner and offer lists are dropped for the given tenant only, while the accessories cache
    // is cleared as a whole.
    cache.forgetPartnerList(tenant);
    cache.forgetOfferLists(tenant);
    PopularAccessoriesCache::shared().clearAll();
}

TivoraView::Services TivoraView::defaultServices() {
    Services services;
    // This adapter and the next turn a store error into its description, because the view's result
    // types carry text as their error. Each answer goes out through one branch, which keeps the
    // promise of a single completion.
    services.searchProducts = [](const ProductSearchParameters& params, SearchCompletion completion) {
        ProductService::shared().searchProducts(
            params, [completion = std::move(completion)](
                        Expected<std::vector<Product>, CatalogStore::StoreError> result) {
                if (!result) {
                    completion(makeUnexpected(CatalogStore::description(result.error())));
                    return;
                }
                completion(std::move(*result));
            });
    };
    services.dropdownOptions = [](const QString& tenant, DropdownCompletion completion) {
        ConfigurationService::shared().dropdownOptions(
            tenant,
            [completion = std::move(completion)](Expected<DropdownOptions, CatalogStore::StoreError> result) {
                if (!result) {
                    completion(makeUnexpected(CatalogStore::description(result.error())));
                    return;
                }
                completion(std::move(*result));
            });
    };
    // The export has no completion, so the view does not learn from it how the export ended.
    services.exportProducts = [](QWidget* window, const QList<Product>& products,
                                 const QHash<QString, QStringList>& tags) {
        ExcelExportDialog::exportProducts(window, products, tags);
    };
    return services;
}

} // namespace tivora
