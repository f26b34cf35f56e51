#pragma once

#include "financing/FinancingCalculationRequest.h"
#include "financing/FinancingCalculationResult.h"
#include "financing/FinancingPriceFactor.h"
#include "financing/FinancingResidualValue.h"
#include "models/Expected.h"
#include "models/FeaturesUnavailable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tivora {

// The stateless financing service: the partner and offer name loaders and the instalment calculation.
// Financing belongs to a later stage, so both loaders fail with `Features::Unavailable` without sending
// a request; the failure still arrives the way a real answer would, later on the main thread.
class FinancingService {
public:
    using NamesResult = Expected<QStringList, Features::Unavailable>;
    using NamesCompletion = std::function<void(NamesResult)>;

    // The process-wide instance, created on first use (safe under concurrent first use).
    static FinancingService& shared();

    // The partner names of a tenant. `completion` runs on the main thread, never before this returns,
    // and not at all when `context` is given and destroyed first.
    void fetchPartners(const QString& tenant, QObject* context, NamesCompletion completion) const;
    // The offer names of a partner for a tenant; delivered like `fetchPartners`.
    void fetchOffers(const QString& partner, const QString& tenant, QObject* context,
                     NamesCompletion completion) const;

    // Synchronous, on the caller's thread.
    FinancingCalculationResult calculateFinancing(const FinancingCalculationRequest& request,
                                                  const QList<FinancingPriceFactor>& priceFactors,
                                                  const QList<FinancingResidualValue>& residualValues) const;
};

} // namespace tivora
