#pragma once

#include "financing/FinancingCalculationRequest.h"
#include "financing/FinancingCalculationResult.h"
#include "financing/FinancingPriceFactor.h"
#include "financing/FinancingResidualValue.h"

#include <QList>

namespace tivora {

// Turns one product's request into its instalments per term. A pure function of its inputs: it cannot
// fail, and missing data only removes options (no applicable price-factor row, no option for that
// term). Its one side effect is a block of diagnostic lines per computed term.
//
// Every amount is computed exactly in decimal and rounded once, half away from zero: the instalment
// of a term has the denominator 12 × months at most (the rental formula divides by the term, the
// insurance by twelve), so the sum of the shares is formed as a numerator over that denominator and
// divided with rounding at the end. Binary doubles would turn exact halves such as 222.5 into
// 222.4999… and round them the wrong way.
class FinancingCalculator {
public:
    static FinancingCalculationResult calculate(const FinancingCalculationRequest& request,
                                                const QList<FinancingPriceFactor>& priceFactors,
                                                const QList<FinancingResidualValue>& residualValues);

    // Plan years a term touches: 12 months give 1, 13 to 24 give 2.
    static std::int64_t planYears(std::int64_t months) { return (months + 11) / 12; }
};

} // namespace tivora
