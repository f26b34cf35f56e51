#pragma once

#include "models/Expected.h"
#include "models/FeaturesUnavailable.h"
#include "models/ServicePrice.h"
#include "models/ServicePriceGroup.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

namespace tivora {

// Repair and service prices per device model. Staged: there is no source for the prices yet.
class ServicePriceService {
public:
    using Completion = std::function<void(Expected<QList<ServicePrice>, Features::Unavailable>)>;

    static ServicePriceService& shared();

    // Calls `completion` at once, on the calling thread, with Features::Unavailable; sends nothing.
    void servicePrices(const QString& tenant, const Completion& completion) const;

    // One group per model (exact text), prices in list order, groups sorted by model by code point
    // (case-sensitive, no locale).
    static QList<ServicePriceGroup> groupByModel(const QList<ServicePrice>& prices);
    // The same grouping as a map from model to its prices in list order.
    static QMap<QString, QList<ServicePrice>> groupPricesByModel(const QList<ServicePrice>& prices);
};

} // namespace tivora
