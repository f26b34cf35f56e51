#pragma once

#include "models/Expected.h"
#include "models/RecordDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>

namespace tivora {

// One accessory listed for a category and subcategory of products, with the quantity sold. Field names
// are the backend's keys.
struct PopularAccessoryItem {
    QString product_code; // the accessory's MPN; the record's identity
    QString description;
    QString parent_category;
    QString sub_category;
    std::int64_t total_quantity = 0;

    static Expected<PopularAccessoryItem, RecordDecodeError> fromJson(const QJsonValue& json);
    QJsonObject toJson() const;

    bool operator==(const PopularAccessoryItem&) const = default;
};

} // namespace tivora
