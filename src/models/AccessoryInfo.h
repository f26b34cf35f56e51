#pragma once

#include "models/Decimal.h"

#include <cstdint>

namespace tivora {

// Details of one accessory for the accessories popover.
struct AccessoryInfo {
    Decimal priceVAT;
    std::int64_t stock = 0;
    std::int64_t reserved = 0;

    bool operator==(const AccessoryInfo&) const = default;
};

} // namespace tivora
