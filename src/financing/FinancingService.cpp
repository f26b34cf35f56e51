/*
 * Offers the financing calculation through one shared instance. The two fetch methods answer each
 * call with an unavailable error through a posted completion, while the calculation runs directly
 * on the calling thread and returns its result.
 */
#include "financing/FinancingService.h"

#include "financing/FinancingCalculator.h"
#include "platform/MainQueue.h"

namespace tivora {

namespace {

void deliverUnavailable(QObject* context, FinancingService::NamesCompletion completion) {
    // The completion is moved into the work item because the work may run after this function has
    // returned; an empty completion is skipped.
    auto work = [completion = std::move(completion)] {
        if (completion) {
            completion(makeUnexpected(Features::Unavailable()));
        }
    };
    if (context) {
        MainQueue::post(context, std::move(work));
    } else {
        MainQueue::post(std::move(work));
    }
}

} // namespace

FinancingService& FinancingService::shared() {
    // Built on the first call; the language guarantees a single construction even when threads
    // race.
    static FinancingService service;
    return service;
}

void FinancingService::fetchPartners(const QString& /*tenant*/, QObject* context,
                                     NamesCompletion completion) const {
    deliverUnavailable(context, std::move(completion));
}

void FinancingService::fetchOffers(const QString& /*partner*/, const QString& /*tenant*/, QObject* context,
                                   NamesCompletion completion) const {
    deliverUnavailable(context, std::move(completion));
}

FinancingCalculationResult
FinancingService::calculateFinancing(const FinancingCalculationRequest& request,
                                     const QList<FinancingPriceFactor>& priceFactors,
                                     const QList<FinancingResidualValue>& residualValues) const {
    // Keeps no state between calls, so equal inputs give equal results.
    return FinancingCalculator::calculate(request, priceFactors, residualValues);
}

} // namespace tivora
