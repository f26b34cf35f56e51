#pragma once

#include "models/Expected.h"
#include "models/RecordDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tivora {

// The price of one repair for one device model in one tenant. Field names follow the backend's keys;
// only the identifier travels under "_id".
struct ServicePrice {
    QString id;       // "_id"; the record's identity
    QString category; // repair category
    QString model;    // device model
    QString repair;
    double price_before_tax = 0;
    double price = 0; // with VAT
    QString currency; // "SEK", "EUR", ...
    QString tenant;   // two-letter tenant code

    static Expected<ServicePrice, RecordDecodeError> fromJson(const QJsonValue& json);
    QJsonObject toJson() const;

    bool operator==(const ServicePrice&) const = default;
};

} // namespace tivora
