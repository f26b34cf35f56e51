#include "models/ServicePrice.h"

#include "models/JsonFieldReader.h"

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
    const auto object = JsonFieldReader::object(json);
    if (!object) {
        return makeUnexpected(object.error());
    }
    ServicePrice record;
    const auto readText = [&object](const QString& key, QString& field) -> std::optional<RecordDecodeError> {
        auto value = JsonFieldReader::string(*object, key);
        if (!value) {
            return value.error();
        }
        field = std::move(*value);
        return std::nullopt;
    };
    const auto readNumber = [&object](const QString& key, double& field) -> std::optional<RecordDecodeError> {
        const auto value = JsonFieldReader::number(*object, key);
        if (!value) {
            return value.error();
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
