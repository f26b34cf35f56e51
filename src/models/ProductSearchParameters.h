#pragma once

#include "models/Expected.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tivora {

// The criteria of one search. A plain value: it checks and normalises nothing, and has no equality.
struct ProductSearchParameters {
    QString tenant;      // two-letter country code, e.g. "se"; only affects how prices are shown
    QString warehouse;   // location name whose stock the results show; "" for all warehouses
    QString category;    // "" for any
    QString subcategory; // "" for any
    QString searchText;
    QString excludeText; // applied by the search screen after the index search

    // Strict reading: all six members must be present and texts; other members are ignored.
    static Expected<ProductSearchParameters, QString> fromJson(const QJsonValue& value);
    QJsonObject toJsonObject() const;
    // Compact JSON text with the members in declaration order (a QJsonObject would sort them).
    QByteArray toJson() const;
};

} // namespace tivora
