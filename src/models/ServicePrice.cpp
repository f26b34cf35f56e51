/*
 * Converts one repair price between JSON and its struct. Two small lambdas read a text or a number
 * into a field and hand back an error only on refusal; fromJson gathers their results and returns
 * the first error, or else the filled record. The key constants serve both directions.
 */
#include "models/ServicePrice.h"

namespace tivora {

namespace {
const QString idKey = QStringLiteral("_id");
const QString categoryKey = QStringLiteral("category");
const QString modelKey = QStringLiteral("model");
const QString repairKey = QStringLiteral("repair");
const QString priceBeforeTaxKey = QStringLiteral("price_before_tax");
const QString priceKey = QStringLiteral("price");
const QString currencyKey = QStringLiteral("currency");
const QString tenantKey = QStringLiteral("tenant");
} // namespace

Expected<ServicePrice, RecordDecodeError> ServicePrice::fromJson(const QJsonValue& json) {
    const auto reader = RecordDecodeError::reader(json);
    if (!reader) {
        return makeUnexpected(reader.error());
    }
    ServicePrice record;
    // An empty result means success; on a refusal the field keeps its default.
    const auto readText = [&reader](const QString& key, QString& field) -> std::optional<RecordDecodeError> {
        auto value = reader->string(key);
        if (!value) {
            return RecordDecodeError::fromMember(value.error());
        }
        field = std::move(*value);
        return std::nullopt;
    };
    // The number is stored as read: nothing here rounds it or checks price against
    // price_before_tax.
    const auto readNumber = [&reader](const QString& key, double& field) -> std::optional<RecordDecodeError> {
        const auto value = reader->number(key);
        if (!value) {
            return RecordDecodeError::fromMember(value.error());
        }
        field = *value;
        return std::nullopt;
    };
    // The braced list is built before the loop starts, so all the reads run, left to right, even
    // after one has failed. The loop then picks the earliest error: with "model" and "price" both
    // bad, "model" is reported. The elements of such a list are const, so error is a copy, which
    // the move below can empty.
    for (auto error :
         {readText(idKey, record.id), readText(categoryKey, record.category),
          readText(modelKey, record.model), readText(repairKey, record.repair),
          readNumber(priceBeforeTaxKey, record.price_before_tax), readNumber(priceKey, record.price),
          readText(currencyKey, record.currency), readText(tenantKey, record.tenant)}) {
        if (error) {
            return makeUnexpected(std::move(*error));
        }
    }
    return record;
}

QJsonObject ServicePrice::toJson() const {
    return QJsonObject{{idKey, id},
                       {categoryKey, category},
                       {modelKey, model},
                       {repairKey, repair},
                       {priceBeforeTaxKey, price_before_tax},
                       {priceKey, price},
                       {currencyKey, currency},
                       {tenantKey, tenant}};
}

} // namespace tivora
