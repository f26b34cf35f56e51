#include "models/PopularAccessoryItem.h"

namespace tivora {

namespace {
const QString kProductCode = QStringLiteral("product_code");
const QString kDescription = QStringLiteral("description");
const QString kParentCategory = QStringLiteral("parent_category");
const QString kSubCategory = QStringLiteral("sub_category");
const QString kTotalQuantity = QStringLiteral("total_quantity");
} // namespace

Expected<PopularAccessoryItem, RecordDecodeError> PopularAccessoryItem::fromJson(const QJsonValue& json) {
    const auto reader = RecordDecodeError::reader(json);
    if (!reader) {
        return makeUnexpected(reader.error());
    }
    PopularAccessoryItem record;
    for (const auto& [key, field] :
         {std::pair{&kProductCode, &record.product_code}, std::pair{&kDescription, &record.description},
          std::pair{&kParentCategory, &record.parent_category},
          std::pair{&kSubCategory, &record.sub_category}}) {
        auto value = reader->string(*key);
        if (!value) {
            return makeUnexpected(RecordDecodeError::fromMember(value.error()));
        }
        *field = std::move(*value);
    }
    const auto quantity = reader->integer(kTotalQuantity);
    if (!quantity) {
        return makeUnexpected(RecordDecodeError::fromMember(quantity.error()));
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
