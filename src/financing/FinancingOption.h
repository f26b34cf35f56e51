#pragma once

#include "models/Decimal.h"

#include <cstdint>
#include <optional>

namespace tivora {

// The computed instalment for one term; `period_months` is its identity within a result. The
// instalment is rounded once from the unrounded shares, so it need not equal the sum of the main share
// and the rounded plan and insurance shares.
struct FinancingOption {
    std::int64_t period_months = 0;
    Decimal monthly_payment;                    // whole currency units
    Decimal total_payment;                      // monthly_payment × period_months
    std::optional<Decimal> residual_value;      // only when above zero
    std::optional<Decimal> residual_percentage; // whenever a residual row matched, even 0
    Decimal price_factor_used;
    bool includes_protexa = false;
    std::optional<Decimal> protexa_monthly_payment; // cents; exactly when includes_protexa
    std::optional<Decimal> protexa_total_payment;   // exactly when includes_protexa
    bool protexa_rebate_applied = false;
    bool includes_insurance = false;
    std::optional<Decimal> insurance_monthly_cost; // cents; exactly when includes_insurance
    std::optional<Decimal> insurance_total_cost;   // exactly when includes_insurance

    std::int64_t id() const { return period_months; }

    bool operator==(const FinancingOption&) const = default;
};

} // namespace tivora
