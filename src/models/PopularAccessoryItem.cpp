/*
 * Converts one accessory record between JSON and its struct. fromJson first obtains an object
 * reader, then reads the four texts and the quantity, and returns the first refusal as the
 * record's error. Both directions use the same key constants, so what toJson writes is what
 * fromJson looks for.
 */
#include "models/PopularAccessoryItem.h"

namespace tivora {

namespace {
const QString productCodeKey = QStringLiteral("product_code");
const QString descriptionKey = QStringLiteral("description");
const QString parentCategoryKey = QStringLiteral("parent_category");
const QString subCategoryKey = QStringLiteral("sub_category");
const QString totalQuantityKey = QStringLiteral("total_quantity");
} // namespace

Expected<PopularAccessoryItem, RecordDecodeError> PopularAccessoryItem::fromJson(const QJsonValue& json) {
    const auto reader = RecordDecodeError::reader(json);
    if (!reader) {
        return makeUnexpected(reader.error());
    }
    PopularAccessoryItem record;
    // Each pair points at a key and at the field of the local record it fills; with several bad
    // texts, this order decides which key is reported.
    for (const auto& [key, field] :
         {std::pair{&productCodeKey, &record.product_code}, std::pair{&descriptionKey, &record.description},
          std::pair{&parentCategoryKey, &record.parent_category},
          std::pair{&subCategoryKey, &record.sub_category}}) {
        auto value = reader->string(*key);
        if (!value) {
            return makeUnexpected(RecordDecodeError::fromMember(value.error()));
        }
        *field = std::move(*value);
    }
    const auto quantity = reader->integer(totalQuantityKey);
    if (!quantity) {
        return makeUnexpected(RecordDecodeError::fromMember(quantity.error()));
    }
    record.total_quantity = *quantity;
    return record;
}

QJsonObject PopularAccessoryItem::toJson() const {
    // Where std::int64_t is long, an uncast quantity would be ambiguous between QJsonValue's
    // constructors, hence the cast to qint64.
    return QJsonObject{{productCodeKey, product_code},
                       {descriptionKey, description},
                       {parentCategoryKey, parent_category},
                       {subCategoryKey, sub_category},
                       {totalQuantityKey, static_cast<qint64>(total_quantity)}};
}

} // namespace tivora
