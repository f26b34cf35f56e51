/*
 * Keeps financing data in memory behind a single mutex, with store methods that replace entries
 * and getters that return copies. The lists are replaced whole, while the maps are filled entry by
 * entry. The mutex is not recursive, so a method holding it must not call another one that locks.
 */
#include "financing/FinancingCache.h"

namespace tivora {

FinancingCache& FinancingCache::shared() {
    // Initialisation of a local static is thread-safe in C++, so no lock is needed here.
    static FinancingCache cache;
    return cache;
}

QList<FinancingPriceFactor> FinancingCache::priceFactors() const {
    std::lock_guard lock(m_mutex);
    // The returned copy is made before the guard releases the mutex. Qt lists share their data
    // until one side changes, so the lock is held only briefly.
    return m_priceFactors;
}

QList<FinancingResidualValue> FinancingCache::residualValues() const {
    std::lock_guard lock(m_mutex);
    return m_residualValues;
}

// The first of two lookups: the MPN found here is the key for protexaProduct. A match may exist
// without its product, since the two are stored separately, so callers must handle an empty result
// from either.
std::optional<QString> FinancingCache::protexaMatch(const QString& productGroup) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_protexaMatches.constFind(productGroup);
    if (found == m_protexaMatches.cend()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<ProtexaProductInfo> FinancingCache::protexaProduct(const QString& mpn) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_protexaProducts.constFind(mpn);
    if (found == m_protexaProducts.cend()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<QString> FinancingCache::offerDescription(const QString& partner, const QString& offer) const {
    std::lock_guard lock(m_mutex);
    // A linear search in stored order; the first matching row ends it, even if a later row has a
    // description.
    for (const FinancingOfferInfo& row : m_offerInfo) {
        if (row.financing_partner == partner && row.offer == offer) {
            return row.description;
        }
    }
    return std::nullopt;
}

// The entry comes back with its timestamp and without an age check, so judging its freshness is
// left to the caller.
std::optional<FinancingCache::CachedPartners> FinancingCache::cachedPartners(const QString& tenant) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_cachedPartners.constFind(tenant);
    if (found == m_cachedPartners.cend()) {
        return std::nullopt;
    }
    return *found;
}

QMap<QString, FinancingCache::CachedOffers> FinancingCache::cachedOffers() const {
    std::lock_guard lock(m_mutex);
    return m_cachedOffers;
}

std::int64_t FinancingCache::cacheTTL() const {
    std::lock_guard lock(m_mutex);
    return m_cacheTTL;
}

void FinancingCache::storePriceFactors(const QList<FinancingPriceFactor>& rows) {
    std::lock_guard lock(m_mutex);
    m_priceFactors = rows;
}

void FinancingCache::storeResidualValues(const QList<FinancingResidualValue>& rows) {
    std::lock_guard lock(m_mutex);
    m_residualValues = rows;
}

void FinancingCache::storeOfferInfo(const QList<FinancingOfferInfo>& rows) {
    std::lock_guard lock(m_mutex);
    m_offerInfo = rows;
}

void FinancingCache::storeProtexaProduct(const ProtexaProductInfo& product) {
    std::lock_guard lock(m_mutex);
    // The product's own mpn is the key, and storing the same mpn again replaces the earlier
    // product.
    m_protexaProducts.insert(product.mpn, product);
}

void FinancingCache::storeProtexaMatch(const QString& productGroup, const QString& mpn) {
    std::lock_guard lock(m_mutex);
    m_protexaMatches.insert(productGroup, mpn);
}

void FinancingCache::storePartners(const QString& tenant, const CachedPartners& partners) {
    std::lock_guard lock(m_mutex);
    m_cachedPartners.insert(tenant, partners);
}

void FinancingCache::storeOffers(const QString& key, const CachedOffers& offers) {
    std::lock_guard lock(m_mutex);
    m_cachedOffers.insert(key, offers);
}

void FinancingCache::forgetPartnerList(const QString& tenant) {
    std::lock_guard lock(m_mutex);
    m_cachedPartners.remove(tenant);
}

// Takes no lock and touches no members, which lets forgetOfferLists call it while holding the
// mutex.
bool FinancingCache::isOtherTenantOfferKey(const QString& key, const QString& tenant) {
    // The hyphen belongs to the prefix: tenant "se" must not claim the lists of a tenant "sex".
    return !key.startsWith(tenant + QLatin1Char('-'));
}

void FinancingCache::forgetOfferLists(const QString& tenant) {
    std::lock_guard lock(m_mutex);
    // For tenant "se" the key "se-x" is removed and "sex-x" stays, because only the first begins
    // with "se-".
    m_cachedOffers.removeIf(
        [&tenant](const auto& entry) { return !isOtherTenantOfferKey(entry.key(), tenant); });
}

// Everything is cleared under one lock, so no reader can find some of the containers emptied and
// others still filled within a single call. A new cache member needs its own line here, or its
// data outlives the clearing.
void FinancingCache::clearAll() {
    std::lock_guard lock(m_mutex);
    m_protexaProducts.clear();
    m_protexaMatches.clear();
    m_priceFactors.clear();
    m_residualValues.clear();
    m_offerInfo.clear();
    m_loadingMPNs.clear();
    m_isLoadingFinancingData = false;
    m_cachedPartners.clear();
    m_cachedOffers.clear();
    m_loadingPartners.clear();
    m_loadingOffers.clear();
    m_isRefreshingAvailability = false;
}

} // namespace tivora
