#pragma once

#include "financing/FinancingRecordError.h"
#include "models/Decimal.h"
#include "models/Expected.h"

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace tivora {

// A residual (trade-in) value of a product model after a term, identified by `id`. It applies when the
// categories agree and the product's subcategory contains `model`, ignoring letter case; a row without
// a category never applies.
struct FinancingResidualValue {
    std::int64_t id = 0;
    QString tenant_id;
    QString model;
    std::int64_t period_months = 0;
    Decimal residual_value_percent; // of the product price: 30 means 30 %
    std::optional<QString> category;
    std::optional<QString> manufacturer;
    QString created_at;
    QString updated_at;
    std::optional<QString> created_by;
    std::optional<QString> updated_by;
    bool is_active = false;
    QString effective_from;
    std::optional<QString> effective_to;

    static Expected<FinancingResidualValue, FinancingRecordError> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    bool operator==(const FinancingResidualValue&) const = default;
};

} // namespace tivora
