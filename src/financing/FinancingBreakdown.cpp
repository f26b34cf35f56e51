/*
 * Derives the popover's rows and states from one financing option and the calculation result it
 * belongs to. Everything is computed on demand from the members set at construction, so the
 * methods can be called in any order.
 */
#include "financing/FinancingBreakdown.h"

#include "models/NumberText.h"

namespace tivora {

FinancingBreakdown::FinancingBreakdown(FinancingOption option, FinancingCalculationResult result,
                                       std::optional<QString> partner, std::optional<QString> offer,
                                       std::optional<QString> offerDescription)
    : m_option(std::move(option))
    , m_result(std::move(result))
    , m_partner(std::move(partner))
    , m_offer(std::move(offer))
    , m_offerDescription(std::move(offerDescription)) {}

// With a monthly payment of 1000, a plan part of 50 and an insurance part of 30, this gives 920. A
// missing part subtracts nothing.
Decimal FinancingBreakdown::mainProductAmount() const {
    Decimal amount = m_option.monthly_payment;
    if (m_option.protexa_monthly_payment) {
        amount -= *m_option.protexa_monthly_payment;
    }
    if (m_option.insurance_monthly_cost) {
        amount -= *m_option.insurance_monthly_cost;
    }
    return amount;
}

// Only the presence of the amount is tested, so a plan costing 0 still gets its row when the flag
// is set.
bool FinancingBreakdown::showsProtexaRow() const {
    return m_option.protexa_monthly_payment.has_value() && m_option.includes_protexa;
}

bool FinancingBreakdown::showsInsuranceRow() const {
    return m_option.insurance_monthly_cost.has_value() && m_option.includes_insurance;
}

// The option's own value is tested first and wins over the result's flag. A value of 0 or less
// counts like a missing one.
FinancingBreakdown::Residual FinancingBreakdown::residual() const {
    if (m_option.residual_value && *m_option.residual_value > Decimal()) {
        return Residual::applied;
    }
    return m_result.has_residual_values ? Residual::none : Residual::unavailable;
}

std::optional<QString> FinancingBreakdown::residualPercentText() const {
    if (!m_option.residual_percentage) {
        return std::nullopt;
    }
    return NumberText::oneDecimal(m_option.residual_percentage->toDouble()) + QLatin1Char('%');
}

} // namespace tivora
