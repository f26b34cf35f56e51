#pragma once

#include "models/ServicePrice.h"

#include <QList>
#include <QString>

namespace tivora {

// The service prices of one device model, for the service-price screen.
struct ServicePriceGroup {
    QString model;
    QList<ServicePrice> prices;

    bool operator==(const ServicePriceGroup&) const = default;
};

} // namespace tivora
