/*
 * Works out instalments for the products on the search screen and keeps the results by MPN. A
 * calculation has two halves: `calculate` checks and copies the product and queues `run`, which
 * builds the request, asks the service and stores the answer. `m_generation` links the halves:
 * `recalculate` and `reset` raise it, and `run` stores nothing when its number is no longer
 * current. A tenant change goes through `reset` and then queues the clearing of the tenant's
 * lists. Settings may be absent, so the methods that read them from `m_settings` test it first.
 */
#include "search/SearchFinancingHooks.h"

#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "services/PopularAccessoriesCache.h"

#include <algorithm>

namespace tivora {

// The cache, the service and the accessories cache are kept as references and must outlive this
// object. The settings go into a QPointer, which turns null when they are destroyed; the null
// checks below cover that as well as a null argument.
SearchFinancingHooks::SearchFinancingHooks(UserSettings* settings, FinancingCache& cache,
                                           FinancingService& service, PopularAccessoriesCache& accessories,
                                           QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_cache(cache)
    , m_service(service)
    , m_accessories(accessories) {}

SearchFinancingHooks::SettingsSnapshot
SearchFinancingHooks::makeSettingsSnapshot(const UserSettings& settings) {
    SettingsSnapshot snapshot;
    snapshot.showFinancing12 = settings.showFinancing12();
    snapshot.showFinancing24 = settings.showFinancing24();
    snapshot.showFinancing36 = settings.showFinancing36();
    snapshot.showFinancing48 = settings.showFinancing48();
    snapshot.showFinancing60 = settings.showFinancing60();
    // An unset partner or offer becomes an empty string, so a change from unset to empty counts as
    // no change when snapshots are compared.
    snapshot.selectedFinancingPartner = settings.selectedFinancingPartner().value_or(QString());
    snapshot.selectedFinancingOffer = settings.selectedFinancingOffer().value_or(QString());
    snapshot.tenant = settings.defaultTenant();
    return snapshot;
}

void SearchFinancingHooks::setAccessoriesAvailability(const QSet<QString>& keys) {
    m_accessoriesAvailability = keys;
    Q_EMIT changed();
}

void SearchFinancingHooks::setProtexaProducts(const QHash<QString, ProtexaProductInfo>& products) {
    m_protexaProducts = products;
    Q_EMIT changed();
}

// Sets the baseline for `checkSettingsChange` without logging. Without settings the previous
// snapshot stays as it was.
void SearchFinancingHooks::takeSettingsSnapshot() {
    if (m_settings) {
        m_previousSettings = makeSettingsSnapshot(*m_settings);
    }
}

void SearchFinancingHooks::checkSettingsChange() {
    if (!m_settings) {
        return;
    }
    const SettingsSnapshot snapshot = makeSettingsSnapshot(*m_settings);
    // With no snapshot taken yet, the first check counts as a change. Storing the new snapshot
    // below means that one change is noticed once, not at every later check.
    if (m_previousSettings && *m_previousSettings == snapshot) {
        return;
    }
    Log::line("💰 Financing settings changed - checking if data load needed");
    m_previousSettings = snapshot;
}

void SearchFinancingHooks::calculate(const QString& mpn, std::span<const Product* const> visible,
                                     const QString& tenant) {
    // Looks only at stored results. A calculation still queued does not count as known, and one
    // that ended without price factors left no entry, so the same MPN can be tried again.
    if (m_options.contains(mpn)) {
        return;
    }
    const auto found = std::find_if(visible.begin(), visible.end(),
                                    [&](const Product* product) { return product->mpn == mpn; });
    if (found == visible.end()) {
        return;
    }
    // A copy, because the work runs after this call has returned and the caller's span and the
    // products behind its pointers need not last until then.
    const Product product = **found;
    // Instalments of a product without a price would be instalments of nothing.
    if (!product.price) {
        return;
    }
    // The number is taken now, not when the queued call runs; comparing the two moments is what
    // reveals a reset in between.
    const std::uint64_t generation = m_generation;
    MainQueue::post(this,
                    [this, product, mpn, tenant, generation] { run(product, mpn, tenant, generation); });
}

void SearchFinancingHooks::run(const Product& product, const QString& mpn, const QString& tenant,
                               std::uint64_t generation) {
    const FinancingCalculationRequest request = makeRequest(product, tenant);
    const QList<FinancingPriceFactor> priceFactors = m_cache.priceFactors();
    const QList<FinancingResidualValue> residualValues = m_cache.residualValues();
    // Without price factors nothing is stored, so the MPN stays absent from `options()` rather
    // than getting an empty result.
    if (priceFactors.isEmpty()) {
        Log::line("⚠️ [Financing] No price factors available for calculation");
        return;
    }
    // A reset or recalculation since the start makes this result stale.
    if (generation != m_generation) {
        return;
    }
    m_options.insert(mpn, m_service.calculateFinancing(request, priceFactors, residualValues));
    Q_EMIT changed();
}

// Collects everything the service needs from the product, the settings and the cache. Without
// settings the request has no periods, and its partner, offer, trade-in and Protexa choices keep
// their defaults.
FinancingCalculationRequest SearchFinancingHooks::makeRequest(const Product& product,
                                                              const QString& tenant) const {
    FinancingCalculationRequest request;
    if (m_settings) {
        // Switch and term in months, shortest first, so the periods come out in ascending order:
        // with only the 12 and 36 switches on, `periods` holds 12, 36.
        const std::pair<bool, std::int64_t> terms[] = {{m_settings->showFinancing12(), 12},
                                                       {m_settings->showFinancing24(), 24},
                                                       {m_settings->showFinancing36(), 36},
                                                       {m_settings->showFinancing48(), 48},
                                                       {m_settings->showFinancing60(), 60}};
        for (const auto& [on, months] : terms) {
            if (on) {
                request.periods.append(months);
            }
        }
    }
    // Category and subcategory joined by a hyphen: "Phones" and "Cases" give "Phones-Cases". A
    // missing part counts as empty, so "Phones" alone gives "Phones-" and neither part gives "-".
    // The log lines below print "nil" for a missing part, but the key never holds that word.
    const QString key =
        product.category.value_or(QString()) + QLatin1Char('-') + product.subcategory.value_or(QString());
    Log::write("🔍 [Protexa] Building request for product: %1", product.mpn);
    Log::write("  - Category: %1", product.category.value_or(QStringLiteral("nil")));
    Log::write("  - Subcategory: %1", product.subcategory.value_or(QStringLiteral("nil")));
    Log::write("  - Protexa lookup key: %1", key);

    // Two lookups: the key leads to a plan's MPN, and the MPN to the plan itself. Only when both
    // succeed is `protexa_product` set; otherwise the request goes on without a plan.
    if (const std::optional<QString> planMpn = m_cache.protexaMatch(key)) {
        Log::write("  ✅ Found Protexa match: %1", *planMpn);
        if (std::optional<ProtexaProductInfo> plan = m_cache.protexaProduct(*planMpn)) {
            Log::write("  ✅ Found Protexa product in cache: %1 (price: %2 kr)", *planMpn,
                       plan->before_tax_price.toString());
            // The move comes after the log line, which still reads the plan's price.
            request.protexa_product = std::move(plan);
        } else {
            Log::write("  ⚠️ Protexa MPN found but product not in cache: %1", *planMpn);
        }
    } else {
        Log::write("  ❌ No Protexa match found for key: %1", key);
    }

    // `calculate` has already turned away products without a price; the fallback serves direct
    // callers of this public method.
    request.product_price = product.price.value_or(Decimal());
    request.product_category = product.category.value_or(QString());
    request.product_subcategory = product.subcategory.value_or(QString());
    request.tenant_id = tenant;
    if (m_settings) {
        request.financing_partner = m_settings->selectedFinancingPartner().value_or(QString());
        request.offer = m_settings->selectedFinancingOffer().value_or(QString());
        request.forward_trade_in = m_settings->forwardTradeIn();
        request.include_protexa_override = m_settings->includeProtexa();
        request.protexa_rebate = m_settings->protexaRebate();
    }
    return request;
}

// Clearing comes before the loop, since `calculate` skips an MPN that still has a result. The
// number is raised before it too, so that the calculations queued here carry the new one: going
// from 4 to 5, a run queued with 4 stores nothing and those queued now with 5 do.
void SearchFinancingHooks::recalculate(std::span<const Product* const> visible, const QString& tenant) {
    m_options.clear();
    ++m_generation;
    Log::write("🔄 [Financing] Recalculating financing for %1 visible products", qsizetype(visible.size()));
    for (const Product* product : visible) {
        calculate(product->mpn, visible, tenant);
    }
    MainQueue::post(this, [this] { refreshOfferDescription(); });
    // Announces the emptied results at once; each calculation that stores a result emits `changed`
    // again.
    Q_EMIT changed();
}

// A description needs both a partner and an offer. If either is unset, or there are no settings,
// the old description is dropped so that it does not outlive the choice it belonged to.
void SearchFinancingHooks::refreshOfferDescription() {
    const std::optional<QString> partner = m_settings ? m_settings->selectedFinancingPartner() : std::nullopt;
    const std::optional<QString> offer = m_settings ? m_settings->selectedFinancingOffer() : std::nullopt;
    if (partner && offer) {
        m_currentOfferDescription = m_cache.offerDescription(*partner, *offer);
    } else {
        m_currentOfferDescription.reset();
    }
    Q_EMIT changed();
}

void SearchFinancingHooks::tenantChanged(const QString& tenant) {
    // A missing user id counts as not signed in; results and caches then stay untouched.
    if (!m_settings || !m_settings->userId()) {
        Log::line(
            "⚠️ [Financing] Tenant changed but user not authenticated - skipping financing refresh");
        return;
    }
    reset();
    MainQueue::post(this, [this, tenant] { clearTenantCaches(tenant); });
}

// Results go and the number rises immediately, while the financing cache is emptied in a queued
// call. A calculation already waiting therefore stores nothing, even if it runs before the cache
// is cleared.
void SearchFinancingHooks::reset() {
    m_options.clear();
    m_isDataLoaded = false;
    ++m_generation;
    FinancingCache* cache = &m_cache;
    MainQueue::post(this, [cache] { cache->clearAll(); });
}

// The partner and offer lists go for this tenant only; the accessories cache is emptied as a
// whole.
void SearchFinancingHooks::clearTenantCaches(const QString& tenant) {
    m_cache.forgetPartnerList(tenant);
    m_cache.forgetOfferLists(tenant);
    m_accessories.clearAll();
}

} // namespace tivora
