#pragma once

#include "models/AccessoryInfo.h"
#include "models/PopularAccessoryItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

namespace tivora {

// Popular-accessory lists and details, kept for a few minutes. Every access takes the one lock, so
// callers on any thread are served one at a time. Staged: nothing fills it in this version; the
// search screen clears it when the tenant changes.
class PopularAccessoriesCache {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr double cacheTTL = 300.0; // seconds an entry stays valid

    static PopularAccessoriesCache& shared();

    explicit PopularAccessoriesCache(Clock clock = &QDateTime::currentDateTimeUtc);

    // Codes of the products known to have popular accessories, per key; nothing when absent or expired.
    std::optional<QSet<QString>> availability(const QString& key) const;
    void storeAvailability(const QString& key, QSet<QString> productCodes);
    // False when the key is already being loaded, so that one caller loads it.
    bool beginLoadingAvailability(const QString& key);
    void endLoadingAvailability(const QString& key);

    std::optional<QList<PopularAccessoryItem>> accessories(const QString& key) const;
    void storeAccessories(const QString& key, QList<PopularAccessoryItem> items);
    bool beginLoadingAccessories(const QString& key);
    void endLoadingAccessories(const QString& key);

    std::optional<AccessoryInfo> details(const QString& productCode) const;
    void storeDetails(const QString& productCode, const AccessoryInfo& info);

    // Empties the cached entries and their times; the keys being loaded stay as they are.
    void clearAll();

    // Whether any cached entry or time is held (for checks after clearAll).
    bool isEmpty() const;
    bool isLoadingAvailability(const QString& key) const;
    bool isLoadingAccessories(const QString& key) const;

private:
    bool isFresh(const QHash<QString, QDateTime>& timestamps, const QString& key) const;

    Clock m_clock;
    mutable std::mutex m_mutex;
    QHash<QString, QSet<QString>> m_availabilityCache;
    QHash<QString, QDateTime> m_availabilityTimestamp;
    QSet<QString> m_isLoadingAvailability;
    QHash<QString, QList<PopularAccessoryItem>> m_accessoriesCache;
    QHash<QString, QDateTime> m_accessoriesTimestamp;
    QSet<QString> m_isLoadingAccessories;
    QHash<QString, AccessoryInfo> m_detailsCache;
    QHash<QString, QDateTime> m_detailsTimestamp;
};

} // namespace tivora
