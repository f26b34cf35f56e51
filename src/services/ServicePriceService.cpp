/*
 * Price requests are refused through the completion, while the two static functions group a price
 * list the caller already has. groupByModel does the grouping and sorting, and groupPricesByModel
 * turns its result into a map.
 */
#include "services/ServicePriceService.h"

#include <QHash>
#include <algorithm>

namespace tivora {

ServicePriceService& ServicePriceService::shared() {
    static ServicePriceService service;
    return service;
}

void ServicePriceService::servicePrices(const QString& /*tenant*/, const Completion& completion) const {
    completion(makeUnexpected(Features::Unavailable{}));
}

// For models B, A, B the groups start as B (index 0) and A (index 1); the sorted keys are (A, 1)
// and (B, 0), so A comes first and B keeps its two prices in list order.
QList<ServicePriceGroup> ServicePriceService::groupByModel(const QList<ServicePrice>& prices) {
    QList<ServicePriceGroup> groups;
    // Holds positions rather than pointers, because appending to `groups` can move its elements.
    QHash<QString, qsizetype> groupOfModel;
    for (const ServicePrice& price : prices) {
        auto it = groupOfModel.constFind(price.model);
        if (it == groupOfModel.constEnd()) {
            // The size is read before the append, so it is the index of the group about to be
            // added.
            it = groupOfModel.insert(price.model, groups.size());
            groups.append(ServicePriceGroup{price.model, {}});
        }
        groups[*it].prices.append(price);
    }
    // UTF-8 bytes sort in code-point order; QString's own operator< compares UTF-16 units, which puts
    // characters beyond U+FFFF before U+E000..U+FFFF.
    std::vector<std::pair<QByteArray, qsizetype>> keys;
    keys.reserve(groups.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        keys.emplace_back(groups[i].model.toUtf8(), i);
    }
    std::sort(keys.begin(), keys.end());
    QList<ServicePriceGroup> sorted;
    sorted.reserve(groups.size());
    for (const auto& key : keys) {
        // Each index occurs once in `keys`, so no group is moved from twice.
        sorted.append(std::move(groups[key.second]));
    }
    return sorted;
}

QMap<QString, QList<ServicePrice>>
ServicePriceService::groupPricesByModel(const QList<ServicePrice>& prices) {
    QMap<QString, QList<ServicePrice>> byModel;
    for (ServicePriceGroup& group : groupByModel(prices)) {
        // Models are unique after grouping, so no insert replaces an earlier one. The map then
        // orders its keys by QString's operator<, not by the code-point order of the groups.
        byModel.insert(group.model, std::move(group.prices));
    }
    return byModel;
}

} // namespace tivora
