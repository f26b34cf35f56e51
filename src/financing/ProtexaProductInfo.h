#pragma once

#include "financing/FinancingRecordError.h"
#include "models/Decimal.h"
#include "models/Expected.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tivora {

// The Protexa service-plan product of a product group, looked up by `mpn`.
struct ProtexaProductInfo {
    QString mpn;
    Decimal before_tax_price; // per year, before VAT, in currency units
    std::optional<QString> name;

    static Expected<ProtexaProductInfo, FinancingRecordError> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    bool operator==(const ProtexaProductInfo&) const = default;
};

} // namespace tivora
