#pragma once

#include "financing/FinancingRecordError.h"
#include "models/Decimal.h"
#include "models/Expected.h"

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace tivora {

// One row of a financing partner's price-factor table, identified by `id`. A row applies to a product
// when partner and offer match exactly and the price reaches `amount_floor`; the calculator multiplies
// by `price_factor_flexible`.
struct FinancingPriceFactor {
    std::int64_t id = 0;
    QString tenant_id;
    QString financing_partner;
    QString product_type;
    QString offer;
    Decimal amount_floor;
    std::int64_t period_months = 0;
    Decimal price_factor_fixed;
    Decimal price_factor_flexible;
    std::optional<QString> term;
    std::optional<std::int64_t> term_id;
    std::optional<std::int64_t> offer_id;
    std::optional<QString> financing_variant; // "rental" in any letter case selects the rental formula
    QString created_at;
    QString updated_at;
    std::optional<QString> created_by;
    std::optional<QString> updated_by;
    bool is_active = false;
    bool default_forward_trade_in = false;
    bool show_forward_trade_in = false;
    bool include_protexa = false;
    bool include_applecare = false;
    bool include_insurance = false;
    Decimal insurance_yearly_rate; // plain factor of the insured amount per year: 0.05 is 5 %

    static Expected<FinancingPriceFactor, FinancingRecordError> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    bool operator==(const FinancingPriceFactor&) const = default;
};

} // namespace tivora
