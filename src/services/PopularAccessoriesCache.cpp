/*
 * Availability, accessories and details each pair a map of values with a map of store times under
 * the same keys, and a lookup returns a value only while its time is recent enough. The store
 * methods write both maps under one lock, so a reader never meets a value with the wrong time.
 * Availability and accessories also keep a set of keys being loaded: a loader calls begin, stores
 * its result, then calls end. Storing and clearing leave those sets alone.
 */
#include "services/PopularAccessoriesCache.h"

namespace tivora {

PopularAccessoriesCache& PopularAccessoriesCache::shared() {
    static PopularAccessoriesCache cache;
    return cache;
}

// The clock is called while m_mutex is held, so it must not call back into the cache: the mutex is
// not recursive.
PopularAccessoriesCache::PopularAccessoriesCache(Clock clock)
    : m_clock(std::move(clock)) {}

// Takes no lock, so the caller must already hold m_mutex. The limit is exclusive: with a TTL of
// 300 seconds, an entry aged 299999 ms is fresh and one aged 300000 ms has expired.
bool PopularAccessoriesCache::isFresh(const QHash<QString, QDateTime>& timestamps, const QString& key) const {
    const auto it = timestamps.constFind(key);
    return it != timestamps.constEnd() && it->msecsTo(m_clock()) < static_cast<qint64>(cacheTTL * 1000);
}

std::optional<QSet<QString>> PopularAccessoriesCache::availability(const QString& key) const {
    std::lock_guard lock(m_mutex);
    // An expired entry is hidden, not removed; it stays until a new store for the key or clearAll.
    // A stored empty set still counts as a hit, unlike nullopt.
    if (!isFresh(m_availabilityTimestamp, key)) {
        return std::nullopt;
    }
    return m_availabilityCache.value(key);
}

void PopularAccessoriesCache::storeAvailability(const QString& key, QSet<QString> productCodes) {
    std::lock_guard lock(m_mutex);
    m_availabilityCache.insert(key, std::move(productCodes));
    m_availabilityTimestamp.insert(key, m_clock());
}

// Test and insert share one lock, so of two threads asking for the same key only one gets true.
bool PopularAccessoriesCache::beginLoadingAvailability(const QString& key) {
    std::lock_guard lock(m_mutex);
    if (m_isLoadingAvailability.contains(key)) {
        return false;
    }
    m_isLoadingAvailability.insert(key);
    return true;
}

// Needed after a failed load as well, or beginLoadingAvailability keeps refusing the key. Removing
// a key that is not marked does nothing.
void PopularAccessoriesCache::endLoadingAvailability(const QString& key) {
    std::lock_guard lock(m_mutex);
    m_isLoadingAvailability.remove(key);
}

std::optional<QList<PopularAccessoryItem>> PopularAccessoriesCache::accessories(const QString& key) const {
    std::lock_guard lock(m_mutex);
    if (!isFresh(m_accessoriesTimestamp, key)) {
        return std::nullopt;
    }
    return m_accessoriesCache.value(key);
}

void PopularAccessoriesCache::storeAccessories(const QString& key, QList<PopularAccessoryItem> items) {
    std::lock_guard lock(m_mutex);
    m_accessoriesCache.insert(key, std::move(items));
    m_accessoriesTimestamp.insert(key, m_clock());
}

bool PopularAccessoriesCache::beginLoadingAccessories(const QString& key) {
    std::lock_guard lock(m_mutex);
    if (m_isLoadingAccessories.contains(key)) {
        return false;
    }
    m_isLoadingAccessories.insert(key);
    return true;
}

void PopularAccessoriesCache::endLoadingAccessories(const QString& key) {
    std::lock_guard lock(m_mutex);
    m_isLoadingAccessories.remove(key);
}

std::optional<AccessoryInfo> PopularAccessoriesCache::details(const QString& productCode) const {
    std::lock_guard lock(m_mutex);
    if (!isFresh(m_detailsTimestamp, productCode)) {
        return std::nullopt;
    }
    return m_detailsCache.value(productCode);
}

void PopularAccessoriesCache::storeDetails(const QString& productCode, const AccessoryInfo& info) {
    std::lock_guard lock(m_mutex);
    m_detailsCache.insert(productCode, info);
    m_detailsTimestamp.insert(productCode, m_clock());
}

void PopularAccessoriesCache::clearAll() {
    std::lock_guard lock(m_mutex);
    m_availabilityCache.clear();
    m_availabilityTimestamp.clear();
    m_accessoriesCache.clear();
    m_accessoriesTimestamp.clear();
    m_detailsCache.clear();
    m_detailsTimestamp.clear();
}

// Values and times are tested separately, so a clear that skipped one of the six maps would show.
bool PopularAccessoriesCache::isEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_availabilityCache.isEmpty() && m_availabilityTimestamp.isEmpty() &&
           m_accessoriesCache.isEmpty() && m_accessoriesTimestamp.isEmpty() && m_detailsCache.isEmpty() &&
           m_detailsTimestamp.isEmpty();
}

bool PopularAccessoriesCache::isLoadingAvailability(const QString& key) const {
    std::lock_guard lock(m_mutex);
    return m_isLoadingAvailability.contains(key);
}

bool PopularAccessoriesCache::isLoadingAccessories(const QString& key) const {
    std::lock_guard lock(m_mutex);
    return m_isLoadingAccessories.contains(key);
}

} // namespace tivora
