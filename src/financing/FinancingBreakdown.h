#pragma once

#include "financing/FinancingCalculationResult.h"
#include "financing/FinancingOption.h"
#include "models/Decimal.h"

#include <QString>
#include <optional>

namespace tivora {

// What the financing breakdown popover shows for one term of one product, decided without painting.
// The plan and insurance rows test the option's own flags; the residual warning and the badges test
// the whole result's flags.
class FinancingBreakdown {
public:
    enum class Residual { applied, unavailable, none };

    FinancingBreakdown(FinancingOption option, FinancingCalculationResult result,
                       std::optional<QString> partner, std::optional<QString> offer,
                       std::optional<QString> offerDescription);

    const FinancingOption& option() const { return m_option; }
    const FinancingCalculationResult& result() const { return m_result; }

    // The "partner - offer" line, only when both are known.
    bool showsPartnerLine() const { return m_partner.has_value() && m_offer.has_value(); }
    const std::optional<QString>& partner() const { return m_partner; }
    const std::optional<QString>& offer() const { return m_offer; }
    // The offer's description box, only when there is a non-empty description.
    bool showsDescription() const { return m_offerDescription.has_value() && !m_offerDescription->isEmpty(); }
    const std::optional<QString>& offerDescription() const { return m_offerDescription; }

    // The monthly payment less the plan and insurance parts that are present (whether shown or not).
    Decimal mainProductAmount() const;
    bool showsProtexaRow() const;
    bool showsInsuranceRow() const;

    // A residual value above 0 is applied; otherwise the warning shows when the calculation had no
    // residual values at all.
    Residual residual() const;
    // The residual percentage as "%.1f%%" ("20.0%"), when the option has one.
    std::optional<QString> residualPercentText() const;

    bool showsBadges() const { return m_result.protexa_product_included || m_result.insurance_included; }

    // The per-term cell's amount is drawn in blue when the calculation includes the plan or insurance.
    static bool highlightsAmount(const FinancingCalculationResult& result) {
        return result.protexa_product_included || result.insurance_included;
    }

private:
    FinancingOption m_option;
    FinancingCalculationResult m_result;
    std::optional<QString> m_partner;
    std::optional<QString> m_offer;
    std::optional<QString> m_offerDescription;
};

} // namespace tivora
