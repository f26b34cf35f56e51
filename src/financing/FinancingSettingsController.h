#pragma once

#include "financing/FinancingChoices.h"
#include "financing/FinancingService.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tivora {

class FinancingCache;
class FinancingSettingsStore;

// The state and handlers of the financing settings popover: the partner and offer lists and their
// loads, the offer defaults from the financing cache, and the switches. Every change that is saved is
// reported through `onSettingsChanged`. FinancingSettingsPopover draws it and forwards the user's
// choices. Main thread only.
class FinancingSettingsController : public QObject {
    Q_OBJECT

public:
    // The name loads; completions run on the main thread, later, and not once `context` is gone.
    struct Loaders {
        std::function<void(const QString& tenant, QObject* context, FinancingService::NamesCompletion)>
            partners;
        std::function<void(const QString& partner, const QString& tenant, QObject* context,
                           FinancingService::NamesCompletion)>
            offers;
    };
    static Loaders loadersFor(const FinancingService& service);

    // `store` must outlive this controller or be replaced through setStore first.
    FinancingSettingsController(FinancingSettingsStore* store, QString tenant, bool protexaProductsAvailable,
                                Loaders loaders, const FinancingCache& cache,
                                std::function<void()> onSettingsChanged, QObject* parent = nullptr);

    // The settings object the popover edits from now on; loads started for the earlier one are dropped.
    void setStore(FinancingSettingsStore* store);
    FinancingChoices choices() const;

    const QString& tenant() const { return m_tenant; }
    bool protexaProductsAvailable() const { return m_protexaProductsAvailable; }
    const QStringList& availablePartners() const { return m_availablePartners; }
    const QStringList& availableOffers() const { return m_availableOffers; }
    bool isLoadingPartners() const { return m_isLoadingPartners; }
    bool isLoadingOffers() const { return m_isLoadingOffers; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    bool showForwardTradeInToggle() const { return m_showForwardTradeInToggle; }
    const std::optional<QString>& currentOfferDescription() const { return m_currentOfferDescription; }
    // The offer picker takes choices only once a partner is chosen.
    bool isOfferPickerEnabled() const;

    // Run each time the popover comes on screen.
    void loadPartners();
    void loadOffers(const QString& partner);

    // The user chose another partner (none: the "Select Partner" entry). Either way the offer is
    // cleared and the choice saved and reported; a named partner's offers are loaded.
    void choosePartner(const std::optional<QString>& partner);
    // The user chose another offer (none: "Select Offer", which is neither saved nor reported). With a
    // partner and an offer chosen the offer's defaults are applied from the cache, saved and reported.
    void chooseOffer(const std::optional<QString>& offer);
    void applyDefaultsFromCache(const QString& partner, const QString& offer);

    // The switches: each change is saved and reported.
    void setForwardTradeIn(bool on);
    void setIncludeProtexa(bool on);
    void setProtexaRebate(bool on);
    void setShowPeriod(int months, bool on);

    // The banner's close button: clears the message without saving.
    void dismissSelectionBanner();

Q_SIGNALS:
    void changed();

private:
    void update(const std::function<void(FinancingChoices&)>& edit);
    void saveAndReport();

    FinancingSettingsStore* m_store;
    QString m_tenant;
    bool m_protexaProductsAvailable;
    Loaders m_loaders;
    const FinancingCache& m_cache;
    std::function<void()> m_onSettingsChanged;
    // Counts store replacements, so that a load knows whether its settings object is still the one.
    quint64 m_storeGeneration = 0;

    QStringList m_availablePartners;
    QStringList m_availableOffers;
    bool m_isLoadingPartners = false;
    bool m_isLoadingOffers = false;
    std::optional<QString> m_loadError;
    bool m_showForwardTradeInToggle = true;
    std::optional<QString> m_currentOfferDescription;
};

} // namespace tivora
