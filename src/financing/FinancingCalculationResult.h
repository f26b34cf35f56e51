#pragma once

#include "financing/FinancingOption.h"
#include "models/Decimal.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace tivora {

// The calculated financing of one product: one option per requested term that had a price-factor row,
// in the order of the request's terms.
struct FinancingCalculationResult {
    QList<FinancingOption> options;
    Decimal product_price;
    QString offer_used;
    bool has_residual_values = false;
    bool protexa_product_included = false;
    bool insurance_included = false;

    // A copy of the first option for `months`, or nothing.
    std::optional<FinancingOption> optionForPeriod(std::int64_t months) const;

    bool operator==(const FinancingCalculationResult&) const = default;
};

} // namespace tivora
