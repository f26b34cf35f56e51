#pragma once

#include "models/Decimal.h"

#include <cstdint>
#include <optional>

namespace tivora {

// An item's net, VAT and purchase prices as decimals, kept small in an index entry: each coefficient
// fits 64 bits (a shortest round-trip text has at most 17 digits). The search turns them into Decimals.
struct PackedPrices {
    enum Which { net, vat, purchase };
    std::int64_t coefficient[3] = {};
    std::int16_t exponent[3] = {};
    std::uint8_t present = 0;   // bit per price
    bool needFullWidth = false; // a figure did not fit; it is rebuilt from the item

    std::optional<Decimal> get(Which which) const;
    // Stores `value` (none: nothing); false when it does not fit the packed form.
    bool set(Which which, const std::optional<Decimal>& value);

    // A catalogue price through its shortest round-trip text; nothing for 0.
    static std::optional<Decimal> priceOf(double value);
    // The price with 25 % VAT, rounded to cents, halves away from zero.
    static std::optional<Decimal> withVat(const std::optional<Decimal>& price);
};

} // namespace tivora
