#pragma once

#include "financing/FinancingOfferInfo.h"
#include "financing/FinancingPriceFactor.h"
#include "financing/FinancingResidualValue.h"
#include "financing/ProtexaProductInfo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <mutex>
#include <optional>

namespace tivora {

// The one process-wide store of financing data: partners' price-factor tables, residual values, offer
// descriptions, Protexa plan products and the name lists per tenant. One mutex serialises every
// operation for its whole run, and readers get copies, so callers on any thread see whole states only.
// A caller that reads several things makes separate calls, and a `clearAll` may come in between.
class FinancingCache {
public:
    struct CachedPartners {
        QStringList partners;
        QDateTime timestamp;
        bool operator==(const CachedPartners&) const = default;
    };

    struct CachedOffers {
        QStringList offers;
        QDateTime timestamp;
        bool operator==(const CachedOffers&) const = default;
    };

    // One day. Stored with the name lists but not yet compared by any operation.
    static constexpr std::int64_t cacheTTLSeconds = 86400;

    FinancingCache() = default;
    FinancingCache(const FinancingCache&) = delete;
    FinancingCache& operator=(const FinancingCache&) = delete;

    // The process-wide instance, created on first use (safe under concurrent first use).
    static FinancingCache& shared();

    QList<FinancingPriceFactor> priceFactors() const;
    QList<FinancingResidualValue> residualValues() const;
    // The plan MPN of a product group ("category-subcategory").
    std::optional<QString> protexaMatch(const QString& productGroup) const;
    std::optional<ProtexaProductInfo> protexaProduct(const QString& mpn) const;
    // The description of the first offer row of exactly this partner and offer; nothing when no row
    // matches or when that first row has no description.
    std::optional<QString> offerDescription(const QString& partner, const QString& offer) const;
    std::optional<CachedPartners> cachedPartners(const QString& tenant) const;
    QMap<QString, CachedOffers> cachedOffers() const;
    std::int64_t cacheTTL() const;

    // Filling, for a data source of a later version (and tests). Lists keep the given order, which
    // decides between equally good rows.
    void storePriceFactors(const QList<FinancingPriceFactor>& rows);
    void storeResidualValues(const QList<FinancingResidualValue>& rows);
    void storeOfferInfo(const QList<FinancingOfferInfo>& rows);
    void storeProtexaProduct(const ProtexaProductInfo& product);
    void storeProtexaMatch(const QString& productGroup, const QString& mpn);
    void storePartners(const QString& tenant, const CachedPartners& partners);
    // `key` must begin with the tenant code and "-", or forgetting that tenant will not find it.
    void storeOffers(const QString& key, const CachedOffers& offers);

    // Drops the tenant's partner list; nothing happens when there is none.
    void forgetPartnerList(const QString& tenant);
    // Drops every offer list whose key begins with the tenant code and "-"; keys of other tenants,
    // also those that merely begin with the same letters ("sex-…" for "se"), stay.
    void forgetOfferLists(const QString& tenant);
    static bool isOtherTenantOfferKey(const QString& key, const QString& tenant);

    // Empties everything and resets the loading state; the time-to-live stays.
    void clearAll();

private:
    mutable std::mutex m_mutex;
    QHash<QString, ProtexaProductInfo> m_protexaProducts;
    QHash<QString, QString> m_protexaMatches;
    QList<FinancingPriceFactor> m_priceFactors;
    QList<FinancingResidualValue> m_residualValues;
    QList<FinancingOfferInfo> m_offerInfo;
    // Loading state for a data source of a later version; only ever reset in this one.
    QSet<QString> m_loadingMPNs;
    bool m_isLoadingFinancingData = false;
    QHash<QString, CachedPartners> m_cachedPartners;
    QMap<QString, CachedOffers> m_cachedOffers;
    QSet<QString> m_loadingPartners;
    QSet<QString> m_loadingOffers;
    bool m_isRefreshingAvailability = false;
    std::int64_t m_cacheTTL = cacheTTLSeconds;
};

} // namespace tivora
