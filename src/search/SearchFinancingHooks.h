#pragma once

#include "financing/FinancingCalculationRequest.h"
#include "financing/FinancingCalculationResult.h"
#include "financing/ProtexaProductInfo.h"
#include "models/Product.h"
#include "settings/UserSettings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace tivora {

class FinancingCache;
class FinancingService;
class PopularAccessoriesCache;

// The search screen's financing state: instalment results per MPN, the offer description and the
// caches a tenant change clears. Financing is staged off in this version, so nothing shows these yet;
// the hooks keep the screen's calls and their guards in place. Main thread only; calculations run one
// main-loop turn later and a reset or recalculation in between makes them store nothing.
class SearchFinancingHooks : public QObject {
    Q_OBJECT

public:
    // The financing settings a recalculation depends on, as last noticed.
    struct SettingsSnapshot {
        bool showFinancing12 = false;
        bool showFinancing24 = false;
        bool showFinancing36 = false;
        bool showFinancing48 = false;
        bool showFinancing60 = false;
        QString selectedFinancingPartner;
        QString selectedFinancingOffer;
        QString tenant;
        bool operator==(const SettingsSnapshot&) const = default;
    };
    static SettingsSnapshot makeSettingsSnapshot(const UserSettings& settings);

    SearchFinancingHooks(UserSettings* settings, FinancingCache& cache, FinancingService& service,
                         PopularAccessoriesCache& accessories, QObject* parent = nullptr);

    // Calculates the instalments of the first of `visible` with this MPN, unless known already.
    void calculate(const QString& mpn, std::span<const Product* const> visible, const QString& tenant);
    // Forgets every result and calculates those of `visible` again.
    void recalculate(std::span<const Product* const> visible, const QString& tenant);
    void refreshOfferDescription();
    // A new tenant in the search parameters: signed in, the tenant's cached lists go.
    void tenantChanged(const QString& tenant);
    void reset();
    void clearTenantCaches(const QString& tenant);
    // Compares the settings with the snapshot taken last and keeps the new one.
    void checkSettingsChange();
    void takeSettingsSnapshot();

    FinancingCalculationRequest makeRequest(const Product& product, const QString& tenant) const;

    const QHash<QString, FinancingCalculationResult>& options() const { return m_options; }
    const std::optional<QString>& currentOfferDescription() const { return m_currentOfferDescription; }
    // Keys of categories and subcategories with popular accessories; nothing fills it in this version,
    // so no row shows its accessories cell.
    const QSet<QString>& accessoriesAvailability() const { return m_accessoriesAvailability; }
    // The financing popover's Protexa section shows only when plan products are known; none are in this
    // version.
    bool protexaProductsAvailable() const { return !m_protexaProducts.isEmpty(); }
    // Filling, for the data sources of a later version (and tests); each announces `changed`.
    void setAccessoriesAvailability(const QSet<QString>& keys);
    void setProtexaProducts(const QHash<QString, ProtexaProductInfo>& products);

    // Where the financing popover reads offer defaults and loads the partners and offers.
    const FinancingCache& cache() const { return m_cache; }
    FinancingService& service() const { return m_service; }
    bool isDataLoaded() const { return m_isDataLoaded; }
    const std::optional<SettingsSnapshot>& previousSettings() const { return m_previousSettings; }

Q_SIGNALS:
    void changed();

private:
    void run(const Product& product, const QString& mpn, const QString& tenant, std::uint64_t generation);

    QPointer<UserSettings> m_settings;
    FinancingCache& m_cache;
    FinancingService& m_service;
    PopularAccessoriesCache& m_accessories;

    QHash<QString, FinancingCalculationResult> m_options;
    std::optional<QString> m_currentOfferDescription;
    bool m_isDataLoaded = false;
    QHash<QString, ProtexaProductInfo> m_protexaProducts;
    QSet<QString> m_accessoriesAvailability;
    std::optional<SettingsSnapshot> m_previousSettings;
    // Raised by every reset and recalculation; a calculation started before stores nothing.
    std::uint64_t m_generation = 0;
};

} // namespace tivora
