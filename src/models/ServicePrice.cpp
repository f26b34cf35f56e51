#include "models/ServicePrice.h"

namespace tivora {

namespace {
const QString kId = QStringLiteral("_id");
const QString kCategory = QStringLiteral("category");
const QString kModel = QStringLiteral("model");
const QString kRepair = QStringLiteral("repair");
const QString kPriceBeforeTax = QStringLiteral("price_before_tax");
const QString kPrice = QStringLiteral("price");
const QString kCurrency = QStringLiteral("currency");
const QString kTenant = QStringLiteral("tenant");
} // namespace

Expected<ServicePrice, RecordDecodeError> ServicePrice::fromJson(const QJsonValue& json) {
    const auto reader = RecordDecodeError::reader(json);
    if (!reader) {
        return makeUnexpected(reader.error());
    }
    ServicePrice record;
    const auto readText = [&reader](const QString& key, QString& field) -> std::optional<RecordDecodeError> {
        auto value = reader->string(key);
        if (!value) {
            return RecordDecodeError::fromMember(value.error());
        }
        field = std::move(*value);
        return std::nullopt;
    };
    const auto readNumber = [&reader](const QString& key, double& field) -> std::optional<RecordDecodeError> {
        const auto value = reader->number(key);
        if (!value) {
            return RecordDecodeError::fromMember(value.error());
        }
        field = *value;
        return std::nullopt;
    };
    for (auto error : {readText(kId, record.id), readText(kCategory, record.category),
                       readText(kModel, record.model), readText(kRepair, record.repair),
                       readNumber(kPriceBeforeTax, record.price_before_tax), readNumber(kPrice, record.price),
                       readText(kCurrency, record.currency), readText(kTenant, record.tenant)}) {
        if (error) {
            return makeUnexpected(std::move(*error));
        }
    }
    return record;
}

QJsonObject ServicePrice::toJson() const {
    return QJsonObject{{kId, id},
                       {kCategory, category},
                       {kModel, model},
                       {kRepair, repair},
                       {kPriceBeforeTax, price_before_tax},
                       {kPrice, price},
                       {kCurrency, currency},
                       {kTenant, tenant}};
}

} // namespace tivora
