#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tivora {

// The user's financing choices as the settings popover reads and writes them.
struct FinancingChoices {
    // The terms the result list can show as columns, in order.
    static constexpr std::array<int, 5> periodMonths{12, 24, 36, 48, 60};

    std::optional<QString> userId; // read only: loads need a signed-in user
    std::optional<QString> partner;
    std::optional<QString> offer;
    bool forwardTradeIn = false;
    bool includeProtexa = true;
    bool protexaRebate = false;
    std::array<bool, periodMonths.size()> showPeriod{}; // per entry of periodMonths
    // A transient message about a changed selection (not stored with the settings).
    std::optional<QString> selectionChanged;

    bool operator==(const FinancingChoices&) const = default;
};

} // namespace tivora
