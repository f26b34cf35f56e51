#include "models/PopularAccessoryItem.h"

#include "models/JsonFieldReader.h"

namespace tivora {

namespace {
const QString kProductCode = QStringLiteral("product_code");
const QString kDescription = QStringLiteral("description");
const QString kParentCategory = QStringLiteral("parent_category");
const QString kSubCategory = QStringLiteral("sub_category");
const QString kTotalQuantity = QStringLiteral("total_quantity");
} // namespace

Expected<PopularAccessoryItem, RecordDecodeError> PopularAccessoryItem::fromJson(const QJsonValue& json) {
    const auto object = JsonFieldReader::object(json);
    if (!object) {
        return makeUnexpected(object.error());
    }
    PopularAccessoryItem record;
    for (const auto& [key, field] :
         {std::pair{&kProductCode, &record.product_code}, std::pair{&kDescription, &record.description},
          std::pair{&kParentCategory, &record.parent_category},
          std::pair{&kSubCategory, &record.sub_category}}) {
        auto value = JsonFieldReader::string(*object, *key);
        if (!value) {
            return makeUnexpected(value.error());
        }
        *field = std::move(*value);
    }
    const auto quantity = JsonFieldReader::integer(*object, kTotalQuantity);
    if (!quantity) {
        return makeUnexpected(quantity.error());
    }
    record.total_quantity = *quantity;
    return record;
}

QJsonObject PopularAccessoryItem::toJson() const {
    return QJsonObject{{kProductCode, product_code},
                       {kDescription, description},
                       {kParentCategory, parent_category},
                       {kSubCategory, sub_category},
                       {kTotalQuantity, static_cast<qint64>(total_quantity)}};
}

} // namespace tivora
