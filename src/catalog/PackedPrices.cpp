/*
 * Packs optional decimal prices into narrow fields and derives prices from doubles and with VAT
 * added. set writes a price's fields together with its bit in present, and get goes by that bit,
 * so a stored zero differs from no price.
 */
#include "catalog/PackedPrices.h"

#include <limits>
#include <string_view>

namespace tivora {

namespace {

const Decimal& vatFactor() {
    // Parsed once, on the first call; C++ makes this initialization safe across threads.
    static const Decimal factor = *Decimal::parse(std::string_view("1.25"));
    return factor;
}

} // namespace

std::optional<Decimal> PackedPrices::get(Which which) const {
    if (!(present & (1u << which))) {
        return std::nullopt;
    }
    return Decimal::fromParts(coefficient[which], exponent[which]);
}

bool PackedPrices::set(Which which, const std::optional<Decimal>& value) {
    if (!value) {
        return true;
    }
    const Decimal::Coefficient valueCoefficient = value->coefficient();
    // The ranges are tested before anything is narrowed or written, so a refused value leaves the
    // stored prices unchanged.
    if (valueCoefficient > std::numeric_limits<std::int64_t>::max() ||
        valueCoefficient < std::numeric_limits<std::int64_t>::min() ||
        value->exponent() > std::numeric_limits<std::int16_t>::max() ||
        value->exponent() < std::numeric_limits<std::int16_t>::min()) {
        return false;
    }
    coefficient[which] = static_cast<std::int64_t>(valueCoefficient);
    exponent[which] = static_cast<std::int16_t>(value->exponent());
    present |= static_cast<std::uint8_t>(1u << which);
    return true;
}

std::optional<Decimal> PackedPrices::priceOf(double value) {
    if (value == 0) {
        return std::nullopt;
    }
    return Decimal::fromDouble(value);
}

std::optional<Decimal> PackedPrices::withVat(const std::optional<Decimal>& price) {
    if (!price) {
        return std::nullopt;
    }
    // For example, 0.10 becomes 0.125 and is rounded to 0.13.
    return (*price * vatFactor()).rounded(2, Decimal::Rounding::halfAwayFromZero);
}

} // namespace tivora
