/*
 * Finds a term's option by a front-to-back scan comparing months exactly, and returns it by value,
 * so the answer stays valid after the result is changed or destroyed.
 */
#include "financing/FinancingCalculationResult.h"

#include <algorithm>

namespace tivora {

std::optional<FinancingOption> FinancingCalculationResult::optionForPeriod(std::int64_t months) const {
    const auto found =
        std::find_if(options.cbegin(), options.cend(),
                     [months](const FinancingOption& option) { return option.period_months == months; });
    if (found == options.cend()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace tivora
