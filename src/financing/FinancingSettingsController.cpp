/*
 * Turns the popover's events into edits of the store's choices and keeps only the lists, flags and
 * texts around them. An edit goes through `update`, which copies the choices, changes the copy and
 * writes it back; `saveAndReport` then saves, calls the callback and emits `changed`. A load
 * raises its flag, emits, and finishes in a callback that compares store generations before
 * touching any state. Choosing a partner leads on to an offer load, and choosing an offer leads on
 * to the cached defaults, which do the saving for that path.
 */
#include "financing/FinancingSettingsController.h"

#include "financing/FinancingCache.h"
#include "financing/FinancingSettingsStore.h"
#include "platform/Log.h"

#include <QPointer>

namespace tivora {

namespace {

// The multi-argument `QString::arg` takes strings, so flags are turned into text before they are
// logged.
QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The lambdas hold `service` by reference, so it must outlive the returned loaders and each
// controller they are moved into.
FinancingSettingsController::Loaders
FinancingSettingsController::loadersFor(const FinancingService& service) {
    Loaders loaders;
    loaders.partners = [&service](const QString& tenant, QObject* context,
                                  FinancingService::NamesCompletion completion) {
        service.fetchPartners(tenant, context, std::move(completion));
    };
    loaders.offers = [&service](const QString& partner, const QString& tenant, QObject* context,
                                FinancingService::NamesCompletion completion) {
        service.fetchOffers(partner, tenant, context, std::move(completion));
    };
    return loaders;
}

// Starts no load and emits nothing. `cache` is kept as a reference and must outlive the
// controller; `store` may be null, in which case edits do nothing.
FinancingSettingsController::FinancingSettingsController(FinancingSettingsStore* store, QString tenant,
                                                         bool protexaProductsAvailable, Loaders loaders,
                                                         const FinancingCache& cache,
                                                         std::function<void()> onSettingsChanged,
                                                         QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_tenant(std::move(tenant))
    , m_protexaProductsAvailable(protexaProductsAvailable)
    , m_loaders(std::move(loaders))
    , m_cache(cache)
    , m_onSettingsChanged(std::move(onSettingsChanged)) {}

// Passing the present store again changes nothing, so loads already running for it stay valid.
void FinancingSettingsController::setStore(FinancingSettingsStore* store) {
    if (store != m_store) {
        m_store = store;
        // A count also catches a store that is swapped out and back: a load started at 0 finds 2
        // after two swaps and is dropped, although the pointer is the same again.
        ++m_storeGeneration;
        Q_EMIT changed();
    }
}

// Returns a copy, so changing it does not reach the store; edits must go through `update`. Without
// a store the caller gets default choices and need not test for null.
FinancingChoices FinancingSettingsController::choices() const {
    return m_store ? m_store->choices() : FinancingChoices{};
}

bool FinancingSettingsController::isOfferPickerEnabled() const {
    return choices().partner.has_value();
}

void FinancingSettingsController::loadPartners() {
    // Leaves before any state changes, so an earlier list or error stays as it was.
    if (!choices().userId) {
        Log::line(QStringLiteral(
            "⚠️ [FinancingSettingsPopover] Skipping partner fetch - user not authenticated"));
        return;
    }
    Log::write(QStringLiteral("🔍 [FinancingSettingsPopover] Loading partners for tenant: %1"), m_tenant);
    // The flag is raised and announced before the loader is called, so listeners can show the wait
    // before any result arrives.
    m_isLoadingPartners = true;
    m_loadError.reset();
    Q_EMIT changed();
    // Calling an empty `std::function` would throw.
    if (!m_loaders.partners) {
        return;
    }
    // `this` as the context: nothing arrives once the popover is gone.
    const quint64 generation = m_storeGeneration;
    m_loaders.partners(m_tenant, this, [this, generation](FinancingService::NamesResult result) {
        if (generation != m_storeGeneration) {
            return; // loaded for a settings object that is no longer edited here
        }
        // Only a successful load replaces the list; after a failure the earlier names remain.
        if (result) {
            m_availablePartners = std::move(*result);
        } else {
            const QString description = result.error().description();
            Log::write(QStringLiteral("❌ [FinancingSettingsPopover] Error loading partners: %1"),
                       result.error().name());
            Log::write(QStringLiteral("❌ [FinancingSettingsPopover] Error type: %1"), result.error().name());
            Log::write(QStringLiteral("❌ [FinancingSettingsPopover] Error description: %1"), description);
            m_loadError = description;
        }
        m_isLoadingPartners = false;
        if (!result) {
            // The failure branch above has just filled `m_loadError`, so it can be dereferenced
            // here.
            Log::write(QStringLiteral("❌ [FinancingSettingsPopover] Set loadError to: %1"), *m_loadError);
        }
        Q_EMIT changed();
    });
}

// The partner is taken from the argument, not from the choices; the store is asked only for the
// user id.
void FinancingSettingsController::loadOffers(const QString& partner) {
    if (!choices().userId) {
        Log::line(QStringLiteral(
            "⚠️ [FinancingSettingsPopover] Skipping offers fetch - user not authenticated"));
        return;
    }
    Log::write(QStringLiteral("🔍 [FinancingSettingsPopover] Loading offers for partner: %1"), partner);
    m_isLoadingOffers = true; // an earlier load's error stays until the outcome
    Q_EMIT changed();
    if (!m_loaders.offers) {
        return;
    }
    const quint64 generation = m_storeGeneration;
    m_loaders.offers(partner, m_tenant, this, [this, generation](FinancingService::NamesResult result) {
        if (generation != m_storeGeneration) {
            return;
        }
        // A failure leaves the list alone. When the load comes from `choosePartner`, the list was
        // emptied beforehand and so stays empty.
        if (result) {
            m_availableOffers = std::move(*result);
        } else {
            Log::write(QStringLiteral("❌ [FinancingSettingsPopover] Error loading offers: %1"),
                       result.error().name());
            m_loadError = result.error().description();
        }
        m_isLoadingOffers = false;
        Q_EMIT changed();
    });
}

void FinancingSettingsController::choosePartner(const std::optional<QString>& partner) {
    // Choosing the same partner again, or none when none is set, must not reach the reset below,
    // which would discard the chosen offer.
    if (!m_store || partner == choices().partner) {
        return;
    }
    // Both fields change in one write, so the store is never handed the new partner with the old
    // partner's offer. From partner A with offer X, choosing B writes B with no offer.
    update([&](FinancingChoices& choices) {
        choices.partner = partner;
        choices.offer.reset();
    });
    // These names and this text belong to the earlier partner, so they go before the new load
    // starts.
    m_availableOffers.clear();
    m_currentOfferDescription.reset();
    Q_EMIT changed();
    if (partner) {
        loadOffers(*partner);
    }
    saveAndReport();
}

void FinancingSettingsController::chooseOffer(const std::optional<QString>& offer) {
    if (!m_store || offer == choices().offer) {
        return;
    }
    update([&](FinancingChoices& choices) { choices.offer = offer; });
    Q_EMIT changed();
    // Read back from the store, so the test below sees the partner together with the offer just
    // written. Saving is left to `applyDefaultsFromCache`.
    const FinancingChoices now = choices();
    if (now.partner && now.offer) {
        applyDefaultsFromCache(*now.partner, *now.offer);
    }
}

void FinancingSettingsController::applyDefaultsFromCache(const QString& partner, const QString& offer) {
    std::optional<FinancingPriceFactor> factor;
    for (const FinancingPriceFactor& row : m_cache.priceFactors()) {
        if (row.financing_partner == partner && row.offer == offer) {
            // The first matching row wins and later rows for the same pair are ignored. It is
            // copied so that its values stay usable after the loop.
            factor = row;
            break;
        }
    }
    const std::optional<QString> description = m_cache.offerDescription(partner, offer);
    if (!factor) {
        Log::write(
            QStringLiteral(
                "⚠️ [FinancingSettingsPopover] No cached price factor found for partner=%1, offer=%2"),
            partner, offer);
        // Without a row the switch is shown and the choices keep their present values.
        m_showForwardTradeInToggle = true;
    } else {
        m_showForwardTradeInToggle = factor->show_forward_trade_in;
        // Overwrites what the user had set on these switches; the rebate is switched off whatever
        // the row says.
        update([&](FinancingChoices& choices) {
            choices.forwardTradeIn = factor->default_forward_trade_in;
            choices.includeProtexa = factor->include_protexa;
            choices.protexaRebate = false;
        });
        Log::line(
            QStringLiteral("✅ [FinancingSettingsPopover] Applied defaults from cache: forwardTradeIn=%1, "
                           "showForwardTradeIn=%2, includeProtexa=%3")
                .arg(boolText(factor->default_forward_trade_in), boolText(factor->show_forward_trade_in),
                     boolText(factor->include_protexa)));
    }
    m_currentOfferDescription = description;
    Q_EMIT changed();
    // Runs even when no row was found, because `chooseOffer` relies on it to save the offer
    // itself.
    saveAndReport();
}

// Unlike the partner and offer handlers, the switches do not compare with the present value:
// setting the same one again still saves and reports.
void FinancingSettingsController::setForwardTradeIn(bool on) {
    update([on](FinancingChoices& choices) { choices.forwardTradeIn = on; });
    saveAndReport();
}

void FinancingSettingsController::setIncludeProtexa(bool on) {
    update([on](FinancingChoices& choices) { choices.includeProtexa = on; });
    saveAndReport();
}

void FinancingSettingsController::setProtexaRebate(bool on) {
    update([on](FinancingChoices& choices) { choices.protexaRebate = on; });
    saveAndReport();
}

// `periodMonths` and `showPeriod` run in parallel: a term found at index 2 of the first sets index
// 2 of the second. A term that is not listed changes and saves nothing.
void FinancingSettingsController::setShowPeriod(int months, bool on) {
    for (std::size_t i = 0; i < FinancingChoices::periodMonths.size(); ++i) {
        if (FinancingChoices::periodMonths[i] == months) {
            update([i, on](FinancingChoices& choices) { choices.showPeriod[i] = on; });
            saveAndReport();
            return;
        }
    }
}

void FinancingSettingsController::dismissSelectionBanner() {
    update([](FinancingChoices& choices) { choices.selectionChanged.reset(); });
    // `update` emits no signal, and `saveAndReport`, which would, is not called here.
    Q_EMIT changed();
}

// `edit` runs before this returns, so callers may capture locals by reference. The write is not
// saved until `saveAndReport`.
void FinancingSettingsController::update(const std::function<void(FinancingChoices&)>& edit) {
    if (!m_store) {
        return;
    }
    FinancingChoices choices = m_store->choices();
    edit(choices);
    m_store->setChoices(choices);
}

// The save comes first, so the callback and the listeners run after the store has been told to
// keep the new choices.
void FinancingSettingsController::saveAndReport() {
    if (!m_store) {
        return;
    }
    m_store->save();
    if (m_onSettingsChanged) {
        m_onSettingsChanged();
    }
    Q_EMIT changed();
}

} // namespace tivora
